// Pyomo generator: set and parameter declarations, with their data as
// dictionary literals, initialisation functions and table functions.
#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "frontend/EntryTable.h"
#include "interp/CodeNode.h"
#include "values/InterruptScope.h"
#include "writers/PyomoGen.h"
#include "writers/PyomoSupport.h"
#include "writers/PyomoText.h"

namespace core {

namespace {

bool isPseudoIndex(const NodePtr& index) { return isInstruction(index, i_idxset_pseudo_new); }

// The number of components of the members of a set expression, as far as
// the expression shows it: products add up, the other operations keep
// their left operand's.
size_t setDimension(const NodePtr& set) {
  if (isInstruction(set, i_set_cross))
    return setDimension(set->child(0)) + setDimension(set->child(1));
  if (isInstruction(set, i_set_union) || isInstruction(set, i_set_sdiff) ||
      isInstruction(set, i_set_minus) || isInstruction(set, i_set_inter))
    return setDimension(set->child(0));
  return 1;
}

// The entry nodes of an entry table, in order: the table it goes on from
// stands as its first entry, and each row gets the node the grammar makes
// for such an entry.
std::vector<NodePtr> tableEntries(const NodePtr& table) {
  const EntryRows& rows = entryRowsOf(*table);
  std::vector<NodePtr> entries;
  entries.reserve(table->childCount() + rows.rowCount());
  size_t child = 0;
  if (rows.goesOnFromList()) {
    const NodePtr& start = table->child(child++);
    if (!isInstruction(start, i_list_matrix)) unsupportedNode(start);
    entries.push_back(start);
  }
  size_t row = 0;
  auto addRowsUpTo = [&](size_t end) {
    for (; row < end; ++row) entries.push_back(entryNodeOfRow(*table->parser(), rows, row));
  };
  for (size_t k = 0; k < rows.computedCount(); ++k) {
    addRowsUpTo(rows.rowsBefore(k));
    entries.push_back(table->child(child++));
  }
  addRowsUpTo(rows.rowCount());
  return entries;
}

// Entries of an entry list, first to last, without recursing down its length.
std::vector<NodePtr> listedEntries(const NodePtr& list) {
  if (isInstruction(list, i_entry_table)) return tableEntries(list);
  std::vector<NodePtr> entries;
  NodePtr at = list;
  while (isInstruction(at, i_entry_list_add)) {
    entries.push_back(at->child(1));
    at = at->child(0);
  }
  if (!isInstruction(at, i_entry_list_new)) unsupportedNode(at);
  entries.push_back(at->child(0));
  std::reverse(entries.begin(), entries.end());
  return entries;
}

bool isEntryList(const NodePtr& node) {
  return isInstruction(node, i_entry_list_new) || isInstruction(node, i_entry_list_add) ||
         isInstruction(node, i_entry_table);
}

std::string separated(const std::string& text) { return text.empty() ? text : text + ","; }

// True when `node` holds only constants, joined into tuples, lists or table
// lines: a key whose text shows its value, so that equal keys read equal.
bool writtenOut(const NodePtr& node) {
  std::vector<NodePtr> pending{node};
  while (!pending.empty()) {
    NodePtr at = std::move(pending.back());
    pending.pop_back();
    if (isConstantNode(at)) continue;
    const Instruction f = at->instruction();
    if (f != i_tuple_new && f != i_tuple_combine && f != i_tuple_empty && f != i_elem_list_new &&
        f != i_elem_list_add && f != i_list_matrix && f != i_matrix_list_new &&
        f != i_matrix_list_add)
      return false;
    pending.insert(pending.end(), at->children().begin(), at->children().end());
  }
  return true;
}

// The keys of a data list's entries: of a table its whole text.
bool keysWrittenOut(const std::vector<NodePtr>& entries) {
  return std::all_of(entries.begin(), entries.end(), [](const NodePtr& entry) {
    return writtenOut(isInstruction(entry, i_entry) ? entry->child(0) : entry);
  });
}

// The components of a key tuple; a key that is computed as a whole stands
// for itself.
void collectKeyParts(const NodePtr& key, std::vector<NodePtr>& parts) {
  if (isInstruction(key, i_tuple_combine)) {
    collectKeyParts(key->child(0), parts);
    collectKeyParts(key->child(1), parts);
  } else if (!isInstruction(key, i_tuple_empty) &&
             !(isInstruction(key, i_tuple_new) && listElements(key->child(0), parts))) {
    parts.push_back(key);
  }
}

// The key components of a data list's entries; of a table its column keys
// and its lines' keys.
std::vector<NodePtr> keyParts(const std::vector<NodePtr>& entries) {
  std::vector<NodePtr> parts;
  for (const NodePtr& entry : entries) {
    if (isInstruction(entry, i_entry)) {
      collectKeyParts(entry->child(0), parts);
      continue;
    }
    if (!isInstruction(entry, i_list_matrix)) unsupportedNode(entry);
    if (!listElements(entry->child(0), parts)) unsupportedNode(entry);
    NodePtr line = entry->child(1);
    for (; isInstruction(line, i_matrix_list_add); line = line->child(0))
      if (!listElements(line->child(1), parts)) unsupportedNode(line);
    if (!isInstruction(line, i_matrix_list_new) || !listElements(line->child(0), parts))
      unsupportedNode(line);
  }
  return parts;
}

// True when Python's own lookup finds the member of the index set that the
// model stores each entry under: every key component compares exactly
// (comparesExactly), or is the negative of one that does.
bool keysFoundExactly(const std::vector<NodePtr>& entries) {
  const std::vector<NodePtr> parts = keyParts(entries);
  return std::all_of(parts.begin(), parts.end(), [](const NodePtr& part) {
    return comparesExactly(part) ||
           (isInstruction(part, i_expr_neg) && comparesExactly(part->child(0)));
  });
}

}  // namespace

// --- sets --------------------------------------------------------------------------------

std::string PyomoGen::genSet(const NodePtr& code) {
  const bool byExpression = isInstruction(code, i_newsym_set1);
  if (!byExpression && !isInstruction(code, i_newsym_set2)) return {};
  const std::string name = declaredName(code);
  const NodePtr& index = code->child(1);
  const bool indexed = !isPseudoIndex(index);
  const PyomoIndexSet indexSet = genIndexSet(index);
  std::string text;
  if (byExpression) {
    localNames_.clear();
    const std::string parm = genBoolean(code->child(2));
    // Pyomo gives every member of an indexed set the same value here.
    if (!localNames_.empty()) notTranslatable("set value depends on the index");
    text = indexed ? "model." + name + " = pyo.Set(" + declarationSet(indexSet) +
                         ", initialize=" + parm + ")"
                   : "model." + name + " = pyo.Set(initialize=" + parm + ")";
  } else {
    if (!indexed) notTranslatable("set given by entries without an index set");
    const NodePtr& list = code->child(2);
    if (!isEntryList(list)) unsupportedNode(list);
    const std::vector<NodePtr> entries = listedEntries(list);
    PyomoPairs pairs;
    for (const NodePtr& entry : entries) pairs.push_back(genEntry(entry, true));
    std::string data;
    if (keysFoundExactly(entries)) {
      data = genDict(pairs, keysWrittenOut(entries));
    } else {
      // The sets go under the members their keys equal once, before the
      // function that Pyomo calls for each member.
      text = name + "_data = " + keyedData(indexSet, pairList(pairs)) + "\n";
      data = name + "_data";
    }
    // Pyomo calls the function with the key's components, one parameter each;
    // a member without an entry has no set, as in the model.
    std::vector<std::string> names;
    if (indexSet.plainNames)
      names.resize(indexSet.names.size());
    else
      names.resize(setDimension(index->child(1)));
    names[0] = "i";
    for (size_t k = 1; k < names.size(); ++k) names[k] = std::string(1, static_cast<char>('i' + k));
    const std::string parameters = joinTexts(names, ",");
    const std::string key = names.size() > 1 ? "(" + parameters + ")" : parameters;
    text += "def " + name + "_initialize(model," + parameters + "):\n\tdata = " + data +
            "\n\treturn data.get(" + key + ", pyo.Set.Skip)\nmodel." + name + " =pyo.Set(" +
            declarationSet(indexSet) + ",initialize=" + name + "_initialize)\n";
  }
  appendStatement(text);
  return text;
}

// --- parameters ----------------------------------------------------------------------------

std::string PyomoGen::genParam(const NodePtr& code) {
  const bool byData = isInstruction(code, i_newsym_para1);
  if (!byData && !isInstruction(code, i_newsym_para2)) return {};
  const std::string name = declaredName(code);
  const PyomoIndexSet indexSet = genIndexSet(code->child(1));
  // Keys are put under the index set's members only where there are members.
  const PyomoIndexSet* members = isPseudoIndex(code->child(1)) ? nullptr : &indexSet;
  std::string par = declarationSet(indexSet);
  std::string pre;
  if (byData) {
    const NodePtr& data = code->child(2);
    if (isEntryList(data)) {
      par = separated(par) + "initialize = " + genParamInit(data, members);
    } else if (isInstruction(data, i_list_matrix)) {
      const std::string dict = name + "_dict";
      const std::string function = dict + "_initialize";
      pre = "def " + function + "():\n" + genParamInit(data, nullptr) + dict + " =  " + function +
            "()\n";
      const bool keyed = members && !keysFoundExactly({data});
      const std::string initial = keyed ? keyedData(*members, dict + ".items()") : dict;
      par = separated(par) + "initialize = " + initial;
    } else {
      unsupportedNode(data);
    }
    const NodePtr& fallback = code->child(3);
    if (!isInstruction(fallback, i_nop))
      par = separated(par) + " default = " + genExpr(fallback->child(1));
  } else {
    const std::string value = genExpr(code->child(2));
    if (!indexSet.tuple.empty()) {
      requirePlainNames(indexSet);
      pre = "def " + name + "_init(model," + joinTexts(indexSet.names, ",") + "):\n\t return " +
            value + "\n";
      par = separated(par) + "initialize = " + name + "_init";
    } else {
      par = separated(par) + "initialize = " + value;
    }
  }
  std::string text = pre + "model." + name + " = pyo.Param(" + par + ")";
  appendStatement(text);
  return text;
}

std::string PyomoGen::genParamInit(const NodePtr& node, const PyomoIndexSet* members) {
  if (isInstruction(node, i_list_matrix)) return genParamTable(collectTable(node), "\t");
  PyomoPairs pairs;
  const std::vector<NodePtr> entries = listedEntries(node);
  genParamData(entries, pairs);
  if (members && !keysFoundExactly(entries)) return keyedData(*members, pairList(pairs));
  return genDict(pairs, keysWrittenOut(entries));
}

void PyomoGen::genParamData(const std::vector<NodePtr>& entries, PyomoPairs& pairs) {
  for (const NodePtr& entry : entries) {
    if (!isInstruction(entry, i_list_matrix)) {
      pairs.push_back(genEntry(entry, false));
      continue;
    }
    // A table inside an entry list: one pair per cell, keyed by row and column.
    const PyomoTable table = collectTable(entry);
    for (size_t r = 0; r < table.rows.size(); ++r) {
      const std::vector<std::string>& row = table.rows[r];
      for (size_t c = 0; c < table.header.size(); ++c) {
        pairs.emplace_back("(" + table.rowKeys[r] + "," + table.header[c] + ")",
                           c < row.size() ? row[c] : "None");
      }
    }
  }
}

std::pair<std::string, std::string> PyomoGen::genEntry(const NodePtr& node, bool setValue) {
  checkStatementInterrupt();  // data sections hold millions of entries
  if (!isInstruction(node, i_entry)) unsupportedNode(node);
  std::string key = keyText(node->child(0));
  return {std::move(key), setValue ? genBoolean(node->child(1)) : genExpr(node->child(1))};
}

// A key of several components as a Python tuple, of one as that value.
std::string PyomoGen::keyText(const NodePtr& tuple) {
  std::vector<std::string> parts;
  collectTupleParts(tuple, parts);
  const std::string joined = joinTexts(parts, ",");
  return parts.size() > 1 ? "(" + joined + ")" : joined;
}

std::string PyomoGen::keyedData(const PyomoIndexSet& indexSet, const std::string& pairs) {
  return std::string(kKeyedDataFunction) + "(" + declarationSet(indexSet) + ", " + pairs + ")";
}

std::string PyomoGen::pairList(const PyomoPairs& pairs) {
  std::vector<std::string> items;
  items.reserve(pairs.size());
  for (const auto& [key, value] : pairs) {
    if (key.empty()) notTranslatable("entry without a key among keyed entries");
    items.push_back("(" + key + "," + value + ")");
  }
  return "[" + joinTexts(items, ",") + "]";
}

std::string PyomoGen::genDict(const PyomoPairs& pairs, bool keysWrittenOut) {
  if (pairs.empty()) return {};
  if (pairs.size() == 1 && pairs[0].first.empty()) return pairs[0].second;
  // The model keeps the first entry of a key given twice; a Python
  // dictionary literal keeps the last. Keys written out are compared here;
  // computed keys are written last to first, for Python to keep the first.
  std::unordered_set<std::string_view> keys;
  std::vector<std::string> items;
  for (const auto& [key, value] : pairs) {
    if (key.empty()) notTranslatable("entry without a key among keyed entries");
    if (keys.insert(key).second) items.push_back(key + ":" + value);
  }
  if (!keysWrittenOut) std::reverse(items.begin(), items.end());
  return "{" + joinTexts(items, ",") + "}";
}

// --- tables -------------------------------------------------------------------------------

PyomoTable PyomoGen::collectTable(const NodePtr& matrix) {
  PyomoTable table;
  collectElements(matrix->child(0), table.header);
  collectTableLines(matrix->child(1), table);
  return table;
}

void PyomoGen::collectTableLines(const NodePtr& node, PyomoTable& table) {
  // Table lines lean left: the last line is the outermost node.
  std::vector<std::pair<NodePtr, NodePtr>> lines;
  NodePtr at = node;
  while (isInstruction(at, i_matrix_list_add)) {
    lines.emplace_back(at->child(1), at->child(2));
    at = at->child(0);
  }
  if (!isInstruction(at, i_matrix_list_new)) unsupportedNode(at);
  lines.emplace_back(at->child(0), at->child(1));
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    table.rowKeys.push_back(genElemList(it->first));
    table.rows.emplace_back();
    collectElements(it->second, table.rows.back());
  }
}

