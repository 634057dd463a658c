"""A Ctrl-C (SIGINT) in the last fifth of a statement's time on piped input,
where the statement may already have taken its last look at it: the stop is
the statement's or the next one's read. Either the statement is reported
stopped and left nothing, or it stays and the next statement (a probe of
what the model holds) is reported stopped without running; the run goes on,
and a second probe shows what the model holds. A Ctrl-C that comes once the
statement has run and qarn waits for the next line ends the run by the
signal, nothing reported, as one at a terminal's prompt ends the session.
Every report names the statement that it stopped."""
import os
import signal
import subprocess

import pytest

from late_statements import LATE_MOMENTS, late_statements
from process_state import cpu_seconds, process_state
from qarn_terminal import START, base_environment, qarn_binary
from stop_reports import stop_reports
from waiting import communicate, wait_until

# A sanitized qarn runs some fifty times slower: the statements take a
# fiftieth of their members there.
SCALE = 50 if os.environ.get("QARN_SANITIZE") == "1" else 1
LATE_STATEMENTS = late_statements(SCALE)
READY = b'print "ready";\n'
# The lines of the statement and of the first probe after it: the setup and
# READY come first.
STATEMENT_LINE, PROBE_LINE = 3, 4


class Session:
    """qarn reading statements through a pipe, once it has run `setup`."""

    def __init__(self, workdir, home, setup):
        self.process = subprocess.Popen([qarn_binary()], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        cwd=workdir, env=base_environment(home))
        self.send(setup.encode() + b"\n" + READY)
        self.read_exactly(START + b"ready\n")

    def send(self, text):
        self.process.stdin.write(text)
        self.process.stdin.flush()

    def read_exactly(self, expected):
        data = b""
        while len(data) < len(expected):
            chunk = os.read(self.process.stdout.fileno(), len(expected) - len(data))
            assert chunk, (data, self.process.stderr.read())
            data += chunk
        assert data == expected

    def work(self):
        return cpu_seconds(self.process.pid)

    def finish(self, text):
        """Sends the last statements; the run's status, output and errors."""
        out, err = communicate(self.process, text)
        return self.process.returncode, out.decode(), err.decode()


@pytest.mark.parametrize("kind", LATE_STATEMENTS)
def test_a_late_ctrl_c_on_piped_input_leaves_the_statement_whole_or_not_at_all(
        workdir, home, kind):
    setup, statement, probe = LATE_STATEMENTS[kind]
    statement, probe = statement.encode() + b"\n", probe.encode() + b"\n"
    _, before, _ = Session(workdir, home, setup).finish(probe)
    whole = None
    for _ in range(2):
        session = Session(workdir, home, setup)
        start = session.work()
        session.send(statement + READY)
        session.read_exactly(b"ready\n")
        whole = min(whole or float("inf"), session.work() - start)
    _, after, _ = session.finish(probe)
    assert before != after

    for moment in LATE_MOMENTS:
        session = Session(workdir, home, setup)
        pid = session.process.pid
        start = session.work()
        session.send(statement)
        # Once it has worked the moment, or has run the statement and waits.
        wait_until(lambda: session.work() - start >= moment * whole or process_state(pid) == "S",
                   "the statement did not run")
        session.process.send_signal(signal.SIGINT)
        status, out, err = session.finish(probe + probe)
        reports = stop_reports(err)
        if status == -signal.SIGINT:
            assert reports == [], moment
            continue
        assert status == 1 and len(reports) == 1 and reports[0], (moment, err)
        file, line, column, _ = reports[0]
        assert (file, column) == ("<stdin>", 1), moment
        # Stopped, the statement leaves what the probes show before it ran;
        # when it stays, the first probe is the one stopped.
        assert (line, out) in ((STATEMENT_LINE, before * 2), (PROBE_LINE, after)), (moment, err)
