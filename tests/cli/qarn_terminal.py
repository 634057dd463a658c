"""Driving the qarn program through a pseudo-terminal. QARN_BIN names the
program; every run gets a fixed environment."""
import fcntl
import os
import select
import signal
import struct
import subprocess
import termios
import time

import pytest

from waiting import hang_limit

PROMPT = b"\x1b[32mQARN\x1b[0m: "
CONTINUATION_PROMPT = b"\x1b[32m    \x1b[0m: "
BANNER = b"Palvion Evra 2.6.0 | (1219d166, Apr  1 2025, 21:16:30) built on Darwin (x86_64)"
START = BANNER + b'\nType "help;" for detailed instructions.\n'
# How long a step on the terminal may take, only to catch a hang.
TIMEOUT = hang_limit(10)


def qarn_binary():
    path = os.environ.get("QARN_BIN")
    if not path:
        pytest.skip("QARN_BIN is not set")
    return path


def base_environment(home):
    env = {"PATH": "/usr/bin:/bin", "TERM": "xterm"}
    if home is not None:
        env["HOME"] = str(home)
    # Sanitizer builds pass their settings on.
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    return env


class Terminal:
    """qarn on the slave side of a pseudo-terminal of a fixed size. Output
    post-processing is off, so the bytes read are the bytes qarn wrote.
    Standard error goes to a file."""

    def __init__(self, workdir, args=(), columns=80, env=None, ignore_hangup=False):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        attributes = termios.tcgetattr(slave)
        attributes[1] &= ~termios.OPOST
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
        self.stderr_path = workdir / "stderr.txt"

        def become_terminal_owner():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if ignore_hangup:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)

        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen(
                [qarn_binary(), *args], stdin=slave, stdout=slave, stderr=stderr,
                cwd=workdir, env=env, start_new_session=True,
                preexec_fn=become_terminal_owner)
        os.close(slave)
        self.output = b""  # everything read so far
        self.position = 0  # how much of it the test has consumed

    def _read_more(self, deadline):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return False
        ready, _, _ = select.select([self.master], [], [], remaining)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 4096)
        except OSError:  # the slave side has closed
            return False
        if not chunk:
            return False
        self.output += chunk
        return True

    def send(self, data):
        os.write(self.master, data)

    def expect(self, expected, timeout=TIMEOUT):
        """The next bytes are exactly `expected`."""
        deadline = time.monotonic() + timeout
        while len(self.output) - self.position < len(expected):
            if not self._read_more(deadline):
                break
        got = self.output[self.position:self.position + len(expected)]
        assert got == expected, f"expected {expected!r}, got {got!r}"
        self.position += len(expected)

    def read_until(self, marker, timeout=TIMEOUT):
        """The bytes up to and including the next `marker`."""
        deadline = time.monotonic() + timeout
        while self.output.find(marker, self.position) < 0:
            if not self._read_more(deadline):
                raise AssertionError(
                    f"no {marker!r} in {self.output[self.position:]!r}")
        end = self.output.find(marker, self.position) + len(marker)
        consumed = self.output[self.position:end]
        self.position = end
        return consumed

    def wait_for_start(self):
        self.expect(START + PROMPT)

    def enter_line(self, keys):
        """Types `keys` and Enter, then waits for the next primary prompt."""
        self.send(keys + b"\r")
        return self.read_until(b"\n" + PROMPT)

    def wait(self, timeout=TIMEOUT):
        try:
            return self.process.wait(timeout)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()

    def quit(self):
        """Ctrl-D on an empty line; the exit status."""
        self.send(b"\x04")
        return self.wait()

    def stderr(self):
        return self.stderr_path.read_bytes()

    def close_master(self):
        """Hangs up: the terminal goes away under qarn."""
        if self.master is not None:
            os.close(self.master)
            self.master = None

    def close(self):
        self.close_master()
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def cd_error(path):
    """What the loop prints when `cd` cannot change to `path`."""
    return b"CommandError: cannot change working directory to '" + path + b"\n"
