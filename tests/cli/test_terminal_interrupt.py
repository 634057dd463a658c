"""Ctrl-C on the terminal while qarn works: the statement or the solver run
stops, no solver is left behind and the session goes on with its model; a
batch run ends with status 130. The solver is a stand-in that never ends."""
import os
import re
import signal
import subprocess
import time

import pytest

from large_inputs import write_repeated_gzip
from qarn_terminal import PROMPT, TIMEOUT, base_environment

# The solver's signal dispositions: it honours SIGINT, ignores it, or
# ignores SIGTERM as well.
IGNORED_SIGNALS = ["", "INT", "INT,TERM"]
MODEL = b"var x >= 0; minimize z: x;"
# How long a statement may take to stop after Ctrl-C, generous for a loaded machine.
STOP_TIMEOUT = 10.0
# How long building or writing a model of half a million coefficients may take.
SLOW_STEP_TIMEOUT = 300.0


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


def write_big_data_file(workdir):
    write_repeated_gzip(workdir / "big.dat.gz", b"", 50, b"")


def write_big_data_section(workdir):
    write_repeated_gzip(workdir / "data.qrn.gz", b"param : I : p :=\n", 10, b";\n")


def write_big_csv(workdir):
    rows = b"".join(b"k%d,%d.5\n" % (i, i) for i in range(2000000))
    (workdir / "big.csv").write_bytes(b"K,v\n" + rows)


# Statements that would run far longer than the test waits (tens of seconds
# to hours), each with the input it reads.
LONG_STATEMENTS = {
    "set union": (b"set C := {1..2000000000} union {1..10};", None),
    "set building": (b"set S := {i in 1..2000000000 | i > 0};", None),
    "declaration": (b"var x{1..100000000} >= 0;", None),
    "read of a data file": (b'param p[1..5] := read "big.dat.gz" as "<1n> 2n";', write_big_data_file),
    "data section of a model file": (b'include "data.qrn.gz";', write_big_data_section),
    "CSV table": (b'param : I : v = read_csv("big.csv");', write_big_csv),
}


@pytest.mark.parametrize("case", LONG_STATEMENTS)
def test_ctrl_c_stops_any_long_statement_of_a_script(terminal, workdir, case):
    statement, write_input = LONG_STATEMENTS[case]
    if write_input:
        write_input(workdir)
    (workdir / "script.run").write_bytes(b'print "started";\n' + statement + b'\nprint "after";\n')
    session = terminal(args=["-f", "script.run"])
    session.read_until(b"started\n")
    time.sleep(1)
    sent = time.monotonic()
    session.send(b"\x03")
    assert session.wait(timeout=STOP_TIMEOUT) == 130
    assert time.monotonic() - sent < STOP_TIMEOUT
    assert b"after" not in session.output
    assert session.stderr().endswith(b"InterruptedError: statement interrupted\n")


# A model of half a million coefficients, whose files take a moment to write.
WRITE_MODEL = b"""param N := 50000;
var x{1..N} >= 0 <= 10;
subto c{i in 1..N}: sum{j in 0..9} (j + 1) * x[((i + j) mod N) + 1] >= 1;
minimize z: sum{i in 1..N} x[i];
"""
EARLIER = b"the earlier file\n"


def stopped_while_writing(process, workdir, target):
    """Stops qarn (SIGSTOP) once its temporary file for `target` appears;
    False when the write ended before qarn could be stopped in it."""
    deadline = time.monotonic() + SLOW_STEP_TIMEOUT
    while time.monotonic() < deadline:
        if any(workdir.glob(f".{target.name}.*.tmp")):
            process.send_signal(signal.SIGSTOP)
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
    assert session.stderr() == b"InterruptedError: statement interrupted\n" * len(words)
    for word, target in targets.items():
        assert_complete_model_file(target, word)


def assert_complete_model_file(path, word):
    """glpsol takes an LP or MPS file whole; an NL file has its header and all its rows."""
    if word == "nl":
        text = path.read_bytes()
        assert text.startswith(b"g3 ")
        assert b"\nJ49999 10\n" in text
        return
    form = "--lp" if word == "lp" else "--freemps"
    checked = subprocess.run(["glpsol", form, str(path), "--check"], capture_output=True, timeout=120)
    assert checked.returncode == 0, checked.stdout
    assert re.search(rb"Number of columns += +50000\n", checked.stdout)
    assert re.search(rb"Number of non-zeros \(matrix\) += +500000\n", checked.stdout)
