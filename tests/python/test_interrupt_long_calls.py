"""Ctrl-C (SIGINT) during any long call of a model: the statement that runs
stops within a moment, Python raises KeyboardInterrupt, the process's SIGINT
handler is Python's again and the model goes on with what it had. Each call
would run far longer than the test waits; the signal comes from another
thread once the call has worked for a second (a fifth of one for calls on
large frames), once a write or a display has begun or a named pipe is waited
for, or from another process while a listing keeps the interpreter lock or
at moments spread over a call."""
import fcntl
import os
import signal
import threading
import time

import pandas as pd
import pytest

import qarnpy as qp
from large_inputs import LARGE_MODEL, write_big_csv, write_repeated_gzip
from open_files import holds_open
from process_state import process_state, thread_work, worked_for
from signal_when import SignalFromOutside, signal_when
from waiting import hang_limit

# How long a call may take to stop after the signal, generous for a loaded machine.
STOP_TIMEOUT = hang_limit(10)
# The processor time a listing of a large model, which would work for several
# seconds to its end, may take to stop after the signal: about a second, with
# room to spare.
LISTING_STOP_WORK = 2.5


# How much work a call on a large frame has done when the signal comes: such a
# call takes about a second on a fast machine, so a signal a second in could
# come after its end.
FRAME_WORK = 0.2
# The processor time a call may go on for once the signal has surely come:
# a stop takes a few milliseconds; the rest is room for a loaded machine,
# whose other work slows the stop's memory accesses.
STOP_WORK = 0.2
# The moments of the signal, as parts of the processor time a whole call
# takes: spread over the call and a little past it. The first comes once the
# call has begun, so that it cannot come while the sender starts.
SIGNAL_MOMENTS = [(k + 0.5) / 8 for k in range(9)]


def worked(seconds):
    """A condition: this thread has worked `seconds` more than now."""
    return worked_for(seconds, os.getpid(), threading.get_native_id())


def waits_with_open(path):
    """A condition: this thread holds `path` open and waits."""
    thread = threading.get_native_id()
    return lambda: holds_open(os.getpid(), path) and process_state(os.getpid(), thread) == "S"


def interrupted(call, ready):
    """Runs `call` while SIGINT comes once `ready()` holds; asserts that it
    ends in KeyboardInterrupt soon after the signal. A call that keeps the
    interpreter lock to its end, where no signal reaches Python, runs into the
    limit on its case."""
    sender = signal_when(ready)
    try:
        with pytest.raises(KeyboardInterrupt):
            call()
    finally:
        sender.cancel()
    stopped = time.monotonic()
    assert sender.ready_in_time
    assert stopped - sender.sent < STOP_TIMEOUT
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler


def interrupted_from_outside(call, seconds, stop_work=LISTING_STOP_WORK):
    """Runs `call` while another process sends SIGINT once this thread has
    worked `seconds` into it, so that the signal comes also while the call
    keeps the interpreter lock; asserts that the call ends in
    KeyboardInterrupt after at most `stop_work` more work."""
    with SignalFromOutside(seconds) as sender:
        with pytest.raises(KeyboardInterrupt):
            call()
        work = thread_work()
        work_at_signal = sender.work_at_signal()
    assert work - work_at_signal < stop_work
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler


def interrupted_at(call, seconds):
    """Runs `call` while another process sends SIGINT once this thread has
    worked `seconds` into it; asserts that the call stops within STOP_WORK of
    the signal, or ends before it (the signal then comes just after)."""
    with SignalFromOutside(seconds) as sender:
        try:
            try:
                call()
                while True:  # the signal comes after the call
                    pass
            finally:
                work = thread_work()
        except KeyboardInterrupt:
            pass
        work_at_signal = sender.work_at_signal()
    assert work - work_at_signal < STOP_WORK
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler


@pytest.fixture
def model(workdir):
    model = qp.QARN("long")
    model.eval("a = 5;")
    return model


def output_of(model, capfd, text):
    capfd.readouterr()
    model.eval(text)
    return capfd.readouterr().out


# Statements whose end the test never waits for, with a statement that shows
# what the model holds afterwards and its output. The statement stopped
# leaves nothing of itself: no name, variable or row.
LONG_STATEMENTS = {
    "while loop": ("n = 0; while (n < 3e7) { n = n + 1; }", "print n > 0 and n < 3e7;", "true\n"),
    "set union": ("set C := {1..2000000000} union {1..10};", "print a + 1;", "6\n"),
    "declaration": ("var x{1..100000000} >= 0;", "print a + 1;", "6\n"),
    "rows": ("var y; subto c{i in 1..100000000}: y + a >= i;", "print a + 1;", "6\n"),
    "read of a data file": ('param p[1..5] := read "big.dat.gz" as "<1n> 2n";', "print a + 1;", "6\n"),
}


