"""A run ended from outside (a scheduler's time limit, timeout, a closed
session) by SIGTERM, SIGHUP or SIGINT: what the finished statements printed
is in the file that standard output goes to, whatever the run was doing, and
the run ends as it always has. While a long statement runs, or the run waits
for the rest of a line, what the statements before it printed is already
there."""
import os
import random
import signal
import subprocess

import pytest

from core_files import no_core_files
from process_state import process_state, worked_for
from qarn_terminal import START, base_environment, qarn_binary
from stop_reports import SOLVER_STOPPED, stop_reports
from stop_reports import STATEMENT_STOPPED as STATEMENT_STOPPED_TEXT
from waiting import hang_limit, wait_until

# Generous for a loaded machine: nothing here waits this long when it works.
DEADLINE = 60

PRINTS = b'print "one";\nprint "two";\n'
# Written by the statement just before the moment the signal is sent in.
MARKER = b'print "ready" : "marker.txt";\n'
LONG_STATEMENT = b"n = 0; while (n < 1e12) { n = n + 1; };\n"
MODEL = b"var x >= 0; minimize z: x;\n"
SOLVE = b"option solver_path bin;\noption solver highs;\n" + MODEL + b"solve;\n"
AFTER = b'print "after";\n'

# The long statement, the second on line 4, reported stopped.
STATEMENT_STOPPED = [(4, 8, LONG_STATEMENT.decode().rstrip("\n"))]


class Run:
    """qarn on one route with its standard output in out.txt: `-f`, `-m`, or
    the statements piped in, the pipe left open. `script` is all of its
    input, or, for `-f` from a named pipe, the part written before the wait."""

    def __init__(self, workdir, home, route, script, env=None, preexec=None):
        self.workdir = workdir
        self.out = workdir / "out.txt"
        self.fifo_writer = None
        stdin = subprocess.DEVNULL
        if route == "-f":
            (workdir / "script.run").write_bytes(script)
            args = ["-f", "script.run"]
        elif route == "-f from a named pipe":
            os.mkfifo(workdir / "script.run")
            args = ["-f", "script.run"]
        elif route == "-m":
            (workdir / "model.qrn").write_bytes(script)
            args = ["-m", "model.qrn"]
        else:
            args, stdin = [], subprocess.PIPE
        def prepare_child():
            no_core_files()
            if preexec:
                preexec()

        with open(self.out, "wb") as out:
            self.process = subprocess.Popen(
                [qarn_binary(), *args], cwd=workdir, env=env or base_environment(home),
                stdin=stdin, stdout=out, stderr=subprocess.PIPE, preexec_fn=prepare_child)
        if route == "-f from a named pipe":
            # Held open: the script goes on past what is written.
            self.fifo_writer = open(workdir / "script.run", "wb", buffering=0)
            self.fifo_writer.write(script)
        elif route == "piped":
            self.process.stdin.write(script)
            self.process.stdin.flush()

    def send(self, text):
        """More of the script, on a route that reads it from a pipe."""
        writer = self.fifo_writer or self.process.stdin
        writer.write(text)
        writer.flush()

    def end_named_pipe(self):
        """The end of a script read from a named pipe (piped input ends in finish)."""
        if self.fifo_writer:
            self.fifo_writer.close()
            self.fifo_writer = None

    def wait_for_output(self, expected, what):
        wait_until(lambda: self.out.read_bytes() == expected, what, DEADLINE)

    def wait_for_marker(self):
        wait_until(lambda: (self.workdir / "marker.txt").exists()
                   and (self.workdir / "marker.txt").read_bytes() == b"ready\n",
                   "the run did not reach the statement before the signal", DEADLINE)

    def wait_for_moment(self, moment):
        """Past the marker, until the run has worked in the long statement
        for a while, or waits for input."""
        pid = self.process.pid
        reached = (worked_for(0.5, pid) if moment == "a long statement"
                   else lambda: process_state(pid) == "S")
        wait_until(lambda: reached() or self.process.poll() is not None,
                   f"the run did not come to {moment}", DEADLINE)

    def end(self, signal_number):
        """Sends the signal; the status and standard error of the end."""
        self.process.send_signal(signal_number)
        return self.finish()

    def finish(self):
        try:
            # Piped input ends here, after the signal.
            _, stderr = self.process.communicate(timeout=hang_limit(DEADLINE))
            return self.process.returncode, stderr
        finally:
            self.close()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.fifo_writer:
            self.fifo_writer.close()
            self.fifo_writer = None
        if self.process.stderr:
            self.process.stderr.close()


