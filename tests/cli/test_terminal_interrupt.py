"""Ctrl-C on the terminal while qarn works: the statement or the solver run
stops, no solver nor anything it started is left behind and the session goes
on with its model and its terminal; a batch run ends with status 130. The
solver is a stand-in that never ends, alone or as the child of a wrapper
script that ignores INT and TERM."""
import os
import re
import signal
import subprocess
import termios
import time

import pytest

from core_files import no_core_files
from large_inputs import write_repeated_gzip
from open_files import holds_open
from process_state import process_gone, process_state, worked_for
from qarn_terminal import PROMPT, base_environment, qarn_binary
from stop_reports import stop_reports
from waiting import hang_limit, wait_until

# The solver's signal dispositions: it honours SIGINT, ignores it, or
# ignores SIGTERM as well.
IGNORED_SIGNALS = ["", "INT", "INT,TERM"]
# The same, and a wrapper that ignores both and runs the solver as its child.
SOLVERS = {"honours_int": ("", False), "ignores_int": ("INT", False),
           "ignores_int_and_term": ("INT,TERM", False), "wrapped": ("", True)}
MODEL = b"var x >= 0; minimize z: x;"
# How long a statement may take to stop after Ctrl-C, generous for a loaded machine.
STOP_TIMEOUT = hang_limit(10)
# How long building or writing a model of half a million coefficients may take.
SLOW_STEP_TIMEOUT = hang_limit(300)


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
    wait_until(pid_file.exists, "the solver did not start", seconds=10)
    return int(pid_file.read_text())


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
        _, stderr = process.communicate(timeout=hang_limit(30))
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


def write_big_data_file(workdir):
    write_repeated_gzip(workdir / "big.dat.gz", b"", 50, b"")


def write_big_data_section(workdir):
    write_repeated_gzip(workdir / "data.qrn.gz", b"param : I : p :=\n", 30, b";\n")


def write_big_csv(workdir):
    # Several seconds of reading even in a Release build on a quiet machine.
    rows = b"".join(b"k%d,%d.5\n" % (i, i) for i in range(6000000))
    (workdir / "big.csv").write_bytes(b"K,v\n" + rows)


# Statements that would run far longer than the test waits (tens of seconds
# to hours), each with the input it reads. Ctrl-C comes once a statement has
# worked for a second.
LONG_STATEMENTS = {
    "set union": (b"set C := {1..2000000000} union {1..10};", None),
    "set building": (b"set S := {i in 1..2000000000 | i > 0};", None),
    "declaration": (b"var x{1..100000000} >= 0;", None),
    "read of a data file": (b'param p[1..5] := read "big.dat.gz" as "<1n> 2n";', write_big_data_file),
    "data section of a model file": (b'include "data.qrn.gz";', write_big_data_section),
    "CSV table": (b'param : I : v = read_csv("big.csv");', write_big_csv),
    "Ones matrix": (b"param p = Ones(10000, 10000);", None),
    "Zeros vector": (b"param p = Zeros(100000000);", None),
}


@pytest.mark.parametrize("case", LONG_STATEMENTS)
def test_ctrl_c_stops_any_long_statement_of_a_script(terminal, workdir, case):
    statement, write_input = LONG_STATEMENTS[case]
    if write_input:
        write_input(workdir)
    (workdir / "script.run").write_bytes(b'print "started";\n' + statement + b'\nprint "after";\n')
    session = terminal(args=["-f", "script.run"])
    session.read_until(b"started\n")
    wait_until(worked_for(1, session.process.pid), "the statement did not work")
    sent = time.monotonic()
    session.send(b"\x03")
    assert session.wait(timeout=STOP_TIMEOUT) == 130
    assert time.monotonic() - sent < STOP_TIMEOUT
    assert b"after" not in session.output
    assert session.stderr().endswith(b"InterruptedError: statement interrupted\n")


# A solver that answers 0.5 for every variable of the NL file it is given.
HALVES_SOLVER = """#!/bin/sh
n=$(sed -n 2p "$1" | awk '{print $1}')
{ printf 'halves\\n\\nOptions\\n3\\n1\\n1\\n0\\n0\\n0\\n%s\\n%s\\n' "$n" "$n"
  awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) print 0.5 }'; } > "${1%.nl}.sol"
"""

# Displays of megabytes, far more than a terminal takes in before a Ctrl-C
# typed at once: the statements that make what they show, the display, how
# its output begins and its last line.
LONG_DISPLAYS = {
    "symbol": ([b"param p{i in 1..1000000} := i;"], b"display p;", b"Name  : p\n",
               b"[1000000] -> "),
    "solution": ([b"var x{1..100000} >= 0;", b"minimize z: sum{i in 1..100000} x[i];",
                  b"option solver_path bin;", b"option solver highs;", b"solve;"],
                 b"display;", b"Primal Solution:\n", b"x[100000] "),
}


