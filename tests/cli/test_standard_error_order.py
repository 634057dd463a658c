"""Every warning and error a statement writes to standard error comes after
what the statements before it printed, when both streams go to one file or
one pipe, as `qarn -f run > log 2>&1` and `qarn -f run 2>&1 | cat` have it."""
import os
import subprocess

import pytest

from qarn_terminal import base_environment, qarn_binary
from waiting import hang_limit

FIRST_STATEMENT = 'print "before";\n'
PRINTED_FIRST = b"before\n"

TWO_OBJECTIVES = "var x >= 0; minimize z: x; minimize w: 2*x;\n"
# The probe stands in for cbc: it prints a line on each stream and hands back
# a solution that says infeasible and gives an iis value as a float.
PROBED_SOLVE = ("option solver cbc;\noption solver_path bin;\n"
                "var x >= 0 <= 1; var y >= 0 <= 1; minimize z: x; subto c: x + y >= 5;\n"
                "solve;")
CANNED_SOLUTION = "\nOptions\n3\n1\n1\n0\n1\n0\n2\n0\nobjno 0 200\nsuffix 5 1 4 0 0\niis\n0 1.5\n"

# case: the statements after the first print, and texts of what they write to
# standard error.
CASES = {
    "LP file with one of two objectives": (
        TWO_OBJECTIVES + "write lp;", ["Warning: the LP file holds one objective, z"]),
    "MPS file with one of two objectives": (
        TWO_OBJECTIVES + "write mps;", ["Warning: the MPS file holds one objective, z"]),
    "integer column without an integral value": (
        "var y integer; subto c: 0.2 <= y <= 0.8; minimize z: y;\nwrite mps;",
        ["Warning: var y has no integral value in [0.2, 0.8]"]),
    "integer column fixed to a fraction": (
        "var y integer; subto c: y == 0.5; minimize z: y;\nwrite lp;",
        ["Warning: var value is fixed to 0.5(non-integral)"]),
    "nonlinear objective left out of LP": (
        "var x; minimize z: x^3;\nwrite lp;", ["--- Warning 600: File format can only handle "
                                               "linear and quadratic objectives"]),
    "quadratic row left out of MPS": (
        "var x; subto c: x^2 <= 1; minimize z: x;\nwrite mps;",
        ["--- Warning 600: File format can only handle linear constraints"]),
    "NL file of an empty model": ("write nl;", ["Warning: Empty objective and constraint"]),
    "solver's own output, iis values and the solve result": (
        PROBED_SOLVE, ["probe error\n", "Warning: use 'float' as value of iis type",
                       "Warning: solve result infeasible (code 200)"]),
    "solve without a solver named": (
        "option solver_path bin;\noption solver_output 0;\n"
        "var x >= 0 <= 1; minimize z: x;\nsolve;",
        ["Warning: option 'solver' unspecified. use default 'palvion'"]),
    "solver path that does not exist": (
        "option solver_path bin:nowhere;", ["Warning: path nowhere does not exist"]),
    "unknown solver": ("option solver nosuch;", ["ValueError: unsupported solver nosuch"]),
    "command error": ("cd;", ["CommandError: must be: cd <path>"]),
    "model added to one that is not empty": (
        "var x;\nmodel other.qrn;", ["Warning: model is not empty"]),
    "statement error": ("print 1/0;", ["ZeroDivisionError"]),
    "syntax error": ("print (;", ["SyntaxError"]),
    "division of a list by zero": ("print [1, 2] / 0;", ["Error: Division by zero"]),
    "CSV cell that is no number": (
        'param : K : v = read_csv("d.csv", header=0, pattern="sn");',
        ["read_csv() warning: failed to recognize double: x"]),
    "CSV pattern letter": ('param : K : v = read_csv("d.csv", header=0, pattern="sx");',
                           ["Warning: cannot parse pattern:sx"]),
    "CSV encoding": ('param : K : v = read_csv("d.csv", header=0, encoding="latin1");',
                     ["Warning: not supported encoding: latin1"]),
    "CSV rows shorter than the columns named": (
        'param : K : v, w = read_csv("d.csv", header=0);',
        ["Warning: current row cols size is less than need: 2 < 3"]),
    "CSV columns fewer than the names": (
        'param : K : v, w = read_csv("d.csv", header=0, use_col="1");',
        ["read_csv() format error: unmatched dimension. At least 2 params"]),
    "CSV file missing": ('param : K : v = read_csv("nosuch.csv", header=0);',
                         ["IOReadError: nosuch.csv open failed",
                          "IOReadError: call read_csv function error"]),
    "Pyomo script": ("option pygen on;\nvar x;", ["# -*- coding: utf-8 -*-"]),
}


@pytest.fixture
def case_files(workdir):
    (workdir / "d.csv").write_text("k,v\na,x\nb,2\n")
    (workdir / "other.qrn").write_text("var y;\n")
    (workdir / "canned.sol").write_text(CANNED_SOLUTION)
    (workdir / "bin").mkdir()
    standin = os.environ["QARN_STANDIN_DIR"]
    os.symlink(os.path.join(standin, "solverprobe"), workdir / "bin" / "cbc")
    os.symlink(os.path.join(standin, "palvion"), workdir / "bin" / "palvion")
    env = base_environment(workdir.parent / "home")
    env["QARN_PROBE_SOLUTION"] = str(workdir / "canned.sol")
    return env


def run_script(workdir, env, **streams):
    return subprocess.run([qarn_binary(), "-f", "run.qrn"], cwd=workdir, env=env,
                          stdin=subprocess.DEVNULL, timeout=hang_limit(60), **streams)


@pytest.mark.parametrize("statements, messages", CASES.values(), ids=CASES.keys())
def test_standard_error_comes_after_the_output_before_it(workdir, case_files, statements,
                                                         messages):
    (workdir / "run.qrn").write_text(FIRST_STATEMENT + statements + "\n")
    apart = run_script(workdir, case_files, capture_output=True)
    assert apart.stdout.startswith(PRINTED_FIRST)
    for message in messages:
        assert message.encode() in apart.stderr, apart.stderr

    with open(workdir / "log.txt", "wb") as log:
        run_script(workdir, case_files, stdout=log, stderr=log)
    in_pipe = run_script(workdir, case_files, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    for together in ((workdir / "log.txt").read_bytes(), in_pipe.stdout):
        assert together.startswith(PRINTED_FIRST), together
        for message in messages:
            assert message.encode() in together
