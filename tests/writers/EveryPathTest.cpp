// One model, one answer on every path: models stated in model text, written
// as LP and MPS files that cbc and glpsol solve, and as an NL file that the
// strict NL reader of the stand-in solver takes and `solve` hands to it (or,
// where QARN_PEER_NL_SOLVERS names their folder, the real NL solvers).
// Rows whose terms cancel, rows with an empty body, one-variable relations
// that meet or cross their variable's bounds, and indicator rows, which
// files without an indicator form write as big-M rows.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MpsLpPeers.h"
#include "NlTestSupport.h"
#include "TestSupport.h"
#include "algebra/Term.h"
#include "instance/ModelInstance.h"
#include "values/Exception.h"

using namespace core;
using namespace mpslp_test;

namespace {

class EveryPathTest : public ::testing::Test {
 protected:
  // Runs `text` in a fresh instance (model name m).
  void load(const std::string& text) {
    instance_ = std::make_unique<ModelInstance>(dir_ + "m");
    instance_->setOption("solver_path", QARN_STANDIN_DIR);
    instance_->setOption("solver", "palvion");
    instance_->eval(text);
  }

  // load, then writes the model in every format; answers what the writes
  // put on standard error.
  std::string writeAll(const std::string& text) {
    load(text);
    return qarn_test::captureStderr([&] {
      for (const char* format : {"lp", "mps", "nl"}) instance_->write("", format);
    });
  }

  std::string path(const std::string& format) const { return dir_ + "m." + format; }
  std::string text(const std::string& format) const { return readFile(path(format)); }

  // Every reader of the files in `formats` finds the optimum `objective`;
  // with `highs` HiGHS too, where its folder is known.
  void expectOptimum(double objective, std::initializer_list<const char*> formats = {"lp", "mps"},
                     bool highs = false) {
    for (const char* format : formats)
      for (Peer peer : highs ? everyReaderOf(path(format)) : readersOf(path(format))) {
        SCOPED_TRACE(std::string(format) + " in " + peerName(peer));
        const PeerAnswer answer = solveWith(peer, path(format));
        ASSERT_TRUE(answer.optimal) << answer.report;
        EXPECT_DOUBLE_EQ(answer.objective, objective);
      }
  }

  // The NL file, solved through `solve` by the stand-in; answers the
  // stand-in's report. The strict reader refuses a malformed file.
  std::string solveNl() {
    qarn_test::expectValidNl(text("nl"));
    instance_->setOption("solver_output", "1");
    return qarn_test::captureStdout([&] { instance_->solve(); });
  }

  // The NL file in the real NL solver `solver` where QARN_PEER_NL_SOLVERS
  // names their folder, after their strict reader nlcheck has taken it;
  // elsewhere in the stand-in. Answers what `solve` printed.
  std::string solveNlWith(const std::string& solver) {
    const char* peers = std::getenv("QARN_PEER_NL_SOLVERS");
    if (!peers || !*peers) {
      std::cout << "QARN_PEER_NL_SOLVERS is not set: the stand-in solves in place of " << solver
                << '\n';
      return solveNl();
    }
    const std::string folder = peers;
    std::string report;
    EXPECT_EQ(
        run(qarn_test::quoted(folder + "/nlcheck") + " " + qarn_test::quoted(path("nl")), report),
        0)
        << report;
    instance_->setOption("solver_path", folder);
    instance_->setOption("solver", solver);
    instance_->setOption("solver_output", "1");
    std::string failure;
    const std::string printed = qarn_test::captureStdout([&] {
      try {
        instance_->solve();
      } catch (const Exception& e) {
        failure = e.what();
      }
    });
    EXPECT_EQ(failure, "") << printed;
    return printed;
  }

  // The solve result code that the last solve read back: below 100 solved,
  // 200 to 299 infeasible.
  int32_t solveResult() const { return instance_->model().objectives().at("o")->exitCode(); }

  double value(const std::string& name) const {
    return instance_->model().variables().at(name)->value();
  }

