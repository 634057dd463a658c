"""A pytest file whose second case waits for nothing: run with a limit on
each case, it ends at that case with the case's stack."""
import threading


def test_ends_in_time():
    pass


def test_waits_for_nothing():
    threading.Event().wait()
