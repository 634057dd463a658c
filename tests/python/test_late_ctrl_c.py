"""A Ctrl-C (SIGINT) in the last fifth of a statement's time, where the
statement may already have taken its last look at it, and a short statement
after it in the same eval: either the statement is reported stopped and it
left nothing, so that running it again gives no duplicate name or row, or it
stays and the Ctrl-C is the next statement's, which is reported stopped and
left nothing, or both stay and nothing is reported (the Ctrl-C reaches
Python after the call). A report names the statement it stopped. The signal
comes from another process once the calling thread has worked that part of
the statement; a handler of the program's own notes it, so that eval's own
outcome shows."""
import signal

import pytest

import qarnpy as qp
from late_statements import LATE_MOMENTS, late_statements
from process_state import thread_work
from signal_when import SignalFromOutside
from stop_reports import stop_reports


LATE_STATEMENTS = late_statements()
# The statement after the late one, on a line of its own.
NEXT = "param zz_next := 7;"
NEXT_PROBE = "print zz_next;"


@pytest.mark.parametrize("kind", LATE_STATEMENTS)
def test_a_late_ctrl_c_leaves_the_statement_whole_or_not_at_all(printed, kind):
    setup, statement, probe = LATE_STATEMENTS[kind]

    def fresh():
        model = qp.QARN("late")
        if setup:
            model.eval(setup)
        return model

    def left(model):
        return printed(model, probe), printed(model, NEXT_PROBE)

    text = statement + "\n" + NEXT
    nothing = left(fresh())
    whole = None
    for _ in range(2):
        model = fresh()
        start = thread_work()
        model.eval(statement)
        whole = min(whole or float("inf"), thread_work() - start)
    model.eval(NEXT)
    both = left(model)
    assert nothing[0] != both[0] and nothing[1] != both[1]
    # What each place a report may name says the model holds.
    left_by_report = {None: both, (1, 1): nothing, (2, 1): (both[0], nothing[1])}

    handled = []
    previous = signal.signal(signal.SIGINT, lambda number, frame: handled.append(number))
    try:
        for moment in LATE_MOMENTS:
            model = fresh()
            handled.clear()
            with SignalFromOutside(moment * whole):
                try:
                    model.eval(text)
                    reports = []
                except RuntimeError as error:
                    reports = stop_reports(str(error))
                    assert len(reports) == 1 and reports[0], error
                while not handled:  # the signal comes, after the call if it was late
                    pass
            named = reports[0][1:3] if reports else None
            assert named in left_by_report, (moment, reports)
            assert left(model) == left_by_report[named], (moment, reports)
    finally:
        signal.signal(signal.SIGINT, previous)
