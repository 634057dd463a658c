// Sets built from members: set literals, set comprehensions, unions and
// intersections over an index set, and argmin/argmax.
#include <fmt/format.h>

#include <functional>
#include <optional>
#include <vector>

#include "instructions/DeclareSupport.h"
#include "instructions/IndexIteration.h"
#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/KeyName.h"
#include "values/List.h"
#include "values/OutOfMemory.h"

namespace core {

namespace {

// A set member component must be a number or a string.
void checkMemberElem(const NodePtr& node, const Elem& elem) {
  if (elem.isNumber() || elem.isString()) return;
  // A name that reaches this point stands for no known symbol, hence a NameError instead of the
  // general type error.
  if (elem.isName()) node->raise(ErrorKind::NameError, "unknown symbol '{}'", elem.asName());
  node->raise(ErrorKind::TypeError, "set members must be numbers or strings, not {}",
              elementKindName(static_cast<int32_t>(elem.kind())));
}

// Duplicates are reported through the node's warning sink, unlike in UnionBuilder::result, which
// drops them. Callers check the members beforehand.
SetPtr buildSet(const NodePtr& node, const ListPtr& list) {
  SetPtr set;
  locateErrors(node, [&] { set = makeSetFromList(warningsOf(node), list, kReportDuplicates); });
  return set;
}

// Checks that every tuple of a tuple list has the first one's size; answers it.
size_t commonTupleSize(const NodePtr& node, const List& list) {
  // The list must not be empty and must hold only non-null tuples; callers make sure of both. The
  // first tuple sets the size, so <1,2>, <3> fails at the second item.
  const Tuple& first = *std::get<TuplePtr>(list.front());
  for (const ListItem& item : list) {
    const Tuple& tuple = *std::get<TuplePtr>(item);
    if (tuple.size() != first.size())
      node->raise(ErrorKind::ValueError,
                  "different dimension tuples in set initialisation, {} vs. {}",
                  keyText(tuple), keyText(first));
  }
  return first.size();
}

}  // namespace

// ---------------------------------------------------------------------------
// Set literals

const NodePtr& i_set_new_tuple(const NodePtr& node) {
  ListPtr list = requireList(node, 0, "members of a set");
  // The list's own tuple flag is not enough: each item must also hold a non-null tuple, since the
  // code below dereferences them all. An empty list fails here as well, because it has no first
  // tuple to give a dimension.
  const bool tuples = list->isTupleList() && !list->empty() &&
                      std::all_of(list->begin(), list->end(), [](const ListItem& item) {
                        const auto* tuple = std::get_if<TuplePtr>(&item);
                        return tuple && *tuple;
                      });
  if (!tuples)
    node->raise(ErrorKind::TypeError, "wrong type of set elements, wrong read template?");
  const size_t dim = std::get<TuplePtr>(list->front())->size();
  // A single empty tuple has nothing to be compared with, so the size check is skipped.
  if (dim == 0 && list->size() == 1) {
    node->setSet(std::make_shared<SetEmpty>(0));
    return node;
  }
  // Must run before the second test for dimension 0. An empty tuple followed by <1> is an error,
  // and only a list made up entirely of empty tuples becomes the empty set of dimension 0.
  commonTupleSize(node, *list);
  if (dim == 0) {
    node->setSet(std::make_shared<SetEmpty>(0));
    return node;
  }
  for (const ListItem& item : *list)
    for (const ElemPtr& component : std::get<TuplePtr>(item)->elems())
      checkMemberElem(node, *component);
  node->setSet(buildSet(node, list));
  return node;
}

const NodePtr& i_set_new_elem(const NodePtr& node) {
  ListPtr list = requireList(node, 0, "members of a set");
  // Without members there is no tuple to read a dimension from; members given as single elements
  // imply dimension 1.
  if (list->empty()) {
    node->setSet(std::make_shared<SetEmpty>(1));
    return node;
  }
  for (const ListItem& item : *list) {
    const auto* elem = std::get_if<ElemPtr>(&item);
    if (!elem || !*elem)
      node->raise(ErrorKind::TypeError, "set members must be numbers or strings, not lists");
    checkMemberElem(node, **elem);
  }
  node->setSet(buildSet(node, list));
  return node;
}

// ---------------------------------------------------------------------------
// Union and intersection over an index set

namespace {

// Gathers the members of a union of many sets into one list, so the union
// costs one pass over each body set instead of a copy of the result per set.
class UnionBuilder {
 public:
  // Adds a body set after checking it against the union so far.
  void add(const NodePtr& node, const SetPtr& body) {
    // Checks the body before anything is stored, so a mismatched set never enters the union.
    noteKinds(node, *body);
    if (!first_) {
      first_ = body;  // a union of one set is that set itself
      return;
    }
    // The list is created at the second body. The first body's members go in before those of the
    // second, which keeps the members in the order the bodies were added.
    if (!members_) {
      members_ = std::make_shared<List>();
      members_->listKind = List::kTuple;
      append(*first_);
    }
    append(*body);
  }

