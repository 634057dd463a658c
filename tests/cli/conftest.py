"""Fixtures for the tests of the qarn program: each run gets a private HOME
and working directory."""
import subprocess
import sys
from pathlib import Path

import pytest

# Helpers shared with the other suites.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
pytest_plugins = ["case_limit"]

from qarn_terminal import Terminal, base_environment, qarn_binary  # noqa: E402
from waiting import hang_limit  # noqa: E402


@pytest.fixture
def workdir(tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    work = tmp_path / "work"
    work.mkdir()
    return work


@pytest.fixture
def home(workdir):
    return workdir.parent / "home"


@pytest.fixture
def terminal(workdir, home):
    """Starts qarn on a terminal: terminal(args=..., columns=..., env=...)."""
    started = []

    def start(args=(), columns=80, env=None, ignore_hangup=False):
        session = Terminal(workdir, args, columns,
                           base_environment(home) if env is None else env, ignore_hangup)
        started.append(session)
        return session

    yield start
    for session in started:
        session.close()


@pytest.fixture
def run_qarn(workdir, home):
    """Runs qarn with piped standard input: run_qarn(args, stdin) -> CompletedProcess."""
    def run(args=(), stdin=b"", env=None):
        return subprocess.run(
            [qarn_binary(), *args], input=stdin, capture_output=True, cwd=workdir,
            env=base_environment(home) if env is None else env, timeout=hang_limit(60))
    return run
