"""The status of a batch run (-f, -m, piped input): every statement runs, and
the run ends with status 1 when a statement or a solve failed. A session at
a terminal keeps status 0 (test_terminal_session.py)."""
import os
import subprocess

import pytest

from qarn_terminal import base_environment, qarn_binary
from waiting import hang_limit

MODEL = "var x >= 0;\nminimize z: x;\nsubto c: x >= 1;\n"


def failing_solver(workdir):
    """A folder whose solver exits with status 3."""
    folder = workdir / "failing"
    folder.mkdir()
    program = folder / "palvionampl"
    program.write_text("#!/bin/sh\nexit 3\n")
    program.chmod(0o755)
    return str(folder)


def standin_solver(workdir):
    return os.environ["QARN_STANDIN_DIR"]


CASES = {
    "all_good": (MODEL, standin_solver, 0),
    "a_failed_statement": (MODEL + "print 1/0;\n", standin_solver, 1),
    "a_failed_solve": (MODEL, failing_solver, 1),
}


@pytest.mark.parametrize("model, solver, status", CASES.values(), ids=CASES.keys())
@pytest.mark.parametrize("route", ["script", "stdin", "model"])
def test_a_batch_run_reports_failures_in_its_status(run_qarn, workdir, route, model, solver,
                                                    status):
    folder = solver(workdir)
    if route == "model":
        (workdir / "m.qrn").write_text(model)
        result = run_qarn(["-m", "m.qrn", "-s", f"{folder}/palvion"])
    else:
        text = (model + f"option solver_path {folder};\noption solver palvion;\n"
                "option solver_output 0;\nsolve;\nprint 7;\n")
        if route == "script":
            (workdir / "s.run").write_text(text)
            result = run_qarn(["-f", "s.run"])
        else:
            result = run_qarn(stdin=text.encode())
        # The statement after a failure still runs.
        assert result.stdout.endswith(b"7\n")
    assert result.returncode == status, result.stderr.decode()
    assert (result.stderr == b"") == (status == 0)


@pytest.mark.parametrize("route", ["script", "stdin", "model"])
def test_a_batch_run_whose_output_is_lost_fails(workdir, home, route):
    """Standard output on a full device: the run says so and ends with status 1."""
    text = (MODEL + f"option solver_path {standin_solver(workdir)};\noption solver palvion;\n"
            "option solver_output 0;\nsolve;\ndisplay;\nprint 7;\n")
    args, stdin = [], text.encode()
    if route == "script":
        (workdir / "s.run").write_text(text)
        args, stdin = ["-f", "s.run"], b""
    elif route == "model":
        (workdir / "m.qrn").write_text(MODEL)
        args, stdin = ["-m", "m.qrn", "-s", f"{standin_solver(workdir)}/palvion"], b""
    with open("/dev/full", "wb") as full:
        result = subprocess.run([qarn_binary(), *args], input=stdin, stdout=full,
                                stderr=subprocess.PIPE, cwd=workdir,
                                env=base_environment(home), timeout=hang_limit(60))
    assert result.stderr == (b"IOWriteError: File write error: standard output: "
                             b"No space left on device\n")
    assert result.returncode == 1
