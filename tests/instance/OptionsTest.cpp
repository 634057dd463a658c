// Options of the model instance: the model name, keys and aliases, solver
// settings, integer options, the working directory and the getter's texts.
#include <cctype>
#include <stdexcept>

#include "HostLocale.h"
#include "InstanceFixture.h"
#include "frontend/BaseParser.h"
#include "values/Entry.h"
#include "values/Symbol.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using qarn_test::expectError;
using qarn_test::expectLocatedError;

// Adds nothing to TempDirTest, whose dir_, path() and writeFile() the path tests below use. Each
// test builds its own ModelInstance and drives it through setOption and getOption, so none relies
// on options set by another.
class OptionsTest : public qarn_test::TempDirTest {};

TEST_F(OptionsTest, ConstructorNamesTheModelThroughTheOption) {
  // The argument is split as the option's value is: "out" loses its slash, "diet" loses its
  // extension, and modelPath() gives the whole path with both.
  ModelInstance diet("out/diet.qrn");
  EXPECT_EQ(diet.modelName(), "diet");
  EXPECT_EQ(diet.modelDir(), "out");
  EXPECT_EQ(diet.modelPath(), "out/diet.qrn");
  EXPECT_EQ(diet.model().name(), "diet");

  ModelInstance plain("diet");
  EXPECT_EQ(plain.modelDir(), "");
  EXPECT_EQ(plain.getOption("model_name"), "diet");

  // The last '/' parts directory from name, and only the last extension goes, so "a.b/c/m.tar.gz"
  // gives "a.b/c" and "m.tar". "/diet" yields the same empty directory as a bare name. The length
  // 7 keeps the NUL inside the last value, which a plain literal would be cut at; the name then
  // ends before it, at "x".
  struct Case {
    std::string value, name, dir;
  } cases[] = {{"/diet", "diet", ""}, {"models/", "", "models"}, {"", "", ""},
               {"a.b/c/m.tar.gz", "m.tar", "a.b/c"}, {std::string("x\0y.qrn", 7), "x", ""}};
  for (const Case& c : cases) {
    // The key modelname is an alias of model_name, which the getter above reads. The flat model's
    // own name has to follow each change, hence the third check.
    plain.setOption("modelname", c.value);
    EXPECT_EQ(plain.modelName(), c.name) << c.value;
    EXPECT_EQ(plain.modelDir(), c.dir) << c.value;
    EXPECT_EQ(plain.model().name(), c.name) << c.value;
  }
  // The setter accepts an empty name; only write and solve refuse it. No solver_path is set here
  // either, so solve's complaint shows that the name is tested before the path.
  plain.setOption("model_name", "");
  expectError([&] { plain.write("", "nl"); }, ErrorKind::RuntimeError, "model name is not specify");
  expectError([&] { plain.solve(); }, ErrorKind::RuntimeError, "model name is not specify");
}

TEST_F(OptionsTest, FreshInstanceHoldsTheBuiltinSymbols) {
  ModelInstance model;
  EXPECT_EQ(model.modelName(), "qarn_default_name");
  // The comparison covers the order of iteration as well as the names, so a new builtin symbol has
  // to be added here at its place.
  std::vector<std::string> names;
  for (const auto& [name, symbol] : model.symbols().symbols()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"@@", "_con", "_ncons"}));
  EXPECT_EQ(model.writeFormat(), kWriteNl);
  EXPECT_TRUE(model.solverOutput());
  EXPECT_EQ(model.modelFile(), "");
}

TEST_F(OptionsTest, SolverNamesAreLowerCasedAndChecked) {
  ModelInstance model;
  model.setOption("solver", "Palvion");
  EXPECT_EQ(model.solver(), "palvion");
  // The message repeats the name as given, not in its lower-cased form, and the refused name
  // leaves the earlier choice in force.
  expectError([&] { model.setOption("solver", "NoSuch"); }, ErrorKind::ValueError,
              "unsupported solver NoSuch");
  expectError([&] { model.setOption("solver", ""); }, ErrorKind::ValueError, "unsupported solver ");
  EXPECT_EQ(model.getOption("solver"), "palvion");
  // Only the solver's name is folded. Keys are matched with their case, so "Solver" is an unknown
  // parameter although "cbc" is a known solver.
  expectError([&] { model.setOption("Solver", "cbc"); }, ErrorKind::AttributeError,
              "unrecognized parameter Solver");
}

