// Helpers shared by all writer tests: a linear term and the text a writer
// function makes.
#pragma once

#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "ScratchDir.h"
#include "algebra/Term.h"
#include "algebra/Var.h"
#include "values/AtomicFile.h"

namespace qarn_test {

// constant + the sum of coef * variable, in the order given.
inline core::TermPtr linearTerm(std::initializer_list<std::pair<double, core::VarPtr>> summands,
                                double constant = 0) {
  auto term = std::make_shared<core::Term>();
  term->setConstant(constant);
  for (const auto& [coef, var] : summands) term->addProduct(var, coef);
  return term;
}

// The text a writer function makes in a file of a scratch directory.
template <typename Write>
std::string writtenText(Write&& write) {
  ScratchDir dir("written");
  const std::filesystem::path path = dir / "text";
  {
    core::AtomicFile file(path.string());
    write(file);
    file.commit();
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace qarn_test
