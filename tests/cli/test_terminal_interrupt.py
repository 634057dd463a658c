"""Ctrl-C on the terminal while qarn works: the statement or the solver run
stops, no solver is left behind and the session goes on with its model; a
batch run ends with status 130. The solver is a stand-in that never ends."""
import os
import time

import pytest

from qarn_terminal import PROMPT, TIMEOUT, base_environment

# The solver's signal dispositions: it honours SIGINT, ignores it, or
# ignores SIGTERM as well.
IGNORED_SIGNALS = ["", "INT", "INT,TERM"]
MODEL = b"var x >= 0; minimize z: x;"


@pytest.fixture
def hanging_solver(workdir, home):
    """bin/highs in the working directory, a solver that never ends; the
    environment that makes it write its process id to solver.pid."""
    (workdir / "bin").mkdir()
    os.symlink(os.path.join(os.environ["QARN_STANDIN_DIR"], "solverhang"), workdir / "bin" / "highs")

    def environment(ignored=""):
        env = base_environment(home)
        env["QARN_HANG_PID_FILE"] = str(workdir / "solver.pid")
        env["QARN_HANG_IGNORE"] = ignored
        return env
    return environment


def running_solver(workdir):
    """The process id of the stand-in, once it runs."""
    pid_file = workdir / "solver.pid"
    deadline = time.monotonic() + TIMEOUT
    while not pid_file.exists():
        assert time.monotonic() < deadline, "the solver did not start"
        time.sleep(0.02)
    return int(pid_file.read_text())


def process_gone(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    return False


@pytest.mark.parametrize("ignored", IGNORED_SIGNALS)
def test_ctrl_c_stops_the_solver_and_the_session_goes_on(terminal, workdir, hanging_solver, ignored):
    session = terminal(env=hanging_solver(ignored))
    session.wait_for_start()
    session.enter_line(b"a = 5;")
    session.enter_line(b"option solver_path bin;")
    session.enter_line(b"option solver highs;")
    session.enter_line(MODEL)
    session.send(b"solve;\r")
    pid = running_solver(workdir)
    session.send(b"\x03")
    session.read_until(b"^C" + PROMPT)
    assert process_gone(pid)
    assert b"\n5\n" in session.enter_line(b"print a;")
    assert session.quit() == 0
    assert b"InterruptedError: solver interrupted\n" in session.stderr()


def test_ctrl_c_stops_a_statement_and_keeps_the_model(terminal):
    session = terminal()
    session.wait_for_start()
    session.enter_line(b"a = 5;")
    session.send(b'n = 0; print "started"; while (n < 1e12) { n = n + 1; };\r')
    session.read_until(b"\nstarted\n")
    session.send(b"\x03")
    session.read_until(b"^C" + PROMPT)
    assert b"\n5\ntrue\n" in session.enter_line(b"print a; print n >= 0;")
    assert session.quit() == 0
    assert b"InterruptedError: statement interrupted" in session.stderr()


@pytest.mark.parametrize("ignored", IGNORED_SIGNALS)
def test_ctrl_c_ends_a_batch_solve_with_status_130(terminal, workdir, hanging_solver, ignored):
    (workdir / "model.qrn").write_bytes(MODEL + b"\n")
    session = terminal(args=["-m", "model.qrn", "-s", "bin/highs"], env=hanging_solver(ignored))
    pid = running_solver(workdir)
    session.send(b"\x03")
    assert session.wait() == 130
    assert process_gone(pid)
    assert b"InterruptedError: solver interrupted\n" in session.stderr()


def test_ctrl_c_ends_a_script_with_status_130(terminal, workdir, hanging_solver):
    (workdir / "script.run").write_bytes(
        b'print "started"; n = 0; while (n < 1e12) { n = n + 1; };\nprint "after";\n')
    session = terminal(args=["-f", "script.run"], env=hanging_solver())
    session.read_until(b"started\n")
    session.send(b"\x03")
    assert session.wait() == 130
    assert b"after" not in session.output
    assert b"InterruptedError: statement interrupted" in session.stderr()
