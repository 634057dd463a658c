"""A signal to this process once something has happened, as a user's Ctrl-C
or a kill would come: from a thread of this process, or from another process
while a call keeps the interpreter lock that a thread would need."""
import os
import signal
import subprocess
import sys
import threading
import time

from process_state import cpu_seconds
from waiting import hang_limit


# How long a sender waits for its moment, only to catch a hang.
WAIT_LIMIT = 60


class SignalWhen(threading.Thread):
    """Sends SIGINT to this process once `ready()` holds (looked at every
    millisecond), unless cancel() came first; `sent` is when it went. Past
    the hang limit it goes without ready(), so that the wait it should end
    ends, and `ready_in_time` is False."""

    def __init__(self, ready):
        super().__init__(daemon=True)
        self.ready = ready
        self.sent = None
        self.ready_in_time = True
        self.cancelled = threading.Event()

    def run(self):
        deadline = time.monotonic() + hang_limit(WAIT_LIMIT)
        while not self.ready():
            if self.cancelled.is_set():
                return
            if time.monotonic() > deadline:
                self.ready_in_time = False
                break
            time.sleep(0.001)
        if self.cancelled.is_set():
            return
        self.sent = time.monotonic()
        os.kill(os.getpid(), signal.SIGINT)

    def cancel(self):
        self.cancelled.set()
        self.join()


def signal_when(ready):
    """A started SignalWhen."""
    sender = SignalWhen(ready)
    sender.start()
    return sender


# Waits until a thread has used so much processor time, or has gone, or the
# hang limit has passed; sends SIGINT to its process and prints the thread's
# processor time just after the signal.
_OUTSIDE_SENDER = """
import os, signal, sys, time
sys.path.insert(0, sys.argv[1])
from process_state import cpu_seconds
pid, thread = int(sys.argv[2]), int(sys.argv[3])
target, limit = float(sys.argv[4]), float(sys.argv[5])
deadline = time.monotonic() + limit
def working():
    used = cpu_seconds(pid, thread)
    return used is not None and used < target
while working() and time.monotonic() < deadline:
    time.sleep(0.001)
os.kill(pid, signal.SIGINT)
print(cpu_seconds(pid, thread), flush=True)
"""


class SignalFromOutside:
    """SIGINT from another process once the calling thread has used
    `seconds` more processor time than now: it comes also while a call
    keeps the interpreter lock. Used as a context manager, which ends the
    sender on the way out, before it sends if the call ended first.

    work_at_signal(), once the signal has come, gives the thread's processor
    time read just after the sender sent it: the thread's work after that
    surely came after the signal, whatever the sender's own delays on a busy
    machine."""

    def __init__(self, seconds):
        thread = threading.get_native_id()
        target = cpu_seconds(os.getpid(), thread) + seconds
        self.sender = subprocess.Popen(
            [sys.executable, "-c", _OUTSIDE_SENDER, os.path.dirname(os.path.abspath(__file__)),
             str(os.getpid()), str(thread), str(target), str(hang_limit(WAIT_LIMIT))],
            stdout=subprocess.PIPE)

    def work_at_signal(self):
        out, _ = self.sender.communicate()
        return float(out)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.sender.kill()
        self.sender.wait()
        self.sender.stdout.close()