# What each signal does to a run as it always has: ends it by the signal,
# ends a script with status 130, or, piped in, stops only the statement.
ENDED_BY_IT = "ended by it"
SIGNALS = {"SIGTERM": signal.SIGTERM, "SIGHUP": signal.SIGHUP, "SIGINT": signal.SIGINT}

# route, moment: the input, and how a SIGINT there ends the run.
MOMENTS = {
    ("-f", "a long statement"): (PRINTS + MARKER + LONG_STATEMENT + AFTER,
                                 (130, STATEMENT_STOPPED)),
    ("-m", "a long statement"): (PRINTS + MARKER + LONG_STATEMENT + AFTER,
                                 (130, STATEMENT_STOPPED)),
    ("piped", "a long statement"): (PRINTS + MARKER + LONG_STATEMENT, "statement stopped"),
    # No statement is read: none is reported.
    ("-f from a named pipe", "the wait for input"): (PRINTS + MARKER, (130, [])),
    ("piped", "the wait for input"): (PRINTS + MARKER, ENDED_BY_IT),
    ("-f", "a solve"): (PRINTS + MARKER + SOLVE + AFTER, (130, [(7, 1, "solve")])),
}


# The name a route's stop reports give the file of the statement.
SCRIPT_NAMES = {"-f": "script.run", "-f from a named pipe": "script.run", "-m": "./model.qrn"}


def reported(stderr, file):
    """(line, column, first line) of each stop reported in `stderr`, all of
    them in `file`; standard error holds nothing else."""
    message = SOLVER_STOPPED if SOLVER_STOPPED.encode() in stderr else STATEMENT_STOPPED_TEXT
    reports = stop_reports(stderr, message)
    assert stderr.count(b"\n") == 4 * len(reports), stderr
    assert all(report and report[0] == file for report in reports), stderr
    return [report[1:] for report in reports]


@pytest.mark.parametrize("name", SIGNALS)
@pytest.mark.parametrize("route, moment", MOMENTS)
def test_a_signal_keeps_what_finished_statements_printed(workdir, home, route, moment, name):
    script, interrupt_ending = MOMENTS[(route, moment)]
    signal_number = SIGNALS[name]
    env = None
    if moment == "a solve":
        (workdir / "bin").mkdir()
        os.symlink(os.path.join(os.environ["QARN_STANDIN_DIR"], "solverhang"),
                   workdir / "bin" / "highs")
        env = base_environment(home)
        env["QARN_HANG_PID_FILE"] = str(workdir / "solver.pid")
    run = Run(workdir, home, route, script, env)
    # Piped input is a session: it begins with the banner.
    printed = (START if route == "piped" else b"") + b"one\ntwo\n"
    try:
        if moment == "a solve":
            wait_until((workdir / "solver.pid").exists, "the solver did not start", DEADLINE)
        else:
            run.wait_for_marker()
            run.wait_for_moment(moment)
        if signal_number == signal.SIGINT and interrupt_ending == "statement stopped":
            run.process.send_signal(signal_number)
            run.process.stdin.write(AFTER)
            status, stderr = run.finish()
            assert (status, reported(stderr, "<stdin>")) == (1, STATEMENT_STOPPED)
            assert run.out.read_bytes() == printed + b"after\n"
            return
        expected = interrupt_ending if signal_number == signal.SIGINT else ENDED_BY_IT
        if expected == ENDED_BY_IT:
            assert run.end(signal_number) == (-signal_number, b"")
        else:
            status, stderr = run.end(signal_number)
            assert (status, reported(stderr, SCRIPT_NAMES[route])) == expected
    finally:
        run.close()
    # A solve adds what the solver printed.
    assert run.out.read_bytes().startswith(printed)
    if moment != "a solve":
        assert run.out.read_bytes() == printed


def block_clock_signal():
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGRTMAX})


def ignore_clock_signal():
    signal.signal(signal.SIGRTMAX, signal.SIG_IGN)


