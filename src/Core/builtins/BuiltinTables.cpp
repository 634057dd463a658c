// The four builtin function tables and their lookups.
#include "builtins/BuiltinTables.h"

#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "builtins/Generators.h"
#include "frontend/BuiltinLookup.h"
#include "values/Immortal.h"
#include "values/Numbers.h"

namespace core {

namespace {

// Resolves the name of a builtin to the function that carries it out. The lookups at the end reach
// the shared tables through tables(), whose first call runs initBuiltinTables; that takes the
// mutex, fills the tables that are still empty and then derives the combined name set from them. A
// name that is not found gives null or false, not an exception.
double absolute(double x) { return std::fabs(x); }
// Serves both "ln" and "log", so "log" is base e: log of 100 is about 4.605, not 2.
double naturalLog(double x) { return std::log(x); }
// Serves both "log2" and "logb", so "logb" of 10 is about 3.32, where std::logb would give the
// whole exponent 3.
double binaryLog(double x) { return std::log2(x); }

struct BuiltinTables {
  std::unordered_map<std::string, UnaryFunction> unary;
  std::unordered_map<std::string, BinaryFunction> binary;
  std::unordered_set<std::string> tensorFunctions;
  std::unordered_map<std::string, Generator> generators;
  // Every name above that isBuiltinFunction answers true for, so that a
  // name is looked up once.
  std::unordered_set<std::string> functionNames;
};

// Rebuilds the set from nothing, so a repeated call leaves no stale names. An entry with a null
// function is passed over, because the find functions would return null for it as for an unknown
// name.
void collectFunctionNames(BuiltinTables& t) {
  t.functionNames.clear();
  for (const auto& [name, function] : t.unary)
    if (function) t.functionNames.insert(name);
  for (const auto& [name, function] : t.binary)
    if (function) t.functionNames.insert(name);
  t.functionNames.insert(t.tensorFunctions.begin(), t.tensorFunctions.end());
  for (const auto& [name, generator] : t.generators) t.functionNames.insert(name);
}

// May still be empty: lookups go through tables(), which fills it first.
BuiltinTables& storage() {
  static Immortal<BuiltinTables> tables;
  return *tables;
}

// Built on first use, so a call during another file's static initialisation still finds a
// constructed mutex.
std::mutex& builtinTablesMutex() {
  static std::mutex mutex;
  return mutex;
}

void fillUnary(std::unordered_map<std::string, UnaryFunction>& table) {
  const std::pair<const char*, UnaryFunction> entries[] = {
      {"sgn", signOf},
      {"sin", [](double x) { return std::sin(x); }},
      {"ln", naturalLog},
      {"cos", [](double x) { return std::cos(x); }},
      {"tan", [](double x) { return std::tan(x); }},
      {"asin", [](double x) { return std::asin(x); }},
      {"acos", [](double x) { return std::acos(x); }},
      {"atan", [](double x) { return std::atan(x); }},
      {"fabs", absolute},
      {"cosh", [](double x) { return std::cosh(x); }},
      {"sinh", [](double x) { return std::sinh(x); }},
      {"tanh", [](double x) { return std::tanh(x); }},
      {"acosh", [](double x) { return std::acosh(x); }},
      {"asinh", [](double x) { return std::asinh(x); }},
      {"atanh", [](double x) { return std::atanh(x); }},
      {"exp", [](double x) { return std::exp(x); }},
      {"log", naturalLog},
      {"log10", [](double x) { return std::log10(x); }},
      {"log2", binaryLog},
      {"logb", binaryLog},
      {"log1p", [](double x) { return std::log1p(x); }},
      {"sqrt", [](double x) { return std::sqrt(x); }},
      {"cbrt", [](double x) { return std::cbrt(x); }},
      {"erf", [](double x) { return std::erf(x); }},
      {"erfc", [](double x) { return std::erfc(x); }},
      {"tgamma", [](double x) { return std::tgamma(x); }},
      {"lgamma", [](double x) { return std::lgamma(x); }},
      {"ceil", [](double x) { return std::ceil(x); }},
      {"floor", [](double x) { return std::floor(x); }},
      {"trunc", [](double x) { return std::trunc(x); }},
      {"round", [](double x) { return std::round(x); }},
      {"abs", absolute},
      {"fabs", absolute},
  };
  // A later entry replaces an earlier one of the same name; "fabs" is listed twice with the same
  // function and ends up as one entry.
  for (const auto& [name, function] : entries) table.insert_or_assign(name, function);
}

void fillBinary(std::unordered_map<std::string, BinaryFunction>& table) {
  table.emplace("pow", [](double x, double y) { return std::pow(x, y); });
  // The ordinate comes first: atan2(1, 0) is about 1.571.
  table.emplace("atan2", [](double y, double x) { return std::atan2(y, x); });
  table.emplace("hypot", [](double x, double y) { return std::hypot(x, y); });
  // The result takes the sign of the first argument: fmod(-7, 3) is -1, not 2.
  table.emplace("fmod", [](double x, double y) { return std::fmod(x, y); });
}

const BuiltinTables& tables() {
  // Function-local: the fill runs once, other threads wait for it.
  static const int filled = initBuiltinTables();
  (void)filled;
  return storage();
}

}  // namespace

// Each table is filled only while empty, so a further call keeps the entries and merely collects
// the names again.
int initBuiltinTables() {
  std::lock_guard<std::mutex> lock(builtinTablesMutex());
  BuiltinTables& t = storage();
  if (t.unary.empty()) fillUnary(t.unary);
  if (t.binary.empty()) fillBinary(t.binary);
  if (t.tensorFunctions.empty())
    t.tensorFunctions = {"tr", "det", "inv", "relu", "sum", "norm"};
  if (t.generators.empty()) {
    t.generators = {{"ones", genOnes},
                          {"zeros", genZeros},
                          {"normal", genNormal},
                          {"random", genRandom},
                          {"identity", genIdentity}};
  }
  // Must follow all the fills, or isBuiltinFunction would miss the names of a table filled later.
  collectFunctionNames(t);
  return 1;
}

// True does not promise a function to call: "det" is known here, yet all three find functions
// return null for it.
bool isBuiltinFunction(const std::string& name) { return tables().functionNames.count(name) > 0; }

// Looks with find, so an unknown name adds no entry to the shared table.
UnaryFunction findUnaryFunction(const std::string& name) {
  const BuiltinTables& t = tables();
  auto it = t.unary.find(name);
  return it == t.unary.end() ? nullptr : it->second;
}

BinaryFunction findBinaryFunction(const std::string& name) {
  const BuiltinTables& t = tables();
  auto it = t.binary.find(name);
  return it == t.binary.end() ? nullptr : it->second;
}

Generator findGenerator(const std::string& name) {
  const BuiltinTables& t = tables();
  auto it = t.generators.find(name);
  return it == t.generators.end() ? nullptr : it->second;
}

}  // namespace core
