// The local binding stack: frames, lookups, the values tuple and the dump.
#include "interp/LocalManager.h"

#include <ostream>

#include "values/ChunkPool.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {

LocalManager::~LocalManager() = default;

// The value is copied, so a later change to the caller's element does not reach the binding. The
// name is stored only as a view, so its text must outlive the binding.
void LocalManager::push(std::string_view name, const ElemPtr& value) {
  ElemPtr copy = value ? makeElem(*value) : ElemPtr{};
  // Taken before the move below, which leaves `copy` empty.
  const Elem* raw = copy.get();
  bindings_.push_back({name, raw, std::move(copy)});
  ++stamp_;
}

void LocalManager::pushFrame() {
  // The null value is what popFrame stops at; the empty name is what makes valuesTuple and
  // valueNumbers skip the entry.
  bindings_.push_back({std::string_view(""), nullptr, ElemPtr{}});
  ++stamp_;
}

void LocalManager::popFrame() {
  ++stamp_;
  while (!bindings_.empty()) {
    // Read before pop_back destroys the entry. With no marker on the stack, the loop removes every
    // binding.
    bool marker = !bindings_.back().value;
    bindings_.pop_back();
    if (marker) return;
  }
}

ElemPtr LocalManager::lookup(std::string_view name) const {
  const int64_t index = indexOf(name);
  if (index < 0) return {};
  const Binding& binding = bindings_[static_cast<size_t>(index)];
  // A LoopFrame binding owns nothing and its pointer moves to the next member, so the caller gets
  // a copy of the element instead. A null-valued entry returns the empty `owned`.
  if (binding.owned || !binding.value) return binding.owned;
  return makeElem(*binding.value);
}

// Names (i, 3, j) with values (5, 3, 7) open a frame holding i = 5 and j = 7; the fixed 3 binds
// nothing.
void LocalManager::bind(const Tuple& names, const Tuple& values) {
  pushFrame();
  for (size_t i = 0; i < names.size(); ++i) {
    const ElemPtr& component = names[i];
    if (!component || !component->isName()) continue;
    // A missing value binds a None element: a null value would end the frame
    // early and leave the rest of it on the stack.
    ElemPtr value = i < values.size() ? values[i] : ElemPtr{};
    ElemPtr copy = value ? makeElem(*value) : std::make_shared<Elem>();
    const Elem* raw = copy.get();
    bindings_.push_back({component->asName(), raw, std::move(copy)});
    ++stamp_;
  }
}

TuplePtr LocalManager::valuesTuple() const {
  size_t count = 0;
  for (const Binding& binding : bindings_)
    if (!binding.name.empty()) ++count;
  auto tuple = makePooled<Tuple>();
  tuple->reserve(count);
  for (const Binding& binding : bindings_) {
    if (binding.name.empty()) continue;
    // A named binding pushed with a null value still takes its place as a null element, so later
    // values keep their positions.
    if (!binding.value)
      tuple->push_back(ElemPtr{});
    else if (binding.value->isNumber())
      tuple->push_back(sharedNumberElem(binding.value->asNumber()));
    else
      tuple->push_back(makeElem(*binding.value));
  }
  return tuple;
}

bool LocalManager::valueNumbers(double* values, size_t capacity, size_t& count) const {
  count = 0;
  for (const Binding& binding : bindings_) {
    if (binding.name.empty()) continue;
    // Tested before the write, so `values` is never overrun. On false the output may be partly
    // filled: with capacity 2 and bindings 1, 2, 3, two numbers are written and `count` is 2.
    if (count == capacity || !binding.value || !binding.value->isNumber()) return false;
    values[count++] = binding.value->asNumber();
  }
  return true;
}

void LocalManager::dump(std::ostream& out) const {
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    // The test is on the value, not the name, so a named entry pushed with a null value also
    // prints as a frame bottom, just as popFrame treats it.
    if (it->value)
      out << it->name << " = " << it->value->toString(true) << '\n';
    else
      out << "Frame Bottom\n";
  }
}

}  // namespace core
