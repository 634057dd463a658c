"""What a solve reports through the module: the objective's exitcode, message
and result, the warning of a solve that found no solution, a model last
written as LP solved from NL all the same, and a folder in the way of the
model or solution file refused."""
import os
import re

import pytest

import qarnpy as qp
from conftest import use_standin

# The canned solution's values, 30 for both columns, lie above the bounds.
MODEL = "var x >= 0 <= 10; var y >= 0 <= 10; minimize z: x + y; subto c: x + y >= 50;"
VALUES = "\nOptions\n3\n1\n1\n0\n1\n1\n2\n2\n0\n30\n30\n"


@pytest.fixture
def probed(workdir, standin_dir, monkeypatch):
    """The model solved by a probe in place of cbc: solve(solution) hands
    back the canned solution file text."""
    (workdir / "bin").mkdir()
    os.symlink(os.path.join(standin_dir, "solverprobe"), workdir / "bin" / "cbc")
    model = qp.QARN()
    model.setOption(qp.StrOption.MODEL_NAME, str(workdir / "m"))
    model.setOption(qp.StrOption.SOLVER_PATH, str(workdir / "bin"))
    model.setOption(qp.StrOption.SOLVER, "cbc")
    model.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
    model.eval(MODEL)

    def solve(solution):
        (workdir / "canned.sol").write_text(solution)
        monkeypatch.setenv("QARN_PROBE_SOLUTION", str(workdir / "canned.sol"))
        model.solve()

    return model, solve


@pytest.mark.parametrize("head, objno, code, result, message", [
    ("CBC 2.10.8 optimal, objective 20\n", "objno 0 0\n", 0, "solved",
     "CBC 2.10.8 optimal, objective 20"),
    ("CBC 2.10.8 infeasible, objective 60\n", "objno 0 200\n", 200, "infeasible",
     "CBC 2.10.8 infeasible, objective 60"),
    ("CBC 2.10.8 unbounded\n", "objno 0 300\n", 300, "unbounded", "CBC 2.10.8 unbounded"),
    ("\nfirst\n\nsecond\n", "", -1, "unknown", "first\n\nsecond"),
], ids=["optimal", "infeasible", "unbounded", "no-objno"])
def test_the_objective_tells_the_solve_result(probed, capfd, head, objno, code, result, message):
    model, solve = probed
    cost = model.getObjective("z")
    assert (cost.exitcode, cost.message, cost.result) == (-1, "", "unsolved")
    capfd.readouterr()
    solve(head + VALUES + objno)
    out, err = capfd.readouterr()
    assert out == ""
    assert err == (f"Warning: solve result {result} (code {code}): {message}\n" if code >= 200 else "")
    assert (cost.exitcode, cost.message, cost.result) == (code, message, result)
    model.eval("print z.exitcode; print z.result;")
    assert capfd.readouterr().out == f"{code}\n{result}\n"
    assert model.getVariable("x").value == 30


def test_a_model_written_as_lp_is_solved_from_nl(workdir, standin_dir):
    model = qp.QARN()
    use_standin(model, standin_dir, workdir / "m")
    model.eval("var x >= 0; var y >= 0 <= 3; maximize z: x + 2*y; subto c: x + y <= 4;")
    model.write(str(workdir), "lp")
    model.solve()
    assert (model.getVariable("x").value, model.getVariable("y").value) == (1, 3)
    assert model.getObjective("z").result == "solved"


NO_VALUES = "\nOptions\n3\n1\n1\n0\n1\n0\n2\n0\n"


@pytest.mark.parametrize("head, objno, code, result, error", [
    ("bonmin: Infeasible problem\n", "objno 0 220\n", 220, "infeasible", None),
    ("bonmin: Unbounded\n", "objno 0 300\n", 300, "unbounded", None),
    ("Maximum Number of Iterations Exceeded.\n", "objno 0 400\n", 400, "limit", None),
    ("", "objno 0 0\n", 0, "failed", "Warning: solution is not available"),
    ("odd\n", "", -1, "failed", "Warning: solution is not available"),
], ids=["infeasible", "unbounded", "limit", "solved-without-values", "no-objno"])
def test_a_verdict_without_values_is_told(probed, capfd, head, objno, code, result, error):
    model, solve = probed
    solve("optimal\n" + VALUES + "objno 0 0\n")
    assert model.getVariable("x").value == 30
    capfd.readouterr()
    if error:
        with pytest.raises(RuntimeError, match=error):
            solve(head + NO_VALUES + objno)
    else:
        solve(head + NO_VALUES + objno)
    message = head.rstrip("\n")
    assert capfd.readouterr().err == (
        f"Warning: solve result {result} (code {code}): {message}\n" if code >= 200 else "")
    cost = model.getObjective("z")
    assert (cost.exitcode, cost.message, cost.result) == (code, message, result)
    # No value of the solve before passes for this one's.
    assert model.getVariable("x").value == 0


