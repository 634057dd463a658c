"""Waiting for what another process or thread does, never for a set time.
A limit here only catches a hang: a sanitized build, several times slower,
multiplies each by QARN_TIMEOUT_FACTOR, which CTest sets."""
import os
import time

TIMEOUT_FACTOR = float(os.environ.get("QARN_TIMEOUT_FACTOR", "1"))


def hang_limit(seconds):
    """`seconds`, a limit that only catches a hang, as this build needs it."""
    return seconds * TIMEOUT_FACTOR


def wait_until(condition, what, seconds=60):
    """Looks at `condition` every few milliseconds until it holds; fails
    with `what` when it still does not after the hang limit of `seconds`."""
    deadline = time.monotonic() + hang_limit(seconds)
    while not condition():
        assert time.monotonic() < deadline, what
        time.sleep(0.005)


def communicate(process, data=b"", seconds=60):
    """Sends `data` to `process` and waits for it to end; kills it when it
    still runs after the hang limit of `seconds`. Its output and errors."""
    try:
        return process.communicate(data, timeout=hang_limit(seconds))
    finally:
        if process.poll() is None:
            process.kill()
            process.communicate()
