"""A signal that another process sends to this one a while from now, as a
user's Ctrl-C or kill would come."""
import os
import signal
import subprocess
import time


def signal_later(delay, number=signal.SIGINT):
    """Starts a process that sends `number` to this process `delay` seconds
    from now; returns that process (wait for it) and the time the signal is due."""
    sender = subprocess.Popen(["/bin/sh", "-c", f"sleep {delay}; kill -{int(number)} {os.getpid()}"])
    return sender, time.monotonic() + delay
