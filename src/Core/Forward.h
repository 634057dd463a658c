// Forward declarations of the core types and their shared-pointer aliases,
// so headers can name each other without including each other.
#pragma once

#include <memory>

namespace core {

// An incomplete type is enough for the pointers, references and aliases that headers use; code
// that calls a member or creates an object must include the class's own header.
class Exception;
class ParserException;
class AtomicFile;
class Elem;
class Tuple;
class Entry;
class HashIndex;
class KeyColumn;
class List;
class Symbol;

// Inheritance is not visible from here, so turning a pointer to a derived set into a SetPtr also
// needs the derived class's definition.
class Set;
class SetIterator;
class IdxSet;

class Var;
class Cons;
class Obj;
class SOSet;
class Mono;
class Term;
class TermMatrix;
class NumericMatrix;
class FlatModel;
class TensorModel;
class NDExpr;

// Its alias below is NodePtr, the only one not named after the full class name.
class CodeNode;
class Define;
class HIRNode;
class BaseParser;
class Stmt;
class ModelInstance;
class StatementJournal;
class WarningSink;
class RDef;
class RPar;

using ElemPtr = std::shared_ptr<Elem>;
using TuplePtr = std::shared_ptr<Tuple>;
using EntryPtr = std::shared_ptr<Entry>;
using ListPtr = std::shared_ptr<List>;
using SymbolPtr = std::shared_ptr<Symbol>;
using SetPtr = std::shared_ptr<Set>;
using IdxSetPtr = std::shared_ptr<IdxSet>;
using VarPtr = std::shared_ptr<Var>;
using ConsPtr = std::shared_ptr<Cons>;
using ObjPtr = std::shared_ptr<Obj>;
using MonoPtr = std::shared_ptr<Mono>;
using TermPtr = std::shared_ptr<Term>;
using TermMatrixPtr = std::shared_ptr<TermMatrix>;
using NumericMatrixPtr = std::shared_ptr<NumericMatrix>;
using NDExprPtr = std::shared_ptr<NDExpr>;
using NodePtr = std::shared_ptr<CodeNode>;
using DefinePtr = std::shared_ptr<Define>;
using StmtPtr = std::shared_ptr<Stmt>;

}  // namespace core