@pytest.mark.parametrize("case", LONG_DISPLAYS)
def test_ctrl_c_stops_a_long_display(terminal, workdir, case):
    statements, display, start, last = LONG_DISPLAYS[case]
    install_solver(workdir, HALVES_SOLVER)
    session = terminal()
    session.wait_for_start()
    for statement in statements:
        session.enter_line(statement)
    session.send(display + b"\r")
    session.read_until(start)
    session.send(b"\x03")
    # The line the terminal was writing may end after the ^C.
    shown = session.read_until(PROMPT, timeout=STOP_TIMEOUT)
    assert b"^C" in shown
    assert last not in shown
    assert b"\n7\n" in session.enter_line(b"print 7;")
    assert session.quit() == 0
    assert session.stderr().endswith(b"InterruptedError: statement interrupted\n")


# The four ways in which a named pipe is read.
FIFO_READS = {
    "include": b'include "ff";',
    "model": b"model ff;",
    "read": b'param p[1..5] := read "ff" as "<1n> 2n";',
    "read_csv": b'param : I : v = read_csv("ff");',
}


@pytest.mark.parametrize("case", FIFO_READS)
def test_ctrl_c_stops_waiting_for_a_named_pipe(terminal, workdir, case):
    os.mkfifo(workdir / "ff")
    session = terminal()
    session.wait_for_start()
    session.enter_line(b"a = 5;")
    session.send(FIFO_READS[case] + b"\r")
    pid = session.process.pid
    wait_until(lambda: holds_open(pid, workdir / "ff") and process_state(pid) == "S",
               "qarn did not wait for the named pipe", seconds=10)
    session.send(b"\x03")
    session.read_until(b"^C" + PROMPT, timeout=STOP_TIMEOUT)
    assert b"\n5\n" in session.enter_line(b"print a;")
    assert session.quit() == 0
    assert session.stderr().endswith(b"InterruptedError: statement interrupted\n")


# A model of half a million coefficients, whose files take a moment to write.
WRITE_MODEL = b"""param N := 50000;
var x{1..N} >= 0 <= 10;
subto c{i in 1..N}: sum{j in 0..9} (j + 1) * x[((i + j) mod N) + 1] >= 1;
minimize z: sum{i in 1..N} x[i];
"""
EARLIER = b"the earlier file\n"


def temporary_file_begun(workdir, target):
    """The temporary file for `target` is there and has bytes in it."""
    for path in workdir.glob(f".{target.name}.*.tmp"):
        try:
            if path.stat().st_size > 0:
                return True
        except FileNotFoundError:
            pass
    return False


def stopped_while_writing(process, workdir, target, begun=False):
    """Stops qarn (SIGSTOP) once its temporary file for `target` appears, or
    with `begun` once it has bytes in it; False when the write ended before
    qarn could be stopped in it."""
    deadline = time.monotonic() + SLOW_STEP_TIMEOUT
    while time.monotonic() < deadline:
        if (temporary_file_begun(workdir, target) if begun
                else any(workdir.glob(f".{target.name}.*.tmp"))):
            process.send_signal(signal.SIGSTOP)
            # The stop lands a moment after it is sent: until then the write
            # may end and take its temporary file's place.
            wait_until(lambda: process_state(process.pid) in ("T", "Z", None),
                       "qarn did not stop")
            if any(workdir.glob(f".{target.name}.*.tmp")):
                return True
            process.send_signal(signal.SIGCONT)
            return False
        if target.read_bytes() != EARLIER:
            return False
        time.sleep(0.001)
    raise AssertionError(f"the write of {target.name} did not start")


def interrupt_write(session, workdir, word, target):
    """`write word;` and a Ctrl-C while the write runs; tried again when a
    loaded machine let the write end first."""
    for _ in range(5):
        target.write_bytes(EARLIER)
        session.send(f"write {word};\r".encode())
        if stopped_while_writing(session.process, workdir, target):
            session.send(b"\x03")
            session.process.send_signal(signal.SIGCONT)
            session.read_until(b"^C" + PROMPT, timeout=STOP_TIMEOUT)
            return
        session.read_until(b"\n" + PROMPT, timeout=SLOW_STEP_TIMEOUT)
    raise AssertionError(f"every write of {target.name} ended before it could be interrupted")


def test_ctrl_c_stops_writes_and_keeps_the_earlier_files(terminal, workdir):
    (workdir / "model.qrn").write_bytes(WRITE_MODEL)
    words = ["nl", "lp", "mps"]
    targets = {word: workdir / f"qarn_default_name.{word}" for word in words}
    session = terminal()
    session.wait_for_start()
    session.send(b'include "model.qrn";\r')
    session.read_until(b"\n" + PROMPT, timeout=SLOW_STEP_TIMEOUT)
    for word in words:
        interrupt_write(session, workdir, word, targets[word])
        assert targets[word].read_bytes() == EARLIER, word
        assert sorted(path.name for path in workdir.iterdir()) == sorted(
            ["model.qrn", "stderr.txt", *(targets[w].name for w in words[:words.index(word) + 1])])
    # The model is whole: written again, each file is complete.
    for word in words:
        session.send(f"write {word};\r".encode())
        session.read_until(b"\n" + PROMPT, timeout=SLOW_STEP_TIMEOUT)
    assert session.quit() == 0
    reports = stop_reports(session.stderr())
    assert [report and report[3] for report in reports] == [f"write {word}" for word in words]
    assert session.stderr().count(b"\n") == 4 * len(words)
    for word, target in targets.items():
        assert_complete_model_file(target, word)