  // The union; empty when no body set was added.
  SetPtr result(const NodePtr& node) const {
    // Covers both no body, where first_ is null, and exactly one body, which is returned without
    // building a list.
    if (!members_) return first_;
    // Several bodies were added but all were empty, so the first one supplies the dimension.
    if (members_->empty()) return std::make_shared<SetEmpty>(first_->dim());
    SetPtr set;
    // Overlap between the bodies of a union is normal, so duplicates are dropped here.
    locateErrors(node, [&] { set = makeSetFromList(warningsOf(node), members_, kDropDuplicates); });
    return set;
  }

 private:
  // Each member is pushed together with its kind, so the list's record of kinds covers every item.
  void append(const Set& set) {
    forEachMember(set, TuplePtr{}, [&](const TuplePtr& member) {
      members_->push_back(member);
      members_->pushKind(List::kTuple);
    });
  }

  // The body's kinds join those of the union so far, which it is checked against.
  void noteKinds(const NodePtr& node, const Set& body) {
    // An empty body is neither checked nor recorded, so it may have any dimension without
    // affecting later bodies.
    if (body.count() == 0) return;
    if (!kinds_) {
      kinds_ = memberKinds(body);
      return;
    }
    checkSetOperand(node, *kinds_, body, "Union");
    // The check above has matched the dimensions, so each index is valid for the body as well.
    for (size_t i = 0; i < kinds_->size(); ++i)
      (*kinds_)[i] |= body.componentKinds(static_cast<int32_t>(i));
  }

  // Null until the first body arrives.
  SetPtr first_;
  // The kinds of the members so far at each component; none before a body
  // with members.
  std::optional<std::vector<uint32_t>> kinds_;
  // Null while fewer than two bodies have been added.
  ListPtr members_;
};

}  // namespace

const NodePtr& i_set_union2(const NodePtr& node) {
  IdxSetPtr idx = requireIdxSet(node, 0, "index set of union");
  checkFixedIndexTuple(node->child(0), idx->pattern);
  SetPtr result;
  locateErrors(node, [&] {
    guardMemory(
        [&] {
          return fmt::format("building the union of sets over an index set of {} members",
                             idx->set->count());
        },
        [&] {
          // The builder lives inside the guarded callback, so gathering the members is covered by
          // guardMemory as well as building the set.
          UnionBuilder builder;
          forEachQualifying(node, *idx, [&](const TuplePtr&) {
            builder.add(node, requireSet(node, 1, "body of union"));
            return true;
          });
          result = builder.result(node);
        });
  });
  // A null result means no index tuple qualified. No body was seen, so the dimension is the number
  // of components in the index pattern: a pattern of two gives an empty set of dimension 2.
  node->setSet(result ? result
                      : std::make_shared<SetEmpty>(static_cast<int32_t>(idx->pattern->size())));
  return node;
}

const NodePtr& i_set_inter2(const NodePtr& node) {
  IdxSetPtr idx = requireIdxSet(node, 0, "index set of inter");
  checkFixedIndexTuple(node->child(0), idx->pattern);
  SetPtr accumulated;
  forEachQualifying(node, *idx, [&](const TuplePtr&) {
    SetPtr body = requireSet(node, 1, "body of inter");
    // The first body is the starting point; beginning with an empty set would make every
    // intersection empty.
    if (!accumulated) {
      accumulated = body;
      return true;
    }
    // Once the accumulated set is empty this check accepts any body, yet the remaining bodies are
    // still evaluated.
    checkSetOperands(node, *accumulated, *body, "Intersection");
    locateErrors(node, [&] { accumulated = setIntersection(warningsOf(node), accumulated, body); });
    return true;
  });
  node->setSet(accumulated
                   ? accumulated
                   : std::make_shared<SetEmpty>(static_cast<int32_t>(idx->pattern->size())));
  return node;
}

// ---------------------------------------------------------------------------
// argmin and argmax

namespace {

// Ranks the larger value lower, which puts the smallest entry at the root. That is why argmin uses
// it and argmax uses entryValueLess.
bool entryValueGreater(const EntryPtr& a, const EntryPtr& b) {
  return a->asNumber() > b->asNumber();
}
bool entryValueLess(const EntryPtr& a, const EntryPtr& b) { return a->asNumber() < b->asNumber(); }

// A binary heap of number entries; comparator(a, b) means a ranks below b, so
// the root holds the best entry. Ties are settled only by the heap moves.
class EntryHeap {
 public:
  using Comparator = bool (*)(const EntryPtr&, const EntryPtr&);
  explicit EntryHeap(Comparator comparator) : comparator_(comparator) {}

