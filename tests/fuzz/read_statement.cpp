// Fuzz target: the read statement over a data file, through its template,
// its options and the line splitter. The input is
//   line 1   the template text (given as a string literal)
//   line 2   the options after it (skip, use, comment, match), as model text
//   the rest the data file, read as gzip when it starts with gzip's magic
// and the same read is run as a set of tuples and as a parameter, then
// printed. The data name is fixed, so no input can name a command.
#include <cstddef>
#include <cstdint>

#include "FuzzHarness.h"
#include "instance/ModelInstance.h"

namespace {

void runStatement(core::ModelInstance& model, const std::string& statement) {
  qarn_fuzz::tolerateCoreErrors([&] { model.eval(statement); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qarn_fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = qarn_fuzz::splitHead(qarn_fuzz::textOf(data, size), 2);
  if (!parts) return 0;
  const std::string& templateText = (*parts)[0];
  const std::string& options = (*parts)[1];
  const std::string& contents = (*parts)[2];
  const std::optional<std::string> templateLiteral = qarn_fuzz::quoted(templateText);
  // The options stay inside the one statement.
  if (!templateLiteral || options.find(';') != std::string::npos) return 0;
  const bool gzip = contents.size() >= 2 && contents[0] == '\x1f' && contents[1] == '\x8b';
  const std::string file = gzip ? "data.gz" : "data.txt";
  const std::string read = "read \"" + file + "\" as " + *templateLiteral + " " + options;
  qarn_fuzz::runInput([&] {
    qarn_fuzz::writeFile(file, contents);
    core::ModelInstance model;
    runStatement(model, "set S := {" + read + "};");
    runStatement(model, "param p := " + read + ";");
    runStatement(model, "print S;");
    runStatement(model, "print p;");
  });
  return 0;
}
