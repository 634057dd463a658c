"""A statement that a Ctrl-C stops while its text is still being read (the
rows of a data table, the table read_csv reads, a model file being read) is
reported at the statement, as other errors are, and leaves nothing of
itself; the statements before it stay. The signal comes from another
process once the calling thread has worked a moment into the call; a
handler of the program's own notes it, so that the call's own error shows."""
import gc
import signal

import pytest

import qarnpy as qp
from large_inputs import write_big_csv
from process_state import thread_work
from signal_when import SignalFromOutside
from stop_reports import stop_reports

ROWS = 1500000


def table_rows():
    return "".join(f"{i} {i}.5\n" for i in range(1, ROWS + 1))


def write_table_file(name):
    with open(name, "w") as out:
        out.write("param : I : p :=\n" + table_rows() + ";\n")


def with_big_csv(text):
    write_big_csv("big.csv", 1000000)
    return text


# kind: (the text evaluated, made in the working folder with what it
# reads; the place of the statement reported: file, line, column, and its
# first line).
TEXTS = {
    "data table": (lambda: "a = 5;\nparam : I : p :=\n" + table_rows() + ";\n",
                   ("<stdin>", 2, 1, "param : I : p :=")),
    "read_csv": (lambda: with_big_csv('a = 5;\n  param : I : p = read_csv("big.csv");\n'),
                 ("<stdin>", 2, 3, '  param : I : p = read_csv("big.csv");')),
}


@pytest.fixture
def noted_interrupts():
    """SIGINT noted by a handler of the program's own while the test runs."""
    handled = []
    previous = signal.signal(signal.SIGINT, lambda number, frame: handled.append(number))
    yield handled
    signal.signal(signal.SIGINT, previous)


def call_work(call):
    """The processor time `call` takes on a model of its own, the least of two."""
    times = []
    for _ in range(2):
        model = qp.QARN("whole")
        start = thread_work()
        call(model)
        times.append(thread_work() - start)
    return min(times)


def stopped_call(call, model, handled):
    """The text of the error `call` ends in, stopped halfway through it."""
    moment = call_work(call) / 2
    # Models of earlier calls are freed now, not while the call runs.
    gc.collect()
    with SignalFromOutside(moment):
        with pytest.raises(RuntimeError) as stop:
            call(model)
        while not handled:  # the signal is in
            pass
    return str(stop.value)


@pytest.mark.parametrize("kind", TEXTS)
def test_a_statement_stopped_while_read_is_reported_at_it_and_leaves_nothing(
        workdir, printed, noted_interrupts, kind):
    make_text, place = TEXTS[kind]
    text = make_text()
    whole = qp.QARN("whole")
    whole.eval(text)
    members = printed(whole, "print card(I);")
    del whole
    model = qp.QARN("read")
    report = stopped_call(lambda model: model.eval(text), model, noted_interrupts)
    assert stop_reports(report) == [place]
    assert printed(model, "print a;") == "5\n"
    assert printed(model, "print card(I);") == ""
    # Run again, the statement declares its names.
    model.eval(text[text.index("\n") + 1:])
    assert printed(model, "print card(I);") == members


def test_a_model_file_stopped_while_read_is_reported_at_its_line_and_leaves_nothing(
        workdir, printed, noted_interrupts):
    write_table_file("table.qrn")
    model = qp.QARN("read")
    report = stopped_call(lambda model: model.read("table.qrn"), model, noted_interrupts)
    [(file, line, column, _)] = stop_reports(report)
    # A line of the table's statement, which spans the whole file.
    assert (file, column) == ("table.qrn", 1)
    assert 1 <= line <= ROWS + 2
    assert printed(model, "print card(I);") == ""
    model.read("table.qrn")
    assert printed(model, "print card(I);") == f"{ROWS}\n"
