"""Ctrl-C on the terminal while qarn works: the statement or the solver run
stops, no solver nor anything it started is left behind and the session goes
on with its model and its terminal; a batch run ends with status 130. The
solver is a stand-in that never ends, alone or as the child of a wrapper
script that ignores INT and TERM."""
import os
import signal
import subprocess
import termios
import time

import pytest

from qarn_terminal import PROMPT, TIMEOUT, base_environment, qarn_binary

# The solver's signal dispositions: it honours SIGINT, ignores it, or
# ignores SIGTERM as well.
IGNORED_SIGNALS = ["", "INT", "INT,TERM"]
# The same, and a wrapper that ignores both and runs the solver as its child.
SOLVERS = {"honours_int": ("", False), "ignores_int": ("INT", False),
           "ignores_int_and_term": ("INT,TERM", False), "wrapped": ("", True)}
MODEL = b"var x >= 0; minimize z: x;"


SOLVER_HANG = os.path.join(os.environ.get("QARN_STANDIN_DIR", ""), "solverhang")

# A solver as a wrapper script: deaf to INT and TERM, its real program a child.
WRAPPER = f"""#!/bin/sh
trap '' INT TERM
"{SOLVER_HANG}" "$@" &
wait
"""


def install_solver(workdir, text):
    """bin/highs in the working directory: a script of `text`."""
    (workdir / "bin").mkdir()
    script = workdir / "bin" / "highs"
    script.write_text(text)
    script.chmod(0o755)


@pytest.fixture
def hanging_solver(workdir, home):
    """hanging_solver(ignored, wrapped) makes bin/highs in the working
    directory a solver that never ends, or a wrapper of it; it answers the
    environment that makes the never-ending one write its process id to
    solver.pid."""
    def install(ignored="", wrapped=False):
        if wrapped:
            install_solver(workdir, WRAPPER)
        else:
            (workdir / "bin").mkdir()
            os.symlink(SOLVER_HANG, workdir / "bin" / "highs")
        env = base_environment(home)
        env["QARN_HANG_PID_FILE"] = str(workdir / "solver.pid")
        env["QARN_HANG_IGNORE"] = ignored
        return env
    return install


def running_solver(workdir):
    """The process id of the stand-in, once it runs."""
    pid_file = workdir / "solver.pid"
    deadline = time.monotonic() + TIMEOUT
    while not pid_file.exists():
        assert time.monotonic() < deadline, "the solver did not start"
        time.sleep(0.02)
    return int(pid_file.read_text())


def process_gone(pid):
    """No such process, or one that has ended and waits to be reaped by an
    init that does not reap (it runs nothing and holds no file)."""
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def start_interactive_solve(session):
    session.wait_for_start()
    session.enter_line(b"a = 5;")
    session.enter_line(b"option solver_path bin;")
    session.enter_line(b"option solver highs;")
    session.enter_line(MODEL)
    session.send(b"solve;\r")


@pytest.mark.parametrize("ignored, wrapped", SOLVERS.values(), ids=SOLVERS.keys())
def test_ctrl_c_stops_the_solver_and_the_session_goes_on(
        terminal, workdir, hanging_solver, ignored, wrapped):
    session = terminal(env=hanging_solver(ignored, wrapped))
    start_interactive_solve(session)
    pid = running_solver(workdir)
    session.send(b"\x03")
    session.read_until(b"^C" + PROMPT)
    assert process_gone(pid)
    assert b"\n5\n" in session.enter_line(b"print a;")
    assert session.quit() == 0
    assert b"InterruptedError: solver interrupted\n" in session.stderr()


def test_ctrl_c_reaches_the_solver_once(terminal, workdir, hanging_solver):
    """The solver notes each SIGINT and goes on; it is then terminated."""
    env = hanging_solver()
    env["QARN_HANG_SIGNAL_LOG"] = str(workdir / "signals.txt")
    session = terminal(env=env)
    start_interactive_solve(session)
    pid = running_solver(workdir)
    session.send(b"\x03")
    session.read_until(b"^C" + PROMPT)
    assert process_gone(pid)
    assert (workdir / "signals.txt").read_text() == "INT\n"
    assert session.quit() == 0


# A solver that, with the terminal's TOSTOP set, writes to it, reads its
# standard input and the terminal, and takes the terminal for its own group.
GRABBING_SOLVER = """#!/usr/bin/python3
import os, sys
print("solver output", flush=True)
print("input", repr(sys.stdin.read()), flush=True)
try:
    os.read(os.open("/dev/tty", os.O_RDONLY), 1)
except OSError as error:
    print("terminal", error.strerror, flush=True)
os.tcsetpgrp(1, os.getpgrp())
"""


def test_the_solver_cannot_stop_on_the_terminal_nor_keep_it(terminal, workdir):
    install_solver(workdir, GRABBING_SOLVER)
    session = terminal()
    attributes = termios.tcgetattr(session.master)
    attributes[3] |= termios.TOSTOP
    termios.tcsetattr(session.master, termios.TCSANOW, attributes)
    session.wait_for_start()
    session.enter_line(b"option solver_path bin;")
    session.enter_line(b"option solver highs;")
    session.enter_line(MODEL)
    output = session.enter_line(b"solve;")
    assert b"solver output\ninput ''\nterminal Input/output error\n" in output
    assert b"\n5\n" in session.enter_line(b"print 5;")
    assert session.quit() == 0


def test_a_hangup_ends_qarn_and_the_solver(terminal, workdir, hanging_solver):
    session = terminal(env=hanging_solver())
    start_interactive_solve(session)
    pid = running_solver(workdir)
    try:
        session.close_master()
        assert session.wait() == -signal.SIGHUP
        assert process_gone(pid)
    finally:
        if not process_gone(pid):
            os.kill(pid, signal.SIGKILL)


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


# SIGINT ends the run with status 130; SIGTERM, passed on to the solver
# first, ends it as it would have ended it.
@pytest.mark.parametrize("signal_number, status, errors", [
    (signal.SIGINT, 130, b"InterruptedError: solver interrupted\n"),
    (signal.SIGTERM, -signal.SIGTERM, b"")])
def test_a_signal_ends_a_captured_batch_solve_and_everything_it_started(
        workdir, hanging_solver, signal_number, status, errors):
    """Run with its output captured, qarn closes the pipes as it exits: the
    caller's read of them ends."""
    (workdir / "model.qrn").write_bytes(MODEL + b"\n")
    process = subprocess.Popen([qarn_binary(), "-m", "model.qrn", "-s", "bin/highs"], cwd=workdir,
                               env=hanging_solver(wrapped=True), stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    pid = None
    try:
        pid = running_solver(workdir)
        process.send_signal(signal_number)
        _, stderr = process.communicate(timeout=30)
        assert (process.returncode, stderr) == (status, errors)
        assert process_gone(pid)
    finally:
        process.kill()
        if pid is not None and not process_gone(pid):
            os.kill(pid, signal.SIGKILL)
        process.communicate()


def test_ctrl_c_ends_a_script_with_status_130(terminal, workdir, hanging_solver):
    (workdir / "script.run").write_bytes(
        b'print "started"; n = 0; while (n < 1e12) { n = n + 1; };\nprint "after";\n')
    session = terminal(args=["-f", "script.run"], env=hanging_solver())
    session.read_until(b"started\n")
    session.send(b"\x03")
    assert session.wait() == 130
    assert b"after" not in session.output
    assert b"InterruptedError: statement interrupted" in session.stderr()