# The timer's signal as a parent may hand it on: a child inherits its
# parent's signal mask and the signals it ignores.
CLOCK_SIGNAL_FROM_PARENT = {"default": None, "ignored": ignore_clock_signal,
                            "blocked": block_clock_signal}


@pytest.mark.parametrize("clock_signal", CLOCK_SIGNAL_FROM_PARENT)
def test_a_long_statement_finds_what_came_before_it_in_the_file(workdir, home, clock_signal):
    """As `tail -f` follows the file of a batch run."""
    run = Run(workdir, home, "-f", b'print "one";\n' + LONG_STATEMENT + AFTER,
              preexec=CLOCK_SIGNAL_FROM_PARENT[clock_signal])
    try:
        run.wait_for_output(b"one\n", "the line did not reach the file")
        assert run.process.poll() is None
    finally:
        run.close()


@pytest.mark.parametrize("route", ["piped", "-f from a named pipe"])
def test_a_partly_received_line_holds_back_no_output_before_it(workdir, home, route):
    """A program that drives the run through pipes waits for the answer to a
    statement before it sends the rest of the next line."""
    run = Run(workdir, home, route, b'print "a";\nprint "b')
    printed = START if route == "piped" else b""
    try:
        run.wait_for_output(printed + b"a\n", "the output waits for the rest of the line")
        run.send(b'";\n')
        run.end_named_pipe()
        assert run.finish() == (0, b"")
    finally:
        run.close()
    assert run.out.read_bytes() == printed + b"a\nb\n"


# Long lines printed as fast as the loop runs, numbered so that a line lost,
# doubled or cut shows.
LINE_TEXT = b"x" * 150
LONG_LINES = b'for {i in 1..2000000} { print i, "' + LINE_TEXT + b'"; }\n'
# Every signal that ends the process by default and that qarn catches.
ENDINGS = [signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGALRM, signal.SIGPROF,
           signal.SIGUSR1, signal.SIGUSR2, signal.SIGXCPU, signal.SIGVTALRM, signal.SIGPIPE]
# A file catches the moments just after a full buffer was written, a pipe
# the wait for its reader: few of the trials meet either.
TRIALS = {"file": 40, "pipe": 10}


def assert_whole_lines(printed, trial):
    """Lines 1 to k, each once and whole."""
    lines = printed.split(b"\n")
    assert lines[-1] == b"", f"{trial}: the output ends in a cut line {lines[-1][:30]!r}"
    for number, line in enumerate(lines[:-1], 1):
        assert line == b"%d" % number + LINE_TEXT, f"{trial}: line {number} is {line[:30]!r}"


@pytest.mark.parametrize("destination", TRIALS)
def test_an_ending_at_any_moment_leaves_whole_lines(workdir, home, destination):
    """The signal comes once a random amount has been printed; through a
    pipe, once the reader has stopped and the run waits for it."""
    (workdir / "lines.run").write_bytes(LONG_LINES)
    seed = random.randrange(1 << 32)
    chance = random.Random(seed)
    for attempt in range(TRIALS[destination]):
        ending = chance.choice(ENDINGS)
        amount = chance.randrange(1 << 22)
        trial = f"seed {seed}, trial {attempt}, {ending.name} after {amount} bytes"
        out_path = workdir / "out.txt"
        with open(out_path, "wb") as out_file:
            process = subprocess.Popen(
                [qarn_binary(), "-f", "lines.run"], cwd=workdir, env=base_environment(home),
                stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=no_core_files,
                stdout=out_file if destination == "file" else subprocess.PIPE)
        try:
            if destination == "file":
                wait_until(lambda: out_path.stat().st_size >= amount, trial, DEADLINE)
                process.send_signal(ending)
                process.wait(timeout=hang_limit(DEADLINE))
                printed = out_path.read_bytes()
            else:
                printed = b""
                while len(printed) < amount:
                    chunk = os.read(process.stdout.fileno(), 1 << 16)
                    assert chunk, f"{trial}: the run ended before the signal"
                    printed += chunk
                # Sleeping: waiting for the reader of the full pipe.
                wait_until(lambda: process_state(process.pid) == "S", trial, DEADLINE)
                process.send_signal(ending)
                printed += process.stdout.read()
                process.wait(timeout=hang_limit(DEADLINE))
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            if process.stdout:
                process.stdout.close()
        assert process.returncode == -ending, trial
        assert_whole_lines(printed, trial)
