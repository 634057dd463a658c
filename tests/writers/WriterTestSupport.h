// Helpers shared by all writer tests: a linear term and the text a writer
// function makes.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "algebra/Term.h"
#include "algebra/Var.h"

namespace qarn_test {

// constant + the sum of coef * variable, in the order given.
inline core::TermPtr linearTerm(std::initializer_list<std::pair<double, core::VarPtr>> summands,
                                double constant = 0) {
  auto term = std::make_shared<core::Term>();
  term->setConstant(constant);
  for (const auto& [coef, var] : summands) term->addProduct(var, coef);
  return term;
}

// The text a writer function makes, through a temporary file.
template <typename Write>
std::string writtenText(Write&& write) {
  std::FILE* file = std::tmpfile();
  write(file);
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  return text;
}

}  // namespace qarn_test
