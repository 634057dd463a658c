// Lists: building, cursor steps, indexed access, texts and the shape
// operations of matrix literals.
#include "values/List.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "algebra/TermMatrix.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/InlineStack.h"
#include "values/Numbers.h"
#include "values/TextSink.h"
#include "values/Tuple.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

// Visits the items of `root` and of the lists nested in it depth first, in
// order: visit(list, i, nested) sees item i of `list` (`nested` when `list`
// is not `root`) and answers the list to enter next, or nullptr. The walk
// keeps its own stack, so no depth of nesting can exhaust the call stack.
template <class Visit>
void walkNestedItems(const List& root, Visit&& visit) {
  struct Level {
    const List* list;
    size_t next;
  };
  std::vector<Level> levels{{&root, 0}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.list->size()) {
      levels.pop_back();
      continue;
    }
    countWorkSteps();
    const size_t i = level.next++;
    if (const List* child = visit(*level.list, i, levels.size() > 1)) levels.push_back({child, 0});
  }
}

}  // namespace

List::List(const ElemPtr& elem) { append(kElem, makeElem(*elem)); }

List::List(const TuplePtr& tuple) { append(kTuple, makeTuple(*tuple)); }

List::List(const EntryPtr& entry) { append(kEntry, entry); }

List::List(const ListPtr& list) { append(kList, list); }

List::~List() {
  // Nested lists that only this one holds are emptied one at a time, from the
  // last item, without allocating: a list being emptied keeps the list that
  // holds it in its first item, and that first item moves to the place the
  // list left in its holder.
  ListPtr at;  // the list being emptied; none while it is this one
  for (;;) {
    List& list = at ? *at : *this;
    const size_t link = at ? 1 : 0;
    if (list.size() > link) {
      ListItem item = std::move(list.back());
      list.pop_back();
      auto* nested = std::get_if<ListPtr>(&item);
      if (!nested || !*nested || nested->use_count() != 1 || (*nested)->empty()) continue;
      ListPtr inner = std::move(*nested);
      list.push_back(std::move(inner->front()));  // into the place just left: no allocation
      inner->front() = std::move(at);
      at = std::move(inner);
    } else if (!at) {
      return;
    } else {
      // `at` is empty but for the link: it goes here, and its destructor returns at once.
      ListPtr up = std::move(std::get<ListPtr>(list.front()));
      at = std::move(up);
    }
  }
}

void List::append(int32_t kind, ListItem item) {
  listKind = kind;
  push_back(std::move(item));
  itemKinds.push_back(kind);
}

void List::reverse() {
  std::reverse(begin(), end());
  std::reverse(itemKinds.begin(), itemKinds.end());
}

// ---------------------------------------------------------------------------
// Reading

namespace {

template <typename Ptr>
Ptr nextOf(const List& list, size_t& cursor) {
  if (cursor >= list.size()) return {};
  const ListItem& item = list[cursor++];
  const Ptr* held = std::get_if<Ptr>(&item);
  return held ? *held : Ptr{};
}

}  // namespace

ElemPtr List::nextElem(size_t& cursor) const { return nextOf<ElemPtr>(*this, cursor); }
TuplePtr List::nextTuple(size_t& cursor) const { return nextOf<TuplePtr>(*this, cursor); }
EntryPtr List::nextEntry(size_t& cursor) const { return nextOf<EntryPtr>(*this, cursor); }
ListPtr List::nextList(size_t& cursor) const { return nextOf<ListPtr>(*this, cursor); }

ListPtr List::listAt(int64_t index) const {
  if (index < 0 || index >= static_cast<int64_t>(size()))
    throw std::out_of_range("list index out of range");
  if (listKind != kList) return {};
  return std::get<ListPtr>((*this)[static_cast<size_t>(index)]);
}

namespace {

// The list position an index component names: a Number truncated toward zero.
size_t itemPosition(const Elem& component, size_t itemCount) {
  std::optional<int32_t> index = truncToInt32(component.asNumber());
  if (!index || *index < 0 || static_cast<size_t>(*index) >= itemCount)
    throw std::out_of_range("list index out of range");
  return static_cast<size_t>(*index);
}

}  // namespace

std::pair<int32_t, ListItem> List::at(const TuplePtr& index) const {
  const size_t components = index ? index->size() : 0;
  if (components == 0) return {listKind, ListItem{}};
  if (components == 1 && size() == 1 && listKind == kList) {
    const List& inner = *std::get<ListPtr>(front());
    return {inner.listKind, inner[itemPosition(*(*index)[0], inner.size())]};
  }
  const List* current = this;
  for (size_t i = 0; i < components; ++i) {
    const ListItem& item = (*current)[itemPosition(*(*index)[i], current->size())];
    if (current->listKind != kList) {
      if (i + 1 < components) return {kNone, ListItem{}};
      return {current->listKind, item};
    }
    if (i + 1 == components) return {kList, item};
    current = std::get<ListPtr>(item).get();
  }
  return {kNone, ListItem{}};
}

// ---------------------------------------------------------------------------
// Text

std::string List::toString(bool quote, int32_t mode) const {
  TextSink sink;
  writeText(sink, quote, mode);
  return sink.take();
}

void List::writeText(TextSink& sink, bool quote, int32_t mode) const {
  if (mode != 0 && mode != 1) return;
  walkNestedItems(*this, [&](const List& list, size_t i, bool nested) -> const List* {
    const int32_t itemMode = nested ? 0 : mode;  // nested lists are written in mode 0
    const ListItem& item = list[i];
    if (i > 0 && itemMode == 0) sink += ' ';
    if (const auto* elem = std::get_if<ElemPtr>(&item)) {
      sink += (*elem)->toString(quote);
    } else if (const auto* tuple = std::get_if<TuplePtr>(&item)) {
      sink += (*tuple)->toString(0, false);
    } else if (const auto* entry = std::get_if<EntryPtr>(&item)) {
      sink += (*entry)->toString(itemMode);
    } else if (const auto* child = std::get_if<ListPtr>(&item)) {
      if (i > 0) sink += ';';
      return child->get();
    }
    return nullptr;
  });
}

