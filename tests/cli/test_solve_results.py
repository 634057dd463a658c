"""What a run of the qarn program says after a solve: real NL solvers on
models no point satisfies give their message and a warning, the run's status
stays 0; and a model last written as LP is solved from NL all the same."""
import os

import pytest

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


@pytest.mark.parametrize("solver, model, message", [
    ("cbc", INFEASIBLE, "CBC 2.10.8 infeasible, objective 170"),
    ("ipopt", INFEASIBLE_NONLINEAR,
     "Ipopt 3.11.9: Converged to a locally infeasible point. Problem may be infeasible."),
])
def test_a_real_solver_on_an_infeasible_model(run_qarn, workdir, solver, model, message):
    (workdir / "m.qrn").write_text(model)
    result = run_qarn(["-m", "m.qrn", "-s", nl_solver(solver)])
    out, err = result.stdout.decode(), result.stderr.decode()
    assert result.returncode == 0
    assert err.startswith(f"Warning: solve result infeasible (code 200): {message}"), err
    # The message is shown where the solver's output goes, before the solve
    # says it is done; the infeasible point stays loaded.
    assert message in out.split("Completed.\n")[0]
    assert "Primal Solution:" in out


# cbc's presolve proves it infeasible and writes no values.
INFEASIBLE_MIP = """var n integer >= 0 <= 10; var m integer >= 0 <= 10;
minimize cost: n + m;
subto c1: 2*n + 2*m == 7;
"""


@pytest.mark.parametrize("solver, model, verdict", [
    ("bonmin", INFEASIBLE, "infeasible (code 220): bonmin: Infeasible problem"),
    ("cbc", INFEASIBLE_MIP,
     "infeasible (code 200): CBC 2.10.8 infeasible/unbounded by pre-processing"),
])
def test_a_real_solvers_verdict_without_values(run_qarn, workdir, solver, model, verdict):
    (workdir / "m.qrn").write_text(model)
    result = run_qarn(["-m", "m.qrn", "-s", nl_solver(solver)])
    out, err = result.stdout.decode(), result.stderr.decode()
    assert result.returncode == 0
    assert err == f"Warning: solve result {verdict}\n"
    message = verdict.split(": ", 1)[1]
    assert message in out
    assert "Completed." not in out and "Primal Solution:" not in out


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
