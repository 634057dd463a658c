"""A data file on a named pipe, plain or gzip: its writer is waited for,
however late it opens, the data is read whole, and a Ctrl-C stops the wait."""
import contextlib
import gzip
import os
import signal
import subprocess

import pytest

from open_files import holds_open
from process_state import process_state
from qarn_terminal import base_environment, qarn_binary
from waiting import hang_limit, wait_until

# Generous for a loaded machine: nothing here waits this long when it works.
DEADLINE = 60

DATA = b"a 10\nb 20\n"
PACKED = {"plain": ("ff", DATA), "gzip": ("ff.gz", gzip.compress(DATA))}


def waiting_for(process, fifo):
    """Waits until the run has the named pipe open and sleeps, waiting for
    its writer; fails if the run ends first."""
    wait_until(lambda: process.poll() is not None
               or (holds_open(process.pid, fifo) and process_state(process.pid) == "S"),
               "the run did not open the named pipe", DEADLINE)
    assert process.poll() is None, "the run ended without waiting for the writer"


@contextlib.contextmanager
def waiting_run(workdir, home, name):
    """A run that reads the named pipe `name`, once it waits for the writer;
    ended at the close of the block if it still runs."""
    os.mkfifo(workdir / name)
    (workdir / "read.run").write_text(
        f'param h[{{"a","b"}}] := read "{name}" as "<1s> 2n";\nprint h["b"];\n')
    process = subprocess.Popen([qarn_binary(), "-f", "read.run"], cwd=workdir,
                               env=base_environment(home), stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        waiting_for(process, workdir / name)
        yield process
    finally:
        if process.poll() is None:
            process.kill()
            process.communicate()


@pytest.mark.parametrize("kind", PACKED)
def test_a_writer_that_opens_late_is_waited_for(workdir, home, kind):
    name, content = PACKED[kind]
    with waiting_run(workdir, home, name) as process:
        # Opened without waiting: a reader that has gone is an error here.
        writer = os.open(workdir / name, os.O_WRONLY | os.O_NONBLOCK)
        os.set_blocking(writer, True)
        os.write(writer, content)
        os.close(writer)
        stdout, stderr = process.communicate(timeout=hang_limit(DEADLINE))
    assert (process.returncode, stdout, stderr) == (0, b"20\n", b"")


@pytest.mark.parametrize("kind", PACKED)
def test_a_ctrl_c_stops_the_wait_for_the_writer(workdir, home, kind):
    with waiting_run(workdir, home, PACKED[kind][0]) as process:
        process.send_signal(signal.SIGINT)
        stdout, stderr = process.communicate(timeout=hang_limit(DEADLINE))
    assert (process.returncode, stdout) == (130, b"")
    assert stderr.endswith(b"\nInterruptedError: statement interrupted\n")
