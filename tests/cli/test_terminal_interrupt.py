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


# A model whose files take a good part of a second to write.
WRITE_MODEL = b"""param N := 100000;
var x{1..N} >= 0 <= 10;
subto c{i in 1..N}: sum{j in 0..9} (j + 1) * x[((i + j) mod N) + 1] >= 1;
minimize z: sum{i in 1..N} x[i];
"""
EARLIER = b"the earlier file\n"


def stop_once_writing(process, workdir, word):
    """Stops qarn (SIGSTOP) as soon as its temporary file for the model file
    `word` appears, so that a Ctrl-C lands while the write runs."""
    deadline = time.monotonic() + TIMEOUT
    while not list(workdir.glob(f".qarn_default_name.{word}.*.tmp")):
        assert time.monotonic() < deadline, f"the {word} write did not start"
        time.sleep(0.001)
    process.send_signal(signal.SIGSTOP)


@pytest.mark.parametrize("word", ["nl", "lp", "mps"])
def test_ctrl_c_stops_a_write_and_keeps_the_earlier_file(terminal, workdir, word):
    (workdir / "model.qrn").write_bytes(WRITE_MODEL)
    target = workdir / f"qarn_default_name.{word}"
    target.write_bytes(EARLIER)
    session = terminal()
    session.wait_for_start()
    session.enter_line(b'include "model.qrn";')
    session.send(f"write {word};\r".encode())
    stop_once_writing(session.process, workdir, word)
    session.send(b"\x03")
    session.process.send_signal(signal.SIGCONT)
    session.read_until(b"^C" + PROMPT, timeout=STOP_TIMEOUT)
    assert target.read_bytes() == EARLIER
    assert sorted(path.name for path in workdir.iterdir()) == ["model.qrn", target.name, "stderr.txt"]
    # The model is whole: written again, the file is complete.
    session.enter_line(f"write {word};".encode())
    assert session.quit() == 0
    assert session.stderr() == b"InterruptedError: statement interrupted\n"
    assert_complete_model_file(target, word)


def assert_complete_model_file(path, word):
    """glpsol takes an LP or MPS file whole; an NL file has its header and all its rows."""
    if word == "nl":
        text = path.read_bytes()
        assert text.startswith(b"g3 ")
        assert b"\nJ99999 10\n" in text
        return
    form = "--lp" if word == "lp" else "--freemps"
    checked = subprocess.run(["glpsol", form, str(path), "--check"], capture_output=True, timeout=120)
    assert checked.returncode == 0, checked.stdout
    assert re.search(rb"Number of columns += +100000\n", checked.stdout)
    assert re.search(rb"Number of non-zeros \(matrix\) += +1000000\n", checked.stdout)