// ---------------------------------------------------------------------------
// Shapes

std::vector<int64_t> List::shape() const {
  std::vector<int64_t> sizes{static_cast<int64_t>(size())};
  const List* current = this;
  while (current->listKind == kList) {
    if (current->empty()) throw std::out_of_range("empty nested list in list shape");
    current = std::get<ListPtr>(current->front()).get();
    sizes.push_back(static_cast<int64_t>(current->size()));
  }
  return sizes;
}

namespace {

bool isTermItem(const ListItem& item) {
  const auto* elem = std::get_if<ElemPtr>(&item);
  return elem && *elem &&
         ((*elem)->kind() == ElemKind::Term || (*elem)->kind() == ElemKind::TermMatrix);
}

}  // namespace

// Lists are visited in any order, from a stack that stays in place for
// lists of ordinary nesting: the answer is the same.
bool List::holdsTerms() const {
  InlineStack<const List*, 16> pending;
  pending.push(this);
  while (!pending.empty()) {
    const List* list = pending.pop();
    countWorkSteps(static_cast<int64_t>(list->size()));
    for (const ListItem& item : *list) {
      if (isTermItem(item)) return true;
      const auto* inner = std::get_if<ListPtr>(&item);
      if (inner && *inner) pending.push(inner->get());
    }
  }
  return false;
}

ListPtr List::flatten() const {
  auto flat = std::make_shared<List>();
  if (listKind == kList) {
    const List* current = this;
    while (current->listKind == kList) {
      if (current->empty()) throw std::out_of_range("empty nested list in list flatten");
      current = std::get<ListPtr>(current->front()).get();
    }
    flat->listKind = current->listKind;
  }
  flattenInto(*flat);
  return flat;
}

void List::flattenInto(List& target) const {
  walkNestedItems(*this, [&](const List& list, size_t i, bool) -> const List* {
    if (list.itemKinds.at(i) == kList) return std::get<ListPtr>(list[i]).get();
    target.push_back(list[i]);
    return nullptr;
  });
}

namespace {

[[noreturn]] void combineError(const char* explanation, const char* message) {
  std::printf("Partitioned-matrix combine error: %s\n", explanation);
  std::fflush(stdout);
  raise(ErrorKind::RuntimeError, message);
}

}  // namespace

namespace {

// A leaf block's (rows, columns); a one-dimensional block is one row.
std::pair<int64_t, int64_t> leafBlockShape(const ListItem& item) {
  const auto* elem = std::get_if<ElemPtr>(&item);
  if (elem && (*elem)->kind() == ElemKind::TermMatrix) {
    const TermMatrixPtr& matrix = (*elem)->asTermMatrix();
    const std::vector<int64_t> dims =
        matrix && matrix->shape() ? *matrix->shape() : std::vector<int64_t>{};
    if (dims.size() > 2)
      combineError("dim of sub-matrix should <= 2.", "Partitioned-matrix combine error.");
    if (dims.size() == 2) return {dims[0], dims[1]};
    return {1, dims.empty() ? 0 : dims[0]};
  }
  if (elem && ((*elem)->isNumber() || (*elem)->kind() == ElemKind::Term)) return {1, 1};
  combineError("only support numeric or variable expression.", "Partitioned-matrix combine error.");
}

// A block matrix being combined: its list, the next block, the sizes so far.
struct ListBlockLevel {
  const List* list;
  size_t next = 0;
  int64_t rows = 0;
  int64_t columns = 0;

  // Adds the block just taken (item next - 1) of the given shape.
  void addBlock(std::pair<int64_t, int64_t> block) {
    const bool stacked = list->blockLayout == List::kStacked;
    auto [blockRows, blockColumns] = block;
    // The block must match its predecessor along the shared side (unless that was empty).
    const int64_t previous = stacked ? columns : rows;
    const int64_t shared = stacked ? blockColumns : blockRows;
    if (next > 1 && previous != 0 && previous != shared)
      combineError("shapes are not match.", "Partitioned-matrix combine error");
    int64_t& summed = stacked ? rows : columns;
    const int64_t added = stacked ? blockRows : blockColumns;
    if (__builtin_add_overflow(summed, added, &summed))
      raise(ErrorKind::OverflowError, "partitioned matrix too large");
    (stacked ? columns : rows) = shared;
  }
};

}  // namespace

std::shared_ptr<std::vector<int64_t>> List::combinePartitioned() const {
  // Nested block matrices are combined first; each one's shape then counts
  // as the shape of the block it stands for.
  std::vector<ListBlockLevel> levels{{this}};
  for (;;) {
    ListBlockLevel& level = levels.back();
    if (level.next == level.list->size()) {
      const std::pair<int64_t, int64_t> shape{level.rows, level.columns};
      levels.pop_back();
      if (levels.empty())
        return std::make_shared<std::vector<int64_t>>(
            std::vector<int64_t>{shape.first, shape.second});
      levels.back().addBlock(shape);
      continue;
    }
    countWorkSteps();
    const ListItem& item = (*level.list)[level.next++];
    if (const auto* list = std::get_if<ListPtr>(&item))
      levels.push_back({list->get()});
    else
      level.addBlock(leafBlockShape(item));
  }
}

}  // namespace core