@pytest.mark.parametrize("head, value, objno, code, result, shown", [
    ("Iterates diverging\n", "2.8e22", "objno 0 300\n", 300, "unbounded", r"2.8e\+22"),
    ("optimal\n", "1e10", "objno 0 0\n", 0, "failed", "10000000000"),
], ids=["unbounded", "said-solved"])
def test_integer_values_beyond_the_range_load_none(probed, capfd, head, value, objno, code,
                                                  result, shown):
    """The verdict comes first, then the error; without a value loaded a code
    below 200 is no solution, and the code stays."""
    model, solve = probed
    model.eval("var n integer >= 0;")
    values = "\nOptions\n3\n1\n1\n0\n1\n1\n3\n3\n0\n1\n2\n"
    solve("optimal\n" + values + "7\nobjno 0 0\n")
    assert model.getVariable("n").value == 7
    capfd.readouterr()
    with pytest.raises(RuntimeError, match=f"OverflowError: number exceed: the value {shown} of "
                                           "integer variable 'n'"):
        solve(head + values + value + "\n" + objno)
    message = head.rstrip("\n")
    assert capfd.readouterr().err == (
        f"Warning: solve result {result} (code {code}): {message}\n" if code >= 200 else "")
    cost = model.getObjective("z")
    assert (cost.exitcode, cost.result, cost.message) == (code, result, message)
    assert (model.getVariable("n").value, model.getVariable("x").value) == (0, 0)


@pytest.mark.parametrize("setting, solution, error", [
    (("QARN_PROBE_SIGNAL", "11"), VALUES, "terminated by signal 11"),
    (("QARN_PROBE_EXIT", "3"), VALUES, "exited with status 3"),
    (None, "\nOptions\n3\n1\nx\n", "an option value is not an integer"),
], ids=["crash", "non-zero-exit", "malformed-file"])
def test_a_failed_solve_after_a_good_one_says_so(probed, monkeypatch, setting, solution, error):
    model, solve = probed
    solve("optimal\n" + VALUES + "objno 0 0\n")
    if setting:
        monkeypatch.setenv(*setting)
    with pytest.raises(RuntimeError, match=error) as raised:
        solve(solution)
    cost = model.getObjective("z")
    assert (cost.exitcode, cost.result, cost.message) == (-1, "failed", str(raised.value))
    assert model.getVariable("x").value == 0


def test_a_message_that_is_no_utf8_reads_with_replacement_characters(probed, workdir, monkeypatch):
    model, _ = probed
    (workdir / "canned.sol").write_bytes(b"caf\xe9 infeasible\n" + VALUES.encode() + b"objno 0 200\n")
    monkeypatch.setenv("QARN_PROBE_SOLUTION", str(workdir / "canned.sol"))
    model.solve()
    assert model.getObjective("z").message == "caf\ufffd infeasible"


IIS = ("infeasible\n" + NO_VALUES + "objno 0 200\n"
       "suffix 0 1 4 0 0\niis\n0 1\nsuffix 1 1 4 0 0\niis\n0 1\n")


def solve_with(monkeypatch, solve, setting, solution):
    """Solves with the probe told `setting`, a failure it makes expected; without
    a setting, a plain solve."""
    if setting is None:
        solve(solution)
        return
    monkeypatch.setenv(*setting)
    with pytest.raises(RuntimeError):
        solve(solution)


@pytest.mark.parametrize("setting, solution", [
    (None, "optimal\n" + VALUES + "objno 0 0\n"),
    (("QARN_PROBE_SIGNAL", "11"), VALUES),
], ids=["values", "crash"])
def test_iis_marks_go_with_the_next_solve(probed, capfd, monkeypatch, setting, solution):
    model, solve = probed
    solve(IIS)
    capfd.readouterr()
    model.eval("print x.iis; print y.iis; print c.iis;")
    assert capfd.readouterr().out == "1\n0\n1\n"
    solve_with(monkeypatch, solve, setting, solution)
    model.eval("print x.iis; print y.iis; print c.iis;")
    assert capfd.readouterr().out == "0\n0\n0\n"


@pytest.mark.parametrize("after_values", [False, True], ids=["first-solve", "after-values"])
@pytest.mark.parametrize("setting, solution", [
    (("QARN_PROBE_SIGNAL", "11"), VALUES),
    (None, "infeasible\n" + NO_VALUES + "objno 0 200\n"),
], ids=["crash", "verdict-without-values"])
def test_a_value_the_host_set_goes_with_the_next_solve(probed, monkeypatch, after_values,
                                                       setting, solution):
    """Every solve sets each value to 0 first, whether or not one before it
    loaded values."""
    model, solve = probed
    if after_values:
        solve("optimal\n" + VALUES + "objno 0 0\n")
    x = model.getVariable("x")
    assert x.setValue(7).value == 7
    solve_with(monkeypatch, solve, setting, solution)
    assert x.value == 0


@pytest.mark.parametrize("extension", ["nl", "sol"])
def test_a_solve_refuses_an_empty_folder_named_like_its_file(workdir, standin_dir, extension):
    model = qp.QARN()
    use_standin(model, standin_dir, "m")
    model.eval("var x >= 0 <= 10; maximize z: x;")
    (workdir / f"m.{extension}").mkdir()
    error = f"IOWriteError: open file error: m.{extension}: Is a directory"
    with pytest.raises(RuntimeError, match=f"^{re.escape(error)}$"):
        model.solve()
    assert (workdir / f"m.{extension}").is_dir()
    assert model.getObjective("z").result == "failed"