TEST_F(OptionsTest, SolverNamesFoldTheirAsciiLettersInAnyHostLocale) {
  qarn_test::HostLocale turkish(qarn_test::kTurkishLocale);
  if (!turkish.active()) GTEST_SKIP() << turkish.missing();
  // Guards the test's own premise: under a locale that folds 'I' to 'i', the cases below would
  // pass even if the solver name were folded by the host locale.
  ASSERT_NE(std::tolower('I'), 'i') << "the locale folds 'I' as ASCII does";
  ModelInstance model;
  // All but "LindoGlobal" hold a capital I, the letter on which this locale and ASCII disagree:
  // "IPOPT" has to become "ipopt" to match its row in the solver table.
  const struct {
    const char* given;
    const char* chosen;
  } cases[] = {{"IPOPT", "ipopt"},
               {"Ipopt", "ipopt"},
               {"BONMIN", "bonmin"},
               {"HIGHS", "highs"},
               {"LindoGlobal", "lindoglobal"},
               {"MINOS", "minos"}};
  for (const auto& c : cases) {
    model.setOption("solver", c.given);
    EXPECT_EQ(model.solver(), c.chosen) << c.given;
  }
  // Letters outside ASCII keep their case: a dotted capital I is no i.
  expectError([&] { model.setOption("solver", "\u0130popt"); }, ErrorKind::ValueError,
              "unsupported solver \u0130popt");
  // The refused name leaves the last accepted case in place.
  EXPECT_EQ(model.solver(), "minos");
}

TEST_F(OptionsTest, SolverOptionsDefaultTheSolverAndAccumulate) {
  ModelInstance model;
  // An unset solver is an error in the getter, not an empty text or the default's name.
  expectError([&] { model.getOption("solver"); }, ErrorKind::RuntimeError, "solver is not set");
  expectError([&] { model.getOption("solver_options"); }, ErrorKind::RuntimeError,
              "solver_options is not set");
  // Giving options before a solver is chosen picks the default solver as a side effect; the
  // explicit choice of cbc further down still replaces it.
  model.setOption("solver_options", "a=1 b=2");
  EXPECT_EQ(model.solver(), "palvion");
  // Both spellings feed one list. Texts are appended with ';' between them and a repeated one is
  // kept, so the same value set twice reads back twice.
  model.setOption("solveroptions", "a=1 b=2");
  EXPECT_EQ(model.getOption("solveroptions"), "a=1 b=2;a=1 b=2");
  model.setOption("solver", "cbc");
  EXPECT_EQ(model.getOption("solver"), "cbc");
}

TEST_F(OptionsTest, SolverPathsAreTestedNormalisedKeptUniqueAndNamedLastFirst) {
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  writeFile("file", "x");
  ModelInstance model;
  expectError([&] { model.getOption("solver_path"); }, ErrorKind::RuntimeError,
              "solver_path is not set");
  const std::string a = path("a"), b = path("b");
  // The pieces are three empty ones, a, a/, missing, file and b. Empty ones are skipped silently,
  // a and a/ become one entry, and the two unusable ones each give a warning without stopping the
  // rest, so b is still added.
  std::string warnings = qarn_test::captureStderr([&] {
    model.setOption("solver_path", ";;" + a + ";" + a + "/;" + path("missing") + ";" +
                                       path("file") + ";" + b + ";");
  });
  // Within one value the directories keep the order they are written in; entries are stored with a
  // closing '/'.
  EXPECT_EQ(model.solverPaths(), (std::vector<std::string>{a + "/", b + "/"}));
  EXPECT_EQ(warnings, "Warning: path " + path("missing") + " does not exist\nWarning: path " +
                          path("file") + " must be a directory\n");
  // A directory named again moves ahead of the others.
  model.setOption("solverpath", b);
  EXPECT_EQ(model.getOption("solverpath"), b + "/;" + a + "/");

  // A backslashed piece is tested as written, before it becomes '/': b\c
  // counts as missing although b/c exists, and once a directory of that
  // very name exists it is entered in its '/' form.
  fs::create_directories(dir_ / "b" / "c");
  const std::string backslashed = b + "\\c";
  warnings = qarn_test::captureStderr([&] { model.setOption("solver_path", backslashed); });
  EXPECT_EQ(warnings, "Warning: path " + backslashed + " does not exist\n");
  // On a POSIX system the backslash is an ordinary character, so this makes one directory named
  // b\c beside b, not a c inside it.
  fs::create_directories(backslashed);
  model.setOption("solver_path", backslashed);
  EXPECT_EQ(model.solverPaths(), (std::vector<std::string>{b + "/c/", b + "/", a + "/"}));

  // The removal is given the stored form, with its closing slash.
  model.removeSolverPath(a + "/");
  EXPECT_EQ(model.solverPaths(), (std::vector<std::string>{b + "/c/", b + "/"}));
}