@pytest.mark.parametrize("case", LONG_STATEMENTS)
def test_ctrl_c_stops_eval(model, workdir, capfd, case):
    statement, after, expected = LONG_STATEMENTS[case]
    if "big.dat.gz" in statement:
        write_repeated_gzip(workdir / "big.dat.gz", b"", 50)
    variables = [v.name for v in model.getVariables()]
    interrupted(lambda: model.eval(statement), worked(1))
    # Nothing of the interrupted call is left to run, nor in the model.
    assert output_of(model, capfd, "print a; " + after) == "5\n" + expected
    assert [v.name for v in model.getVariables()] == variables + (["y"] if case == "rows" else [])
    assert model.getConstraints() == []


def test_ctrl_c_stops_read_of_a_model_file(model, workdir, capfd):
    write_repeated_gzip(workdir / "data.qrn.gz", b"param : I : p :=\n", 30)
    interrupted(lambda: model.read(str(workdir / "data.qrn.gz")), worked(1))
    assert output_of(model, capfd, "set I := {3}; print card(I); print a;") == "1\n5\n"


def test_ctrl_c_stops_write_and_keeps_the_earlier_file(model, workdir, capfd):
    model.eval("""param N := 200000;
        var x{1..N} >= 0 <= 10;
        subto c{i in 1..N}: sum{j in 0..9} (j + 1) * x[((i + j) mod N) + 1] >= 1;
        minimize z: sum{i in 1..N} x[i];""")
    target = workdir / "long.nl"
    target.write_bytes(b"the earlier file\n")
    writing = lambda: any(workdir.glob(".long.nl.*.tmp"))
    interrupted(lambda: model.write(str(workdir), "nl"), writing)
    assert target.read_bytes() == b"the earlier file\n"
    assert sorted(path.name for path in workdir.iterdir()) == ["long.nl"]
    model.write(str(workdir), "nl")
    assert target.read_bytes().startswith(b"g3 ")


@pytest.fixture
def big_csv(workdir):
    path = workdir / "big.csv"
    write_big_csv(path, 3000000)
    return path


def test_ctrl_c_stops_read_csv_and_keeps_the_frame(big_csv):
    frame = qp.DataFrame().addRow("k0", 0.5)
    interrupted(lambda: frame.readCSV(str(big_csv)), worked(FRAME_WORK))
    assert frame.shape == (1, 2)


@pytest.fixture(scope="module")
def frame_text(tmp_path_factory):
    """A frame read from the big table, and the processor time of its text."""
    path = tmp_path_factory.mktemp("frame") / "big.csv"
    write_big_csv(path, 3000000)
    frame = qp.DataFrame()
    frame.readCSV(str(path))
    start = thread_work()
    str(frame)
    return frame, thread_work() - start


@pytest.mark.parametrize("moment", SIGNAL_MOMENTS)
def test_ctrl_c_at_any_moment_of_the_text_of_a_frame(frame_text, moment):
    """The measuring of the columns' widths, a fifth of the call, the writing
    of the rows and the making of the str all stop within a moment."""
    frame, whole = frame_text
    shape = frame.shape
    interrupted_at(lambda: str(frame), moment * whole)
    assert frame.shape == shape


def test_ctrl_c_stops_set_data_of_a_frame(model, big_csv, capfd):
    frame = qp.DataFrame()
    frame.readCSV(str(big_csv))
    frame.headers, frame.index_columns = ["K", "v"], [0]
    interrupted(lambda: model.setData(frame), worked(FRAME_WORK))
    # The set and the parameter come only once everything has loaded.
    assert output_of(model, capfd, "set K := {1}; param v := 2; print card(K) + v;") == "3\n"


def loaded(model, capfd):
    """What a setData of the set K and the parameter v left: their sizes, or
    "nothing" when both names are free."""
    capfd.readouterr()
    try:
        model.eval('print card(K); print v["k7"];')
    except RuntimeError:
        model.eval("set K := {1}; param v := 2;")
        return "nothing"
    return capfd.readouterr().out


@pytest.fixture(scope="module")
def pandas_frame():
    """A pandas frame of a million rows, and the processor time of its setData."""
    rows = 1000000
    frame = pd.DataFrame({"K": [f"k{i}" for i in range(rows)], "v": [i + 0.5 for i in range(rows)]})
    start = thread_work()
    qp.QARN("whole").setData(frame.set_index("K"))
    return frame, thread_work() - start


