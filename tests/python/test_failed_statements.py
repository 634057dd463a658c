"""A statement that fails, or that Ctrl-C stops, leaves nothing of itself in
the model: after it and its corrected twin, the written files and the answer
of a solve are those of a model where only the twin ran. A host that catches
the error and goes on meets the model its statements describe."""
import os
import threading

import pytest

import qarnpy as qp
from conftest import use_standin
from process_state import worked_for
from signal_when import signal_when

SETUP = ("param p{i in 1..5} := if i == 3 then 0 else 1 end;"
         "var y >= 0 <= 100; var z >= 0 <= 100; minimize o: y + z;")
# Statements that fail at their third member, each with its corrected twin.
FAILING = {
    "rows": ("subto e{i in 1..5}: y + z <= 50 / p[i];", "subto e{i in 1..5}: y + z >= i;"),
    "bounds": ("subto d{i in 1..5}: y >= 10 / p[i];", "subto d{i in 1..5}: y >= i;"),
    "variables": ("var x{i in 1..5} >= 1 / p[i];", "var x{i in 1..5} >= i; subto c: y >= x[2];"),
    "scalar parameter": ("param s := sum {i in 1..5} 1 / p[i];", "param s := 5; subto c: y >= s;"),
}
# Statements far longer than the test waits, each with its corrected twin.
LONG = {
    "rows": ("subto e{i in 1..100000000}: y + z >= i;", "subto e: y + z >= 2;"),
    "bounds": ("subto d{i in 1..100000000}: y >= i;", "subto d: y >= 2;"),
    "variables": ("var x{1..100000000} >= 0 <= 7;", "var x{1..2} >= 3 <= 4; subto c: y >= x[2];"),
    "scalar parameter": ("param s := sum {i in 1..100000000} i;", "param s := 3; subto c: y >= s;"),
}


def new_model(folder, standin_dir):
    folder.mkdir()
    model = qp.QARN("m")
    use_standin(model, standin_dir, folder / "m")
    model.eval(SETUP)
    return model


def files_and_answer(model, folder):
    """The LP, MPS and NL files the model writes, and the values a solve gives."""
    for kind in ("lp", "mps", "nl"):
        model.write(str(folder), kind)
    files = {name: (folder / name).read_bytes() for name in sorted(os.listdir(folder))}
    model.solve()
    return files, {v.name: v.value for v in model.getVariables()}


@pytest.mark.parametrize("case", FAILING)
def test_a_failed_statement_leaves_nothing(workdir, standin_dir, case):
    failing, twin = FAILING[case]
    failed = new_model(workdir / "failed", standin_dir)
    with pytest.raises(RuntimeError, match="ZeroDivisionError"):
        failed.eval(failing)
    failed.eval(twin)
    only = new_model(workdir / "twin", standin_dir)
    only.eval(twin)
    assert files_and_answer(failed, workdir / "failed") == files_and_answer(only, workdir / "twin")


@pytest.mark.parametrize("case", LONG)
def test_a_statement_stopped_by_ctrl_c_leaves_nothing(workdir, standin_dir, case):
    statement, twin = LONG[case]
    stopped = new_model(workdir / "stopped", standin_dir)
    sender = signal_when(worked_for(0.3, os.getpid(), threading.get_native_id()))
    try:
        with pytest.raises(KeyboardInterrupt):
            stopped.eval(statement)
    finally:
        sender.cancel()
    assert [v.name for v in stopped.getVariables()] == ["y", "z"]
    assert stopped.getConstraints() == []
    stopped.eval(twin)
    only = new_model(workdir / "twin", standin_dir)
    only.eval(twin)
    assert files_and_answer(stopped, workdir / "stopped") == files_and_answer(only, workdir / "twin")