TEST_F(OptionsTest, IntegerOptionsTakeWholeNumbersOnly) {
  ModelInstance model;
  // The level is not the option's number: -1 gives 3, 0 gives 1, and both 1 and 7 give 0. A
  // leading plus sign and blanks around the number are accepted. Parser and model each hold the
  // level, so both are checked.
  struct Case {
    std::string value;
    int32_t level;
  } presolve[] = {{"-1", 3}, {"0", 1}, {"1", 0}, {"+7", 0}, {" -1 ", 3}};
  for (const Case& c : presolve) {
    model.setOption("presolve", c.value);
    EXPECT_EQ(model.parser().presolveLevel(), c.level) << c.value;
    EXPECT_EQ(model.model().presolveLevel(), c.level) << c.value;
  }
  // Moves the setting away from its default of true, so that the check after the refusals can tell
  // a kept value from a reset one.
  model.setOption("solver_output", "0");
  // Puts the exception's type in front of its text, so one comparison checks both. An exception of
  // another type is not caught here and fails the test.
  const auto messageOf = [&](const std::string& key, const std::string& value) -> std::string {
    try {
      model.setOption(key, value);
    } catch (const std::invalid_argument& e) {
      return std::string("invalid_argument ") + e.what();
    } catch (const std::out_of_range& e) {
      return std::string("out_of_range ") + e.what();
    }
    return "accepted";
  };
  // The whole text has to be one decimal number: a fraction, an exponent, a hex prefix, inner
  // blanks or trailing letters refuse it, even where a leading part such as " -1" would parse.
  // 99999999999 is whole but above 2147483647, so it gets the other exception type. Messages name
  // the key as the caller spelled it, debuglevel or debug_level.
  const struct {
    std::string key, value, error;
  } refused[] = {
      {"presolve", "abc", "invalid_argument option presolve: \"abc\" is not a whole number"},
      {"presolve", "\"0\"", "invalid_argument option presolve: \"\"0\"\" is not a whole number"},
      {"solver_output", "", "invalid_argument option solver_output: \"\" is not a whole number"},
      {"debuglevel", "- 1", "invalid_argument option debuglevel: \"- 1\" is not a whole number"},
      {"presolve", " -1xyz", "invalid_argument option presolve: \" -1xyz\" is not a whole number"},
      {"presolve", "1.5", "invalid_argument option presolve: \"1.5\" is not a whole number"},
      {"presolve", "0.5", "invalid_argument option presolve: \"0.5\" is not a whole number"},
      {"presolve", "2e3", "invalid_argument option presolve: \"2e3\" is not a whole number"},
      {"presolve", "0x10", "invalid_argument option presolve: \"0x10\" is not a whole number"},
      {"debug_level", "2.5", "invalid_argument option debug_level: \"2.5\" is not a whole number"},
      {"solver_output", "1.0", "invalid_argument option solver_output: \"1.0\" is not a whole number"},
      {"debug_level", "99999999999",
       "out_of_range option debug_level: \"99999999999\" is not a whole number from "
       "-2147483648 to 2147483647"},
  };
  for (const auto& c : refused) EXPECT_EQ(messageOf(c.key, c.value), c.error) << c.value;
  // A refused value changes nothing.
  EXPECT_EQ(model.parser().presolveLevel(), 3);
  EXPECT_FALSE(model.solverOutput());
  EXPECT_EQ(model.parser().debugLevel(), 0);
  // In model text the value is a string; an out-of-range one keeps its message.
  model.eval("option presolve \"0\";");
  // The quotes belong to the model language here and are gone before the number is read, whereas
  // the "\"0\"" case above passes them as part of the value and is refused.
  EXPECT_EQ(model.parser().presolveLevel(), 1);
  // What setOption throws as std::out_of_range reaches the caller of eval as an IndexError with a
  // location.
  expectLocatedError([&] { model.eval("option presolve \"-99999999999\";"); },
                     ErrorKind::IndexError,
                     "option presolve: \"-99999999999\" is not a whole number from -2147483648 to "
                     "2147483647");
  model.setOption("solver_output", "0");
  EXPECT_FALSE(model.solverOutput());
  // The value is a switch, not a level: 2 turns the output on.
  model.setOption("solver_output", "2");
  EXPECT_TRUE(model.solverOutput());
  model.setOption("debuglevel", "0");
  EXPECT_EQ(model.parser().debugLevel(), 0);
}

TEST_F(OptionsTest, LocalPathChangesTheWorkingDirectory) {
  // The working directory belongs to the whole process, so the guard takes the current one before
  // the option changes it. Left changed, it would shift every relative path used later in the same
  // run.
  qarn_test::WorkingDirectoryGuard guard(fs::current_path());
  ModelInstance model;
  model.setOption("local_path", dir_.string());
  // The temporary directory may be reached through a symbolic link, while current_path() gives the
  // resolved path, so the expected side is resolved too.
  EXPECT_EQ(fs::current_path(), fs::canonical(dir_));
  expectError([&] { model.setOption("localpath", path("missing")); }, ErrorKind::RuntimeError,
              "cannot change current directory to " + path("missing"));
  EXPECT_EQ(fs::current_path(), fs::canonical(dir_));
}

TEST_F(OptionsTest, GetterRefusesOtherKeysWithoutNamingThem) {
  ModelInstance model;
  // presolve can be set but not read back. The getter's message leaves the key out, while the
  // setter's names it.
  expectError([&] { model.getOption("presolve"); }, ErrorKind::AttributeError,
              "unrecognized string parameter");
  expectError([&] { model.setOption("nosuch", "1"); }, ErrorKind::AttributeError,
              "unrecognized parameter nosuch");
}

}  // namespace
}  // namespace core
