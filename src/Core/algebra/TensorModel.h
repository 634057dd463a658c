// core::TensorModel: the tensor side of a model in the vector modelling mode:
// tensor variables, tensor constraints, the tensor objective and the named
// coefficient matrices. The flat model store derives from it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "algebra/ParamBase.h"
#include "values/JournalMark.h"

namespace core {

class StatementJournal;

// ">=" 1, "<=" 2, "==" or "=" 4, any other text 0.
int32_t senseCode(std::string_view text);

class TensorModel {
 public:
  // Prefix of the generated names of auxiliary tensor variables.
  static constexpr std::string_view kAuxPrefix = "QARN_TENSOR_GRAPH_AUX_VAR_";

  // A model whose statements' changes `journal` notes (none: not noted).
  explicit TensorModel(StatementJournal* journal = nullptr) : journal_(journal) {}
  TensorModel(const TensorModel&) = delete;
  TensorModel& operator=(const TensorModel&) = delete;

  // A new variable of that shape under `name`, replacing one of the same name.
  NDVarPtr addVar(const std::string& name, const std::vector<int64_t>& dims);
  // NameError naming the variable when there is no variable of that name.
  void setVarLowerBound(const std::string& name, double value);
  void setVarUpperBound(const std::string& name, double value);
  // Counts one more auxiliary name and returns it: kAuxPrefix and the count.
  std::string nextAuxName();
  // Names the variable with nextAuxName and enters it.
  void addAuxVar(const NDVarPtr& var);
  // The variable, or an empty pointer.
  NDVarPtr getVar(const std::string& name) const;

  // Steps of toScalar. scalarizeVars: "name@@i" for every element of every
  // variable that is not auxiliary, with an entry (i) in the variable's
  // symbol. scalarizeConstraints: rows "_tensor2scalar_cons_<name>_k";
  // RuntimeError "fail to generate scalar constraint." for a sense other than
  // >=, <= and ==, and a RuntimeError naming a constraint that expands to
  // nothing. scalarizeObjective: "qarn_internal_obj_name"; TypeError when the
  // objective expands to more than one cell. Converting again without a change
  // in between leaves `flat` as it was.
  static void scalarizeVars(BaseParser& parser, TensorModel& tensor, FlatModel& flat);
  static void scalarizeConstraints(BaseParser& parser, TensorModel& tensor, FlatModel& flat);
  static void scalarizeObjective(BaseParser& parser, TensorModel& tensor, FlatModel& flat);
  // Enters the auxiliary variables a term uses, and those of their
  // definitions, in `flat` unless a variable of that name is there.
  static void registerTermVars(const TermPtr& term, FlatModel& flat);

  // Creates the objective with `sense` on first use, then adds the
  // expression to it; later senses are ignored. The name is not stored.
  void addObjective(const std::string& name, const NDExprPtr& expression, int32_t sense);
  // A new constraint under `name` (replacing one of that name) with the
  // sense of `senseText`, the given sides and an expression sharing the
  // given one's monomials.
  void addConstraint(const std::string& name, const NDExprPtr& expression,
                     std::string_view senseText, const TermMatrixPtr& lowerSide,
                     const TermMatrixPtr& rhs);

  // Names the coefficient matrices of the objective, then of the constraints
  // in name order, after the entries of earlier runs ("a_0", "a_1", ...).
  void nameParameters();

  // Converts the tensor variables, constraints and objective into scalar
  // variables, rows and an objective of `flat` (the vector modelling mode
  // runs it before every write).
  void toScalar(BaseParser& parser, FlatModel& flat);

  // The accessors carry "tensor" so that they are not hidden by the scalar
  // maps of the flat model store, which derives from this class.
  const std::map<std::string, TermMatrixPtr>& parameters() const { return parameters_; }
  const NDObjPtr& tensorObjective() const { return objective_; }
  const std::map<std::string, NDVarPtr>& tensorVariables() const { return variables_; }
  const std::map<std::string, NDConPtr>& tensorConstraints() const { return constraints_; }
  uint64_t auxCount() const { return auxCount_; }

  // The flat text listing: parameters, declarations, objective, constraints.
  std::string toText() const;
  // One "PARAM name=matrix;" line per named coefficient matrix.
  std::string parametersText() const;

 private:
  friend class NDMono;  // nameCoefficient enters the parameters
  NDVar& existingVar(const std::string& name);
  // Puts `entered` under `name` in `map`, the journal noting what the name
  // held before, once a statement.
  template <typename Map>
  void enter(Map& map, const std::string& name, typename Map::mapped_type entered);
  // Notes the objective as it stands, once a statement.
  void noteObjective();
  struct AuxCountBefore;
  struct ObjectiveBefore;

  std::map<std::string, TermMatrixPtr> parameters_;
  NDObjPtr objective_;
  std::map<std::string, NDVarPtr> variables_;
  std::map<std::string, NDConPtr> constraints_;
  uint64_t auxCount_ = 0;
  StatementJournal* journal_;
  JournalMark auxCountMark_;
  JournalMark objectiveMark_;
};

}  // namespace core
