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
#include "values/Numbers.h"
#include "values/Tuple.h"

namespace core {

List::List(const ElemPtr& elem) { append(kElem, makeElem(*elem)); }

List::List(const TuplePtr& tuple) { append(kTuple, makeTuple(*tuple)); }

List::List(const EntryPtr& entry) { append(kEntry, entry); }

List::List(const ListPtr& list) { append(kList, list); }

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
  if (mode != 0 && mode != 1) return {};
  std::string text;
  for (size_t i = 0; i < size(); ++i) {
    const ListItem& item = (*this)[i];
    if (i > 0 && mode == 0) text += ' ';
    if (const auto* elem = std::get_if<ElemPtr>(&item)) {
      text += (*elem)->toString(quote);
    } else if (const auto* tuple = std::get_if<TuplePtr>(&item)) {
      text += (*tuple)->toString(0, false);
    } else if (const auto* entry = std::get_if<EntryPtr>(&item)) {
      text += (*entry)->toString(mode);
    } else if (const auto* list = std::get_if<ListPtr>(&item)) {
      if (i > 0) text += ';';
      text += (*list)->toString(quote, 0);
    }
  }
  return text;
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
  for (size_t i = 0; i < size(); ++i) {
    if (itemKinds.at(i) == kList)
      std::get<ListPtr>((*this)[i])->flattenInto(target);
    else
      target.push_back((*this)[i]);
  }
}

namespace {

[[noreturn]] void combineError(const char* explanation, const char* message) {
  std::printf("Partitioned-matrix combine error: %s\n", explanation);
  std::fflush(stdout);
  raise(ErrorKind::RuntimeError, message);
}

}  // namespace

// A block's (rows, columns); a one-dimensional block is one row.
std::pair<int64_t, int64_t> List::blockShape(size_t i) const {
  const ListItem& item = (*this)[i];
  if (const auto* list = std::get_if<ListPtr>(&item)) {
    std::shared_ptr<std::vector<int64_t>> shape = (*list)->combinePartitioned();
    return {(*shape)[0], (*shape)[1]};
  }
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

std::shared_ptr<std::vector<int64_t>> List::combinePartitioned() const {
  const bool stacked = blockLayout == kStacked;
  int64_t rows = 0;
  int64_t columns = 0;
  for (size_t i = 0; i < size(); ++i) {
    auto [blockRows, blockColumns] = blockShape(i);
    // The block must match its predecessor along the shared side (unless that was empty).
    const int64_t previous = stacked ? columns : rows;
    const int64_t shared = stacked ? blockColumns : blockRows;
    if (i > 0 && previous != 0 && previous != shared)
      combineError("shapes are not match.", "Partitioned-matrix combine error");
    int64_t& summed = stacked ? rows : columns;
    const int64_t added = stacked ? blockRows : blockColumns;
    if (__builtin_add_overflow(summed, added, &summed))
      raise(ErrorKind::OverflowError, "partitioned matrix too large");
    (stacked ? columns : rows) = shared;
  }
  return std::make_shared<std::vector<int64_t>>(std::vector<int64_t>{rows, columns});
}

}  // namespace core
