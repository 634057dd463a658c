#include "algebra/Term.h"

#include "values/Exception.h"

namespace core {

TermPtr Term::clone() const { return std::make_shared<Term>(); }
std::string Term::text(int32_t) const { raise(ErrorKind::NotImplementedError, "term text"); }
uint32_t Term::hash() const { return 0; }

}  // namespace core
