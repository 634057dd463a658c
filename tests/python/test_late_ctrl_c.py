"""A Ctrl-C (SIGINT) in the last fifth of a statement's time, where the
statement may already have taken its last look at it: either eval returns
and the statement stays (the Ctrl-C reaches Python after the call), or eval
reports the statement stopped and it left nothing, so that running it again
gives no duplicate name or row. The signal comes from another process once
the calling thread has worked that part of the statement; a handler of the
program's own notes it, so that eval's own outcome shows."""
import os
import signal
import threading

import pytest

import qarnpy as qp
from late_statements import LATE_MOMENTS, late_statements
from process_state import cpu_seconds
from signal_when import SignalFromOutside


LATE_STATEMENTS = late_statements()


def thread_work():
    return cpu_seconds(os.getpid(), threading.get_native_id())


def probed(model, probe, capfd):
    """What the probe prints on the model (nothing for a name it lacks)."""
    capfd.readouterr()
    try:
        model.eval(probe)
    except RuntimeError:
        pass
    return capfd.readouterr().out


@pytest.mark.parametrize("kind", LATE_STATEMENTS)
def test_a_late_ctrl_c_leaves_the_statement_whole_or_not_at_all(capfd, kind):
    setup, statement, probe = LATE_STATEMENTS[kind]

    def fresh():
        model = qp.QARN("late")
        if setup:
            model.eval(setup)
        return model

    before = probed(fresh(), probe, capfd)
    whole = None
    for _ in range(2):
        model = fresh()
        start = thread_work()
        model.eval(statement)
        whole = min(whole or float("inf"), thread_work() - start)
    after = probed(model, probe, capfd)
    assert before != after

    handled = []
    previous = signal.signal(signal.SIGINT, lambda number, frame: handled.append(number))
    try:
        for moment in LATE_MOMENTS:
            model = fresh()
            handled.clear()
            with SignalFromOutside(moment * whole):
                try:
                    model.eval(statement)
                    stopped = False
                except RuntimeError as error:
                    assert str(error).splitlines()[-1] == "InterruptedError: statement interrupted"
                    stopped = True
                while not handled:  # the signal comes, after the call if it was late
                    pass
            assert probed(model, probe, capfd) == (before if stopped else after), moment
    finally:
        signal.signal(signal.SIGINT, previous)