  qarn_test::ScratchDir scratch_{"every-path"};
  std::string dir_ = withSlash(scratch_);
  std::unique_ptr<ModelInstance> instance_;
};

constexpr const char* kSquare =
    "var x >= 0 <= 1; var y >= 0 <= 1; maximize o: x + y; subto d: x + y <= 1;";

// Terms that cancel leave a relation without variables: it holds (nothing is
// added) or fails at its statement as 0*x >= 1 does. Every file is taken.
TEST_F(EveryPathTest, RowsWhoseTermsCancel) {
  writeAll(std::string(kSquare) + "param p := -1; subto c: x - x >= 0; subto e: x + p*x >= -1;");
  EXPECT_EQ(instance_->model().constraints().size(), 1u);
  expectOptimum(1);
  EXPECT_NE(solveNl().find("Optimal; objective 1"), std::string::npos);

  for (const char* row : {"x - x >= 1", "0*x >= 1"})
    qarn_test::expectLocatedError([&] { load(std::string(kSquare) + "subto c: " + row + ";"); },
                                  ErrorKind::BoundError,
                                  "empty LHS, constraint trivially violated");
}

// A row whose body is empty, as a cell of a relation between term matrices
// can be: one that 0 violates leaves every file infeasible, and NL has no J
// segment for either.
TEST_F(EveryPathTest, RowsWithAnEmptyBody) {
  writeAll("var w(2) >= 0 <= 1; maximize o: w[0] + w[1]; subto m: w - w >= [0; 1];");
  EXPECT_NE(text("lp").find(" m_2@@1:\n  +0 w@@0@@0 >= 1\n"), std::string::npos) << text("lp");
  EXPECT_EQ(text("lp").find("m_1"), std::string::npos) << text("lp");
  EXPECT_NE(text("mps").find(" G  m_2  "), std::string::npos) << text("mps");
  EXPECT_NE(text("mps").find("    RHS       m_2       1\n"), std::string::npos) << text("mps");
  EXPECT_EQ(text("nl").find("\nJ"), std::string::npos) << text("nl");
  expectInfeasible(path("lp"));
  expectInfeasible(path("mps"));
  EXPECT_NE(solveNl().find("palvionampl: Infeasible"), std::string::npos);

  writeAll("var w(2) >= 0 <= 1; maximize o: w[0] + w[1]; subto m: w - w >= [0; -1];");
  EXPECT_EQ(text("lp").find(" m_"), std::string::npos) << text("lp");
  expectOptimum(2);
  EXPECT_NE(solveNl().find("Optimal; objective 2"), std::string::npos);
}

// Presolve leaves bounds that cross by a rounding step alone (0.3 / 0.1 is
// 2.9999999999999996, one step below 3; 1.1e9 / 1.1 one below 1e9): they
// meet, with no warning, and every file fixes x where the model has it.
TEST_F(EveryPathTest, BoundsCrossedByRoundingMeet) {
  struct Case {
    const char* rows;
    double optimum;
    const char* fixedAt;  // as the files write it
  };
  const Case cases[] = {
      {"subto a: 0.1*x == 0.3; subto b: x >= 3;", 3, "3"},
      {"subto a: x == 3; subto b: 0.1*x <= 0.3;", 3, "3"},
      {"subto a: 1.1*x == 1100000000; subto b: x >= 1e9;", 1e9, "1000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(writeAll(std::string("var x >= 0 <= 2e9; minimize o: x;") + c.rows), "");
    const std::string fixedAt = c.fixedAt;
    EXPECT_NE(text("lp").find(" x@@0 = " + fixedAt + "\n"), std::string::npos) << text("lp");
    EXPECT_EQ(text("lp").find("_QARN_empty_integer_range"), std::string::npos) << text("lp");
    expectOptimum(c.optimum);
    EXPECT_NE(text("nl").find("b\t# bounds (on variables)\n4 " + fixedAt + "\n"), std::string::npos)
        << text("nl");
    solveNlWith("cbc");
    EXPECT_EQ(solveResult(), 0);
    EXPECT_EQ(value("x"), c.optimum);
  }
}

// A one-variable relation or range that would cross its variable's other
// bound stays a row: every file holds valid bounds and that row, and every
// reader finds the model infeasible, ipopt too (which refuses crossed
// bounds and then writes no solution).
TEST_F(EveryPathTest, RelationsThatWouldCrossABoundStayRows) {
  struct Case {
    const char* rows;
    const char* lpRow;
  };
  const Case cases[] = {
      {"subto a: x >= 6; subto b: x <= 4;", " b_1@@0:\n  + x@@0 <= 4\n"},
      {"subto a: x >= 6; subto b: 1 <= 2*x <= 8;", " b_1@@0R:\n  +2 x@@0 <= 8\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(writeAll(std::string("var x >= 0 <= 10; minimize o: x;") + c.rows), "");
    EXPECT_NE(text("lp").find(c.lpRow), std::string::npos) << text("lp");
    EXPECT_NE(text("lp").find(" 6 <= x@@0 <= 10\n"), std::string::npos) << text("lp");
    expectInfeasible(path("lp"));
    expectInfeasible(path("mps"));
    EXPECT_NE(text("nl").find("b\t# bounds (on variables)\n0 6 10\n"), std::string::npos)
        << text("nl");
    solveNlWith("ipopt");
    EXPECT_GE(solveResult(), 200);
    EXPECT_LT(solveResult(), 300);
  }
}

// a*x REL a*N with N whole, where (a*N)/a lies a rounding step beside N
// (below it for 1.1, above for 0.7 and 2.3): the bound, or the fixed value,
// is N at every size, and `!=` takes it as the whole number it is. The
// readers agree.
TEST_F(EveryPathTest, IntegerBoundsARoundingStepFromAWholeNumber) {
  struct Magnitude {
    const char* n;
    const char* below;  // a with a*n/a a step below n, and a*n
    const char* aNBelow;
    const char* above;
    const char* aNAbove;
  };
  const Magnitude magnitudes[] = {
      {"1000", "1.1", "1100", "0.7", "700"},
      {"30000000000", "1.1", "33000000000", "2.3", "69000000000"},
      {"7000000000000", "1.1", "7700000000000", "2.3", "16100000000000"},
      {"900000000000000", "1.1", "990000000000000", "2.3", "2070000000000000"},
  };
  const std::string declared = "var x integer >= 0 <= 1e15;";
  for (const Magnitude& m : magnitudes) {
    const std::string n = m.n;
    const double optimum = std::stod(n);
    for (auto [a, aN] : {std::pair{m.below, m.aNBelow}, std::pair{m.above, m.aNAbove}}) {
      const std::string row = std::string(a) + "*x REL " + aN + ";";
      struct Case {
        const char* relation;
        const char* objective;
        std::string lpBounds;
      };
      const Case cases[] = {
          {"<=", "maximize o: x;", " 0 <= x@@0 <= " + n + "\n"},
          {">=", "minimize o: x;", " " + n + " <= x@@0 <= 1e+15\n"},
          {"==", "minimize o: x;", " x@@0 = " + n + "\n"},
      };
      for (const Case& c : cases) {
        std::string model = declared + c.objective + "subto c: " + row;
        model.replace(model.find("REL"), 3, c.relation);
        SCOPED_TRACE(model);
        EXPECT_EQ(writeAll(model), "");
        EXPECT_NE(text("lp").find(c.lpBounds), std::string::npos) << text("lp");
        expectOptimum(optimum, {"lp", "mps"}, true);
      }
      // x may take n - 2 and n - 1 only: the row excludes n itself. (Above
      // 1e3 readers solve such big-M rows only to their tolerance.)
      const std::string unequal = "var x integer >= " + std::to_string(optimum - 2) + " <= " + n +
                                  "; maximize o: x; subto c: x != " + aN + "/" + a + ";";
      SCOPED_TRACE(unequal);
      EXPECT_EQ(writeAll(unequal), "");
      const std::string belowN = fmt::format(" + x@@0 <= {}\n", optimum - 1);
      EXPECT_NE(text("lp").find(belowN), std::string::npos) << text("lp");
      if (optimum < 1e4) expectOptimum(optimum - 1, {"lp", "mps"}, true);
    }
  }
}

// Integer bounds a half away from a whole number where four rounding steps
// exceed one half (at 6e14): rounded inward, never outward to the next whole
// number, so the first model keeps its optimum and the second has no
// solution. (The NL files are not solved: the solution reader refuses
// integer values beyond 32 bits.)
TEST_F(EveryPathTest, IntegerBoundsAHalfFromAWholeNumber) {
  struct Case {
    const char* row;
    bool feasible;
    const char* lpBounds;
  };
  const Case cases[] = {
      {"subto a: 2*x <= 1200000000000001;", true, " 0 <= x@@0 <= 600000000000000\n"},
      {"subto a: 2*x == 1200000000000001;", false, " 600000000000000 <= x@@0 <= 600000000000001\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    writeAll(std::string("var x integer >= 0 <= 1e15; maximize o: x;") + c.row);
    EXPECT_NE(text("lp").find(c.lpBounds), std::string::npos) << text("lp");
    if (c.feasible) {
      expectOptimum(6e14, {"lp", "mps"}, true);
      continue;
    }
    expectInfeasible(path("lp"), everyReaderOf(path("lp")));
    expectInfeasible(path("mps"), everyReaderOf(path("mps")));
  }

  // Bounds that a relation would leave crossed by one half do not meet at
  // a whole number outside them: the relation stays a row, as in
  // RelationsThatWouldCrossABoundStayRows. (At this size readers take the
  // row as met within their tolerance, so only the files are checked.)
  writeAll(
      "var x integer >= 0 <= 600000000000000; maximize o: x;"
      "subto a: 2*x >= 1200000000000001;");
  EXPECT_NE(text("lp").find(" a_1@@0:\n  +2 x@@0 >= "), std::string::npos) << text("lp");
  EXPECT_NE(text("lp").find(" 0 <= x@@0 <= 600000000000000\n"), std::string::npos) << text("lp");
  EXPECT_NE(text("nl").find("b\t# bounds (on variables)\n0 0 600000000000000\n"), std::string::npos)
      << text("nl");
}

// Powers, quotients and products of sums stand in the model as variables
// defined by a term, which LP and MPS files cannot hold: such a variable
// gets no column and no bound, its coefficients are left out with warning
// 600, and a row of nothing else (d, g) is left out whole, where a body of
// 0 would make d infeasible. Every reader then solves the linear rest:
// minimize -2x subject to x <= 4 (from c).
TEST_F(EveryPathTest, PartsDefinedByATermAreLeftOutOfLpAndMps) {
  const std::string warnings = writeAll(
      "var x >= -10 <= 10; var y >= 0 <= 5; minimize o: x^2 - 2*x;"
      "subto c: x^2 + x <= 4; subto d: x^2 >= 4; subto g: 1 <= x^3 <= 2;"
      "subto e: (x+1)*(y+1) + y/(x+20) - y >= -100;");
  for (const char* format : {"LP", "MPS"})
    for (const char* row : {"d_1 with degree 1", "g_1 with degree 1", "e_1 with degree 2"})
      EXPECT_NE(warnings.find(fmt::format("can only handle linear {}constraints\n"
                                          "                 Constraint {} ignored",
                                          format == std::string("LP") ? "and quadratic " : "",
                                          row)),
                std::string::npos)
          << format << " " << row << "\n"
          << warnings;
  EXPECT_EQ(text("mps").find("@@_r"), std::string::npos) << text("mps");
  EXPECT_EQ(text("mps").find(" d_1 "), std::string::npos) << text("mps");
  for (const char* row : {" d_1@@", " g_1@@"})
    EXPECT_EQ(text("lp").find(row), std::string::npos) << text("lp");
  expectOptimum(-8, {"lp", "mps"}, true);
}

// Quadratic entries of a defined variable (products of sums, quotients, a
// variable times a power) go on comment lines outside any bracket: a row or
// objective without a product of two columns gets none, since glpsol
// refuses "[" and cbc reads "[" and "]" as two columns of its own. Every
// reader then finds the optimum of the linear rest, x + y >= 3.
TEST_F(EveryPathTest, LeftOutQuadraticEntriesLeaveNoBracket) {
  const std::string bounds = "var x >= 0 <= 10; var y >= 0 <= 10;";
  const std::string atLeast3 = "subto c: x + y >= 3;";
  struct Case {
    std::string model;
    double optimum;
  };
  const Case cases[] = {
      {"minimize o: x + y; subto c: x + y + (x + 1)*(y + 1) >= 3;"
       "subto d: x + y + x/(y + 1) >= 1; subto e: x + y + y*x^2 >= 2;",
       3},
      {"minimize o: x + y + (x + 1)*(y + 1);" + atLeast3, 3},
      {"maximize o: -x - y - y*x^2;" + atLeast3, -3},
      // Nothing of the objective is left: its body is "+0" times a column.
      {"minimize o: (x + 1)*(y + 1);" + atLeast3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    writeAll(bounds + c.model);
    EXPECT_EQ(text("lp").find('['), std::string::npos) << text("lp");
    expectOptimum(c.optimum, {"lp"}, true);
  }

  // Next to products of two columns, the bracket holds those alone and the
  // left-out entries stand on comment lines before it.
  writeAll(bounds + "minimize o: x + y + x*x + (x + 1)*(y + 1);" + atLeast3 +
           "subto q: x + y*x^2 + x*y <= 100;");
  EXPECT_NE(text("lp").find(" o:\n  + y@@1 + x@@0\n\\ +1 * ( + x@@0 +1) * ( + y@@1 +1)\n"
                            "  + [ +2 x@@0 ^ 2 ] / 2\n"),
            std::string::npos)
      << text("lp");
  EXPECT_NE(text("lp").find(" q_1@@1:\n  + x@@0\n\\ +1 * y@@1 * (pow(x@@0, 2) )\n"
                            "  + [ + x@@0 * y@@1 ]\n <= 100\n"),
            std::string::npos)
      << text("lp");
}

// A control character in a name (here 0x01 in a set member) becomes '_' in
// both files, as blanks do in MPS names: glpsol refuses it in an MPS name.
TEST_F(EveryPathTest, ControlCharactersInNames) {
  writeAll(
      "set S := {\"a\x01" "b\", \"ok\"}; param cost[S] := \"a\x01" "b\": 1, \"ok\": 2;"
      "var x[S] >= 3; minimize o: sum {s in S} cost[s]*x[s];");
  EXPECT_NE(text("mps").find(" x@@[a_b] "), std::string::npos) << text("mps");
  for (const char* format : {"lp", "mps"})
    EXPECT_EQ(text(format).find('\x01'), std::string::npos) << text(format);
  expectOptimum(9, {"lp", "mps"}, true);
}

// Several objectives: LP and MPS files hold the one a solve optimises, the
// first declared (o2, though o1 comes first by name), and say which they
// leave out; every reader and the solve find its optimum.
TEST_F(EveryPathTest, FilesHoldTheObjectiveTheSolveOptimises) {
  const std::string warnings = writeAll(
      "var x >= 0 <= 4; var y >= 0 <= 3; subto c: x + y >= 2;"
      "minimize o2: x - y; minimize o1: x + y; maximize o3: y;");
  EXPECT_EQ(warnings,
            "Warning: the LP file holds one objective, o2, the one a solve optimises; left out: "
            "o1, o3.\n"
            "Warning: the MPS file holds one objective, o2, the one a solve optimises; left out: "
            "o1, o3.\n");
  EXPECT_NE(text("lp").find("Minimize\n o2:\n  - y@@1 + x@@0\n\nSubject to\n"), std::string::npos)
      << text("lp");
  EXPECT_EQ(text("lp").find("o1"), std::string::npos) << text("lp");
  expectOptimum(-3, {"lp", "mps"}, true);
  solveNlWith("cbc");
  EXPECT_EQ(value("x"), 0);
  EXPECT_EQ(value("y"), 3);
}

// Bounds a host sets across each other: LP and MPS write them swapped with
// the row no point meets; the NL file keeps the upper bound and states the
// lower one as a row past the model's own, which solvers take and the
// solution reader passes over. Every reader finds the model infeasible.
TEST_F(EveryPathTest, BoundsAHostSetsAcross) {
  load("var x >= 0 <= 10; var y >= 0 <= 1; minimize o: x + y; subto c: x + y >= 1;");
  Var& x = *instance_->model().variables().at("x");
  x.tightenLowerBound(Bound::finite(6), true);
  x.tightenUpperBound(Bound::finite(4), true);
  const std::string warning =
      "Warning: var x has a lower bound 6 above its upper bound 4; the model written is "
      "infeasible.\n";
  EXPECT_EQ(qarn_test::captureStderr([&] {
              for (const char* format : {"lp", "mps", "nl"}) instance_->write("", format);
            }),
            warning + warning + warning);
  expectInfeasible(path("lp"));
  expectInfeasible(path("mps"));
  EXPECT_NE(text("nl").find(" 2 2 1 0 0 0\t# vars, constraints"), std::string::npos) << text("nl");
  EXPECT_NE(text("nl").find("b\t# bounds (on variables)\n1 4\n"), std::string::npos) << text("nl");
  EXPECT_NE(text("nl").find("r\t# ranges (rhs's)\n2 1\n2 6\n"), std::string::npos) << text("nl");
  qarn_test::captureStderr([&] { solveNlWith("ipopt"); });
  EXPECT_GE(solveResult(), 200);
  EXPECT_LT(solveResult(), 300);
}

// The LP file states the indicator rows (which Debian's cbc misreads and
// glpsol refuses); MPS and NL write the big-M rows the statement makes
// without ", indicator", each in its row's place.
TEST_F(EveryPathTest, IndicatorRowsAsBigMRows) {
  writeAll(
      "var x integer >= -3 <= 5; var y integer >= -3 <= 5; maximize o: x + y;"
      "subto c1: if x >= 5 then y <= -2 else y >= 4 end, indicator;");
  EXPECT_NE(text("lp").find(" @@c1_1_re_4@@6 = 1 ->  + y@@1 <= -2\n"), std::string::npos);
  EXPECT_NE(text("lp").find(" @@c1_1_re_4@@6 = 0 ->  + y@@1 >= 4\n"), std::string::npos);
  // y + 7 re <= 5 (then) and y + 7 re >= 4 (else), as without ", indicator".
  EXPECT_NE(text("mps").find("    @@c1_1_re_4  c1_1_f    7\n    @@c1_1_re_4  c1_1_t    7\n"),
            std::string::npos)
      << text("mps");
  EXPECT_NE(text("mps").find("    RHS       c1_1_t    5\n"), std::string::npos) << text("mps");
  for (Peer peer : readersOf(path("mps"))) {
    const PeerAnswer answer = solveWith(peer, path("mps"));
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_DOUBLE_EQ(answer.objective, 9);
    EXPECT_DOUBLE_EQ(answer.values.at("x"), 4);
    EXPECT_DOUBLE_EQ(answer.values.at("y"), 5);
  }
  EXPECT_NE(solveNl().find("Optimal; objective 9"), std::string::npos);
  EXPECT_EQ(value("x"), 4);
  EXPECT_EQ(value("y"), 5);

  // An equality stands as its two inequalities, in the LP file too.
  writeAll(
      "var x integer >= -3 <= 5; var y integer >= -3 <= 5; minimize o: -x - y;"
      "subto c1: if x >= 5 then y = 2 else y = -1 end, indicator;");
  for (const char* row : {"c1_1_t_r", "c1_1_t_l", "c1_1_f_r", "c1_1_f_l"})
    EXPECT_TRUE(instance_->model().getCons(row)->indicatorVar()) << row;
  expectOptimum(-7, {"mps"});
  EXPECT_NE(solveNl().find("Optimal; objective -7"), std::string::npos);
  EXPECT_EQ(value("x"), 5);
  EXPECT_EQ(value("y"), 2);
}

// An indicator variable that is also in its row's body, which model text
// cannot state: the big-M row b + y + 2 b <= 5 holds b once, as 3 b. (The
// store keeps b in the body only without simplification, which would merge
// it into the indicator's monomial.)
TEST_F(EveryPathTest, IndicatorVariableInItsOwnRow) {
  load("var b binary; var y >= 0 <= 4; maximize o: y + 3*b;");
  FlatModel& model = instance_->model();
  model.setPresolveLevel(3);
  const VarPtr b = model.variables().at("b");
  const VarPtr y = model.variables().at("y");
  const TermPtr row = Term::makeIndicator(qarn_test::linearTerm({{1, b}}),
                                          qarn_test::linearTerm({{1, b}, {1, y}}), true);
  model.addConstraint(nullptr, "c", kUpperOnly, 0, row, 0, 3);
  for (const char* format : {"mps", "nl"}) instance_->write("", format);
  EXPECT_NE(text("mps").find("    b         c         3\n"), std::string::npos) << text("mps");
  EXPECT_NE(text("nl").find("J0 2\n0 1\n1 3\n"), std::string::npos) << text("nl");
  expectOptimum(5, {"mps"});
  EXPECT_NE(solveNl().find("Optimal; objective 5"), std::string::npos);
  EXPECT_EQ(value("y"), 2);
}

// Without bounds on its terms an indicator row has no big-M form: the LP
// file is written, MPS and NL are refused naming the row.
TEST_F(EveryPathTest, IndicatorRowsWithUnboundedTerms) {
  load("var x integer >= 0 <= 5; var v >= 0; minimize o: v;"
       "subto c: if x >= 5 then v <= 3 end, indicator;");
  instance_->write("", "lp");
  for (const char* format : {"MPS", "NL"}) {
    std::string word = format;
    for (char& ch : word) ch = static_cast<char>(std::tolower(ch));
    qarn_test::expectError([&] { instance_->write("", word); }, ErrorKind::IOWriteError,
                           std::string("cannot write indicator row 'c_1_t' as ") + format +
                               ": its terms are not bounded");
  }
}

// norm1 is the sum of the absolute values and norm2 the square root of the
// sum of the squares, over variables too: the optimum of the disk model lies
// on the unit circle. LP and MPS files cannot state the norms and leave them
// out, saying so; through NL ipopt finds the optimum from start values off
// zero (where the square root has no derivative).
TEST_F(EveryPathTest, NormsOverVariablesThroughNl) {
  const std::string warnings = writeAll(
      "var x >= -2 <= 2 := 0.5; var y >= -2 <= 2 := 0.5;"
      "minimize o: norm1([x - 1, y + 2]); subto disk: norm2([x, y]) <= 1;");
  EXPECT_NE(warnings.find("Objective o with degree 1 ignored"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("Constraint disk_1 with degree 1 ignored"), std::string::npos)
      << warnings;
  for (const char* format : {"lp", "mps"})
    EXPECT_EQ(text(format).find("disk"), std::string::npos) << text(format);
  // The objective: |x - 1| + |y + 2| as two absolute values; the row: the
  // square root of x^2 + y^2.
  EXPECT_NE(text("nl").find("O0 0\no0\no15\no0\nn2\nv1\no15\no0\nn-1\nv0\n"),
            std::string::npos)
      << text("nl");
  EXPECT_NE(text("nl").find("C0\no39\no0\no5\nv0\nn2\no5\nv1\nn2\n"), std::string::npos)
      << text("nl");
  if (!std::getenv("QARN_PEER_NL_SOLVERS")) {
    std::cout << "QARN_PEER_NL_SOLVERS is not set: the disk model is not solved (the stand-in "
                 "takes linear models only)\n";
    return;
  }
  solveNlWith("ipopt");
  EXPECT_EQ(solveResult(), 0);
  EXPECT_NEAR(value("x"), std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(value("y"), -std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(instance_->model().objectives().at("o")->value(), 3 - std::sqrt(2.0), 1e-6);
}

}  // namespace