# Batch runs that write a file through a temporary name: the model, the
# script and the file it writes. A sanitized qarn runs some fifty times
# slower, so a fifth of the size still gives a longer write to stop than the
# whole size does in a Release build.
BATCH_SCALE = 5 if os.environ.get("QARN_SANITIZE") == "1" else 1
BATCH_MODEL = WRITE_MODEL.replace(b"param N := 50000;", f"param N := {50000 // BATCH_SCALE};".encode())
BATCH_WRITES = {
    "write mps": (b'include "model.qrn";\nwrite mps;\n', "qarn_default_name.mps"),
    "print to a file": (f'param p{{i in 1..{1000000 // BATCH_SCALE}}} := i;\n'
                        'print p : "out.txt";\n'.encode(), "out.txt"),
}
# The report of the write, the script's second statement, stopped.
STOPPED_AT_THE_WRITE = "the write reported stopped"
# How each signal ends a batch run: its status and its standard error. Any
# signal whose default action ends the process ends the run by it: a CPU
# time limit's SIGXCPU, a SIGUSR1 or a SIGALRM sent by a batch system.
BATCH_ENDINGS = {
    "SIGINT": (signal.SIGINT, 130, STOPPED_AT_THE_WRITE),
    "SIGTERM": (signal.SIGTERM, -signal.SIGTERM, b""),
    "SIGHUP": (signal.SIGHUP, -signal.SIGHUP, b""),
    "SIGXCPU": (signal.SIGXCPU, -signal.SIGXCPU, b""),
    "SIGUSR1": (signal.SIGUSR1, -signal.SIGUSR1, b""),
    "SIGALRM": (signal.SIGALRM, -signal.SIGALRM, b""),
}


@pytest.mark.parametrize("ending", BATCH_ENDINGS)
@pytest.mark.parametrize("case", BATCH_WRITES)
def test_a_signal_during_a_batch_write_leaves_no_temporary_file(workdir, home, case, ending):
    """SIGINT, SIGTERM (from timeout, a CI cancel, a container stop), SIGHUP
    or another signal that ends the run while a batch run writes a file: the
    write stops there, the run ends as before, with its temporary file gone
    and the earlier file as it was."""
    script, name = BATCH_WRITES[case]
    signal_number, status, errors = BATCH_ENDINGS[ending]
    (workdir / "model.qrn").write_bytes(BATCH_MODEL)
    (workdir / "script.run").write_bytes(script)
    target = workdir / name
    for _ in range(5):
        target.write_bytes(EARLIER)
        process = subprocess.Popen([qarn_binary(), "-f", "script.run"], cwd=workdir,
                                   env=base_environment(home), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   preexec_fn=no_core_files)
        try:
            stopped = stopped_while_writing(process, workdir, target, begun=True)
            if stopped:
                process.send_signal(signal_number)
                process.send_signal(signal.SIGCONT)
            _, stderr = process.communicate(timeout=SLOW_STEP_TIMEOUT)
        finally:
            process.kill()
            process.communicate()
        if stopped:
            break
    else:
        raise AssertionError("every write ended before it could be stopped")
    if errors == STOPPED_AT_THE_WRITE:
        assert process.returncode == status
        [report] = stop_reports(stderr)
        assert report[:3] == ("script.run", 2, 1)
        assert report[3].rstrip(";") == script.decode().splitlines()[1].rstrip(";")
        assert stderr.count(b"\n") == 4
    else:
        assert (process.returncode, stderr) == (status, errors)
    assert target.read_bytes() == EARLIER
    assert sorted(path.name for path in workdir.iterdir()) == sorted(
        ["model.qrn", target.name, "script.run"])


def assert_complete_model_file(path, word):
    """glpsol takes an LP or MPS file whole; an NL file has its header and all its rows."""
    if word == "nl":
        text = path.read_bytes()
        assert text.startswith(b"g3 ")
        assert b"\nJ49999 10\n" in text
        return
    form = "--lp" if word == "lp" else "--freemps"
    checked = subprocess.run(["glpsol", form, str(path), "--check"], capture_output=True,
                             timeout=hang_limit(120))
    assert checked.returncode == 0, checked.stdout
    assert re.search(rb"Number of columns += +50000\n", checked.stdout)
    assert re.search(rb"Number of non-zeros \(matrix\) += +500000\n", checked.stdout)