  bool empty() const { return entries_.empty(); }

  void push(EntryPtr entry) {
    size_t position = entries_.size();
    entries_.push_back(entry);
    // Moves lower-ranked parents down until the entry's place is found, then writes the entry
    // once. With entryValueLess, pushing 5 onto a heap of 3 shifts 3 to position 1 and puts 5 at
    // the root. Pushing 4 next stops at once under 5, giving 5, 3, 4.
    while (position > 0) {
      size_t parent = (position - 1) / 2;
      if (!comparator_(entries_[parent], entry)) break;
      entries_[position] = entries_[parent];
      position = parent;
    }
    entries_[position] = std::move(entry);
  }

  // The heap must not be empty. The last entry takes the root's place and sinks: from 5, 3, 4 the
  // call returns 5, and 4 stays at the root because 3 ranks below it.
  EntryPtr pop() {
    EntryPtr root = entries_.front();
    std::swap(entries_.front(), entries_.back());
    entries_.pop_back();
    // The last entry was removed, so there is no front to read and nothing to sink.
    if (entries_.empty()) return root;
    EntryPtr moving = entries_.front();
    size_t position = 0;
    for (;;) {
      size_t child = 2 * position + 1;
      if (child >= entries_.size()) break;
      // Picks the better of the two children, so that the one moved up outranks its sibling or
      // equals it. The bounds test comes first because the last parent may have only one child.
      if (child + 1 < entries_.size() && comparator_(entries_[child], entries_[child + 1])) ++child;
      // Stops only when the child ranks strictly lower. A child equal to the moving entry is still
      // moved up, which affects the order among ties.
      if (comparator_(entries_[child], moving)) break;
      entries_[position] = entries_[child];
      position = child;
    }
    entries_[position] = std::move(moving);
    return root;
  }

