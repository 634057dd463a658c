// Data handed over by the host program: a table into an index set and
// parameters of the model.
#include <algorithm>
#include <array>
#include <string_view>

#include "builtins/CSVReader.h"
#include "builtins/DataFunctions.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "interp/SymbolRegistry.h"
#include "values/Elem.h"
#include "values/Exception.h"
#include "values/List.h"
#include "values/Symbol.h"

namespace core {

namespace {

constexpr std::array<std::string_view, 3> kBuiltinNames = {"@@", "_con", "_ncons"};

bool isParameterKind(const Symbol& symbol) {
  return symbol.isKind(SymbolKind::Numb) || symbol.isKind(SymbolKind::Strg) ||
         symbol.isKind(SymbolKind::Tensor) || symbol.isKind(SymbolKind::MatrixNumb);
}

// Refuses a name the loaded symbol could not take: a builtin one; an
// assigned name or a define, which model text would go on reading in its
// place; a symbol of another sort than the one loaded (`isSet`: the index
// set, else a parameter), such as a variable, a constraint or an objective.
// A set or parameter of an earlier table, or of the model, takes the data.
void refuseNameInUse(ModelInstance& instance, const std::string& name, bool isSet) {
  const SymbolPtr symbol = instance.symbols().find(name);
  const bool otherSort =
      symbol && (isSet ? !symbol->isKind(SymbolKind::Set) : !isParameterKind(*symbol));
  if (otherSort ||
      std::find(kBuiltinNames.begin(), kBuiltinNames.end(), name) != kBuiltinNames.end() ||
      isTypedNameKind(instance.symbols().nameKind(name)) ||
      instance.parser().DefineManager::find(name))
    raise(ErrorKind::NameError, "name `{}` already in use", name);
}

// The index columns in their listed order, then every other column: the
// loader takes the leading columns in use as the key.
std::vector<size_t> indexColumnsFirst(const CSVReader& table) {
  std::vector<size_t> columns = table.indexColumns;
  for (size_t column = 0; column < table.widths.size(); ++column)
    if (std::find(table.indexColumns.begin(), table.indexColumns.end(), column) ==
        table.indexColumns.end())
      columns.push_back(column);
  return columns;
}

}  // namespace

void ModelInstance::setData(const std::string& setName,
                            const std::vector<std::string>& parameterNames,
                            const CSVReader& table) {
  if (!setName.empty()) refuseNameInUse(*this, setName, true);
  for (const std::string& name : parameterNames) refuseNameInUse(*this, name, false);

  // Name elements view the caller's strings; the loader copies what it keeps.
  auto names = std::make_shared<List>();
  names->listKind = List::kElem;
  for (const std::string& name : parameterNames) {
    names->push_back(makeElem(std::string_view(name)));
    names->pushKind(List::kElem);
  }
  // The call is one statement: one that fails declares nothing.
  runAsUnit(journal(), [&] {
    if (!setName.empty() && table.useColumns.empty() && !table.indexColumns.empty())
      fillParamsFromCsv(setName, names, parameterNames.size(), this, table,
                        indexColumnsFirst(table));
    else
      fillParamsFromCsv(setName, names, parameterNames.size(), this, table);
  });
}

}  // namespace core