std::string PyomoGen::genParamTable(const PyomoTable& table, const std::string& indent) {
  std::vector<std::string> rowKeys;
  for (const std::string& key : table.rowKeys) rowKeys.push_back(parenKey(key));
  std::string data;
  for (size_t r = 0; r < table.rows.size(); ++r) {
    // A line shorter than the header gets None for its missing cells.
    std::vector<std::string> cells = table.rows[r];
    if (cells.size() < table.header.size()) cells.resize(table.header.size(), "None");
    if (r > 0) data += ",\n" + indent + "\t\t";
    data += "[" + joinTexts(cells, ",") + "]";
  }
  const std::string lines[] = {
      "v = {}",
      "header = [" + joinTexts(table.header, ",") + "]",
      "row = [" + joinTexts(rowKeys, ",") + "]",
      "data = [" + data + "]",
      "i, j  = 0, 0",
      "for r in row:",
      "\tj = 0",
      "\tfor t in header:",
      "\t\trkey = [r]",
      "\t\tif type(r) is tuple: rkey = list(r)",
      "\t\thkey = [t]",
      "\t\tif type(t) is tuple: hkey = list(t)",
      "\t\tkey = tuple(rkey + hkey)",
      "\t\tv.setdefault(key, data[i][j])",  // the first line of a key holds, as in the model
      "\t\tj = j + 1",
      "\ti = i + 1",
      "return v",
  };
  std::string text;
  for (const std::string& line : lines) text += indent + line + "\n";
  return text;
}

}  // namespace core