 private:
  std::vector<EntryPtr> entries_;
  Comparator comparator_;
};

// The keys of the `count` best entries, best first.
SetPtr argMinMaxOverSet(const NodePtr& node, EntryHeap& heap, int32_t dim, int64_t count) {
  // Also reached when the index set has members but none of them qualified.
  if (heap.empty()) {
    reportWarning(node, 206, "Warning: argmin/argmax over empty set", node->child(0));
    return std::make_shared<SetEmpty>(dim);
  }
  auto keys = std::make_shared<List>();
  keys->append(List::kTuple, makeTuple(heap.pop()->key()));
  // Both limits are needed, because `count` is capped by the size of the whole set, not by the
  // qualifying members. With a count of 3 and two qualifying members, the heap runs out after two
  // keys.
  for (int64_t taken = 1; !heap.empty() && taken < count; ++taken) {
    keys->append(List::kTuple, makeTuple(heap.pop()->key()));
  }
  return buildSet(node, keys);
}

const NodePtr& setArgMinMax(const NodePtr& node, bool minimize) {
  IdxSetPtr idx = requireIdxSet(node, 1, minimize ? "index set of argmin" : "index set of argmax");
  const int64_t size = checkIntegerArg(node, 0, "Invalid size");
  if (size < 1) node->raise(ErrorKind::IndexError, "size should bigger than 1, now it is {}", size);
  // Asking for 10 out of 4 members gives a count of 4.
  const int64_t count = std::min(size, idx->set->count());
  checkFixedIndexTuple(node->child(1), idx->pattern);
  EntryHeap heap(minimize ? entryValueGreater : entryValueLess);
  // Every qualifying member enters the heap along with its body value, and the selection happens
  // afterwards by popping.
  forEachQualifying(node, *idx, [&](const TuplePtr& member) {
    heap.push(
        makeEntry(member, requireNumber(node, 2, minimize ? "body of argmin" : "body of argmax")));
    return true;
  });
  node->setSet(argMinMaxOverSet(node, heap, static_cast<int32_t>(idx->pattern->size()), count));
  return node;
}

}  // namespace

const NodePtr& i_set_argmin(const NodePtr& node) { return setArgMinMax(node, true); }
const NodePtr& i_set_argmax(const NodePtr& node) { return setArgMinMax(node, false); }

// ---------------------------------------------------------------------------
// Set comprehension

namespace {

// The dimension a comprehension's body would give, read from its code: the
// number of components written in a tuple body, else 1.
int32_t writtenBodyDim(const NodePtr& body) {
  if (body->instruction() != i_tuple_new || body->childCount() == 0) return 1;
  // Starts at 1 for the innermost list node, and each list-add node around it contributes one
  // more. Three written components mean two such nodes, hence dimension 3.
  int32_t dim = 1;
  for (NodePtr list = body->child(0); list && list->instruction() == i_elem_list_add;
       list = list->childCount() > 0 ? list->child(0) : NodePtr{})
    ++dim;
  return dim;
}

}  // namespace

const NodePtr& i_set_expr(const NodePtr& node) {
  IdxSetPtr idx = requireIdxSet(node, 0, "index set of a set expression");
  checkFixedIndexTuple(node->child(0), idx->pattern);
  auto members = std::make_shared<List>();
  forEachQualifying(node, *idx, [&](const TuplePtr&) {
    NodePtr value = node->evalChild(1);
    switch (value->kind()) {
      case ValueKind::Number:
        // Single values are wrapped in tuples of one component, so the list holds tuples only. The
        // size check after the loop then also catches a body that gives a number once and a pair
        // another time.
        members->append(List::kTuple,
                        std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(value->asNumber())}));
        break;
      case ValueKind::String:
        members->append(List::kTuple,
                        std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(value->asString())}));
        break;
      case ValueKind::Tuple:
        if (!value->asTuple()) node->child(1)->raise(ErrorKind::TypeError, "unsupported type");
        for (const ElemPtr& component : value->asTuple()->elems())
          checkMemberElem(node, *component);
        // The list gets a tuple of its own, so it does not hold on to the body node's tuple, which
        // can be refilled for the next index tuple.
        members->append(List::kTuple, makeTuple(*value->asTuple()));
        break;
      case ValueKind::Name:
        node->raise(ErrorKind::NameError, "unknown symbol '{}'", value->asName());
      default:
        node->child(1)->raise(ErrorKind::TypeError, "unsupported type");
    }
    return true;
  });
  if (members->empty()) {
    reportWarning(node, 202, "Warning: indexing over empty set", node->child(0));
    // No body was evaluated, so the dimension has to be read from the code of the body.
    node->setSet(std::make_shared<SetEmpty>(writtenBodyDim(node->child(1))));
    return node;
  }
  // This check also stops tuples of different sizes from reaching buildSet. If all are empty, the
  // result is the empty set of dimension 0.
  if (commonTupleSize(node, *members) == 0) {
    node->setSet(std::make_shared<SetEmpty>(0));
    return node;
  }
  node->setSet(buildSet(node, members));
  return node;
}

}  // namespace core
