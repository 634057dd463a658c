"""The state of a process, or of a thread of this one, as the kernel shows
it: a test waits for such a state rather than for a while."""
import os
import platform
import threading


def _stat_fields(pid, thread=None):
    """The fields of /proc/<pid>/stat (or of the thread's stat) after the
    command name; None once the process has gone."""
    path = f"/proc/{pid}/task/{thread}/stat" if thread else f"/proc/{pid}/stat"
    try:
        with open(path) as stat:
            # The name in parentheses may hold blanks and parentheses itself.
            return stat.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None


def process_state(pid, thread=None):
    """The one-letter state of process `pid` (its first thread), or of the
    given thread of it: "R" running, "S" sleeping in a call that blocks (as
    in a wait for a pipe, a lock or a child), "Z" ended and not yet reaped,
    ...; None once it has gone."""
    fields = _stat_fields(pid, thread)
    return fields[0] if fields else None


def process_gone(pid):
    """No such process, or one that has ended and waits to be reaped by an
    init that does not reap (it runs nothing and holds no file)."""
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    return process_state(pid) in (None, "Z")


def has_child(pid):
    """Process `pid` has a child: one that runs, or has ended and is not yet
    reaped."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = _stat_fields(entry)
            if fields is not None and fields[1] == str(pid):
                return True
    return False


def cpu_seconds(pid, thread=None):
    """The processor time the process, or the given thread of it, has used:
    the work it has done, however busy the machine is; None once it has gone."""
    fields = _stat_fields(pid, thread)
    if fields is None:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def thread_work():
    """The processor time the calling thread has used."""
    return cpu_seconds(os.getpid(), threading.get_native_id())


def worked_for(seconds, pid, thread=None):
    """A condition: the process, or the given thread of it, has used
    `seconds` more processor time than now, or has gone."""
    start = cpu_seconds(pid, thread)

    def worked():
        now = cpu_seconds(pid, thread)
        return start is None or now is None or now - start >= seconds
    return worked


# The number of the futex system call, in which a thread waits for a lock.
_FUTEX = {"x86_64": 202, "aarch64": 98, "riscv64": 98, "ppc64le": 221, "s390x": 238}


def waits_without_timeout(thread):
    """Thread `thread` of this process sleeps in a wait for a lock that has
    no timeout (Thread.join(), Lock.acquire()): it stays there until the lock
    is freed or a signal comes. A wait with a timeout (the interpreter lock's)
    or a thread that runs does not count."""
    try:
        with open(f"/proc/self/task/{thread}/syscall") as call:
            fields = call.read().split()
    except FileNotFoundError:
        return False
    # The call's number, its six arguments (the timeout is the fourth), ...;
    # "running" for a thread that runs. On a machine not in the table, any
    # call without a timeout counts.
    futex = _FUTEX.get(platform.machine())
    return (len(fields) >= 5 and fields[0] == str(futex or fields[0]) and int(fields[4], 16) == 0
            and process_state(os.getpid(), thread) == "S")
