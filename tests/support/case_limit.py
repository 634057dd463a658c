"""A hang limit on each pytest case, QARN_CASE_LIMIT seconds of a Release
build (CTest sets it): a case whose setup, call and teardown together run
past it ends the run with the stack of every thread on standard error, also
while a call keeps the interpreter lock. Collecting the cases has the same
limit. Without the variable a case runs as long as it takes.

A conftest loads it with `pytest_plugins = ["case_limit"]`."""
import contextlib
import faulthandler
import os

import pytest

from waiting import hang_limit


def case_limit():
    """The limit on one case in this build, or None."""
    seconds = os.environ.get("QARN_CASE_LIMIT")
    return hang_limit(float(seconds)) if seconds else None


_report_fd = None


def pytest_configure(config):
    # Capturing is suspended here: this is the run's own standard error, where
    # a report goes that would be lost in a case's captured output.
    global _report_fd
    if case_limit() is not None:
        _report_fd = os.dup(2)


def pytest_unconfigure(config):
    global _report_fd
    if _report_fd is not None:
        os.close(_report_fd)
        _report_fd = None


@contextlib.contextmanager
def _watched():
    if _report_fd is None:
        yield
        return
    faulthandler.dump_traceback_later(case_limit(), exit=True, file=_report_fd)
    try:
        yield
    finally:
        faulthandler.cancel_dump_traceback_later()


@pytest.hookimpl(hookwrapper=True)
def pytest_collection(session):
    with _watched():
        yield


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_protocol(item, nextitem):
    with _watched():
        yield