@pytest.mark.parametrize("moment", SIGNAL_MOMENTS)
def test_ctrl_c_at_any_moment_of_set_data_of_a_pandas_frame(pandas_frame, capfd, moment):
    """SIGINT from another process at moments spread over a setData of a
    pandas frame, the conversion of the frame and its freeing included: the
    call stops within a moment and loads nothing, or, for a signal that comes
    after its work ended, everything has loaded."""
    frame, whole = pandas_frame
    model = qp.QARN("m")
    indexed = frame.set_index("K")
    interrupted_at(lambda: model.setData(indexed), moment * whole)
    assert loaded(model, capfd) in ("nothing", f"{len(frame)}\n7.5\n")


@pytest.fixture(scope="module")
def large_model():
    model = qp.QARN("large")
    model.eval(LARGE_MODEL)
    return model


@pytest.mark.parametrize("listing", ["getVariables", "getConstraints"])
def test_ctrl_c_stops_listing_the_entities(large_model, capfd, listing):
    interrupted_from_outside(getattr(large_model, listing), 0.5)
    assert output_of(large_model, capfd, "print a;") == "5\n"


DISPLAYS = {
    "display": lambda model: model.display("p"),
    "eval": lambda model: model.eval("display p;"),
}


@pytest.mark.parametrize("case", DISPLAYS)
def test_ctrl_c_stops_a_long_display(large_model, capfd, case):
    capfd.readouterr()
    # The signal comes once the display has begun to write.
    interrupted(lambda: DISPLAYS[case](large_model), lambda: os.fstat(1).st_size > 0)
    shown = capfd.readouterr().out
    assert shown.startswith("Name  : p\n")
    assert "[3000000] -> " not in shown
    assert output_of(large_model, capfd, "print a;") == "5\n"


# The four ways in which a named pipe is read, with what a writer gives each
# and a statement that shows what it read.
FIFO_READS = {
    "include": (lambda model: model.eval('include "ff";'), "b = 7;\n", "print b;", "7\n"),
    "model": (lambda model: model.read("ff"), "b = 7;\n", "print b;", "7\n"),
    "read": (lambda model: model.eval('param q[1..2] := read "ff" as "<1n> 2n";'),
             "1 10\n2 20\n", "print q[2];", "20\n"),
    "read_csv": (lambda model: model.eval('param : I : v = read_csv("ff");'),
                 "k1,1.5\nk2,2.5\n", "print card(I);", "2\n"),
}


@pytest.fixture
def fifo(workdir):
    os.mkfifo(workdir / "ff")
    return workdir / "ff"


@pytest.mark.parametrize("case", FIFO_READS)
def test_ctrl_c_stops_waiting_for_a_named_pipe(model, fifo, capfd, case):
    read = FIFO_READS[case][0]
    interrupted(lambda: read(model), waits_with_open(fifo))
    assert output_of(model, capfd, "print a;") == "5\n"


@pytest.mark.parametrize("case", FIFO_READS)
def test_a_named_pipe_is_read_whole(model, fifo, capfd, case):
    read, text, show, shown = FIFO_READS[case]

    def write_slowly():
        with open(fifo, "w") as pipe:
            for line in text.splitlines(keepends=True):
                time.sleep(0.1)
                pipe.write(line)
                pipe.flush()

    writer = threading.Thread(target=write_slowly)
    writer.start()
    read(model)
    writer.join()
    assert output_of(model, capfd, show) == shown


# What a solver may leave in place of its solution, a named pipe nobody
# writes or a file without end, and whether the read waits for it or works.
SOLUTIONS_LEFT = {
    "named pipe": ('mkfifo "$solution"', True),
    "endless file": ('ln -s /dev/urandom "$solution"', False),
}


@pytest.mark.parametrize("left", SOLUTIONS_LEFT)
def test_ctrl_c_stops_reading_a_solution_and_frees_the_folder(workdir, left):
    (workdir / "bin").mkdir()
    solver = workdir / "bin" / "highs"
    making, waits = SOLUTIONS_LEFT[left]
    solver.write_text(f'#!/bin/sh\nsolution="${{1%.nl}}.sol"\n{making}\n')
    solver.chmod(0o755)
    model = qp.QARN("left")
    model.eval("var x >= 0; minimize z: x;")
    model.setOption(qp.StrOption.SOLVER_PATH, str(workdir / "bin"))
    model.setOption(qp.StrOption.SOLVER, "highs")
    model.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
    solution = workdir / "left.sol"
    read = waits_with_open(solution) if waits else lambda: holds_open(os.getpid(), solution)
    interrupted(model.solve, read)
    # Another run may work in the folder at once.
    folder = os.open(workdir, os.O_RDONLY)
    try:
        fcntl.flock(folder, fcntl.LOCK_EX | fcntl.LOCK_NB)
    finally:
        os.close(folder)
