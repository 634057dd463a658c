"""What a run of the qarn program says after a solve: real NL solvers on
models no point satisfies give their message and a warning, the run's status
stays 0; and a model last written as LP is solved from NL all the same."""
import os

import pytest

from qarn_terminal import base_environment

INFEASIBLE = """set I := {1..3};
param c{I} := 1: 2, 2: 3, 3: 4;
var x{I} >= 0 <= 10;
minimize cost: sum {i in I} c[i] * x[i];
subto lo: sum {i in I} x[i] >= 50;
"""

# No point within the bounds reaches the circle of radius 3.
INFEASIBLE_NONLINEAR = """var x >= 0 <= 1;
var y >= 0 <= 1;
minimize o: (x - 2)^2 + y;
subto c: x^2 + y^2 >= 9;
"""


def nl_solver(name):
    folder = os.environ.get("QARN_PEER_NL_SOLVERS")
    if not folder:
        pytest.skip(f"QARN_PEER_NL_SOLVERS is not set: no real {name} to run")
    return os.path.join(folder, name)


# cbc's presolve proves it infeasible and writes no values.
INFEASIBLE_MIP = """var n integer >= 0 <= 10; var m integer >= 0 <= 10;
minimize cost: n + m;
subto c1: 2*n + 2*m == 7;
"""


@pytest.mark.parametrize("solver, model, verdict, values", [
    ("cbc", INFEASIBLE, "infeasible (code 200): CBC 2.10.8 infeasible, objective 170", True),
    ("ipopt", INFEASIBLE_NONLINEAR,
     "infeasible (code 200): Ipopt 3.11.9: Converged to a locally infeasible point. Problem may be "
     "infeasible.", True),
    ("bonmin", INFEASIBLE, "infeasible (code 220): bonmin: Infeasible problem", False),
    ("cbc", INFEASIBLE_MIP,
     "infeasible (code 200): CBC 2.10.8 infeasible/unbounded by pre-processing", False),
])
def test_a_real_solver_on_an_infeasible_model(run_qarn, workdir, solver, model, verdict, values):
    (workdir / "m.qrn").write_text(model)
    result = run_qarn(["-m", "m.qrn", "-s", nl_solver(solver)])
    out, err = result.stdout.decode(), result.stderr.decode()
    # Whether or not the solver wrote values, the same verdict and status.
    assert result.returncode == 0
    assert err.startswith(f"Warning: solve result {verdict}"), err
    # The message is shown where the solver's output goes, before the solve
    # says it is done; an infeasible point stays loaded, and without one
    # there is nothing to list.
    message = verdict.split(": ", 1)[1]
    assert message in out.split("Completed.\n")[0]
    assert ("Completed." in out, "Primal Solution:" in out) == (values, values)


@pytest.mark.parametrize("written", ["lp", "flat"])
def test_the_loop_solves_a_model_last_written_as_lp_from_nl(run_qarn, workdir, written):
    (workdir / "m.qrn").write_text("var x >= 0; var y >= 0 <= 3;\n"
                                   "maximize z: x + 2*y; subto c: x + y <= 4;\n")
    script = (f"model m.qrn;\noption solver palvion;\n"
              f"option solver_path {os.environ['QARN_STANDIN_DIR']};\n"
              f"option solver_output 0;\nwrite {written};\nsolve;\ndisplay;\n")
    result = run_qarn(stdin=script.encode())
    assert result.stderr == b""
    assert result.stdout.endswith(b"Primal Solution:\nx = 1.000000000e+00\ny = 3.000000000e+00\n")
    assert (workdir / "m.nl").is_file()


# x alone, solved at 2; then two SOS sets sharing z1, which no NL file can hold.
UNWRITABLE_AFTER_A_SOLVE = """option solver cbc;
option solver_path bin;
option solver_output 0;
var x >= 0 <= 4;
maximize o: x;
solve;
print x;
var z1 >= 0 <= 1; var z2 >= 0 <= 1;
sos s1: type1: z1 + 2*z2; sos s2: type1: z1 + 3*z2;
solve;
print x;
print o.exitcode; print o.result; print o.message;
display;
print "end";
"""


@pytest.mark.parametrize("piped", [False, True], ids=["script", "piped"])
def test_the_loops_solve_of_a_model_that_cannot_be_written_forgets_the_last_answer(
        run_qarn, workdir, home, piped):
    (workdir / "bin").mkdir()
    os.symlink(os.path.join(os.environ["QARN_STANDIN_DIR"], "solverprobe"), workdir / "bin" / "cbc")
    (workdir / "canned.sol").write_text("optimal\n\nOptions\n3\n1\n1\n0\n0\n0\n1\n1\n2\nobjno 0 0\n")
    (workdir / "run.qrn").write_text(UNWRITABLE_AFTER_A_SOLVE)
    env = base_environment(home)
    env["QARN_PROBE_SOLUTION"] = str(workdir / "canned.sol")
    if piped:
        result = run_qarn(stdin=UNWRITABLE_AFTER_A_SOLVE.encode(), env=env)
    else:
        result = run_qarn(["-f", "run.qrn"], env=env)
    error = ("IOWriteError: cannot write SOS set 's2_1' as NL: variable 'z1' is already in SOS "
             "set 's1_1'")
    assert result.stdout.decode().endswith(
        f"2\nreal [lb, ub, val] = [0.000000, 4.000000, 0.000000]\n-1\nfailed\n{error}\nend\n")
    assert result.stderr.decode() == f"{error}\nCommandError: solution is not available\n"
