"""Solving from Python: other threads run while the solver works, their calls
into the library wait for its end, and a Ctrl-C (SIGINT) stops the solver and
reaches Python's own SIGINT handler, KeyboardInterrupt by default, on the main
thread at once, whatever it waits in; the interpreter exits while daemon
threads still solve or evaluate, and a process forked meanwhile keeps no hold
on the model's folder. The solver is a stand-in that never ends, or one that
waits until the test lets it go on."""
import fcntl
import gc
import multiprocessing
import os
import signal
import subprocess
import sys
import threading
import time
import warnings

import pytest

import process_state
import qarnpy as qp
from conftest import example_model, use_standin
from open_files import holds_open
from process_state import cpu_seconds, has_child, process_gone, waits_without_timeout
from signal_when import signal_when
from waiting import hang_limit, wait_until


# A solver as a wrapper script: deaf to INT and TERM, its real program a child.
WRAPPER = """#!/bin/sh
trap '' INT TERM
"{}" "$@" &
wait
"""


def hanging_solver_dir(workdir, standin_dir, wrapped=False):
    """A directory whose solver highs never ends: the stand-in itself, or a
    wrapper that runs it."""
    (workdir / "bin").mkdir()
    solver = os.path.join(standin_dir, "solverhang")
    if wrapped:
        (workdir / "bin" / "highs").write_text(WRAPPER.format(solver))
        (workdir / "bin" / "highs").chmod(0o755)
    else:
        os.symlink(solver, workdir / "bin" / "highs")
    return workdir / "bin"


def hanging_model(workdir, standin_dir, monkeypatch, ignored, wrapped=False):
    """A model whose solver never ends and writes its process id to solver.pid."""
    hanging_solver_dir(workdir, standin_dir, wrapped)
    monkeypatch.setenv("QARN_HANG_PID_FILE", str(workdir / "solver.pid"))
    monkeypatch.setenv("QARN_HANG_IGNORE", ignored)
    model = qp.QARN("hang")
    model.eval("var x >= 0; minimize z: x;")
    model.setOption(qp.StrOption.SOLVER_PATH, str(workdir / "bin"))
    model.setOption(qp.StrOption.SOLVER, "highs")
    model.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
    return model


class Heartbeat(threading.Thread):
    """Ticks every 20 ms until stopped."""

    def __init__(self):
        super().__init__()
        self.ticks = 0
        self.stopped = threading.Event()

    def run(self):
        while not self.stopped.wait(0.02):
            self.ticks += 1


class Caller(threading.Thread):
    """Makes one call into the library and notes when it ended."""

    def __init__(self, name, call):
        super().__init__(name=name, daemon=True)
        self.call = call
        self.calling = threading.Event()
        self.ended = threading.Event()
        self.error = None

    def run(self):
        self.calling.set()
        try:
            self.call()
        except BaseException as error:
            self.error = error
        finally:
            self.ended.set()


# Heartbeats that show that other threads run while the solver does: half a
# second of them.
TICKS_WHILE_SOLVING = 25


class Interrupter(threading.Thread):
    """Waits for the solver to run, starts the callers, waits for the
    heartbeat to tick TICKS_WHILE_SOLVING times, then sends SIGINT to the
    process from this thread; sends it also when the solver does not start."""

    def __init__(self, pid_file, heartbeat, callers):
        super().__init__()
        self.pid_file, self.heartbeat, self.callers = pid_file, heartbeat, callers
        self.pid = None
        self.ticks_while_solving = 0
        self.ended_while_solving = None
        self.sent = None

    def run(self):
        try:
            wait_until(self.pid_file.exists, "the solver did not start", seconds=10)
            self.pid = int(self.pid_file.read_text())
            first = self.heartbeat.ticks
            for caller in self.callers:
                caller.start()
                caller.calling.wait(hang_limit(5))
            wait_until(lambda: self.heartbeat.ticks - first >= TICKS_WHILE_SOLVING,
                       "other threads did not run while solving", seconds=10)
            self.ticks_while_solving = self.heartbeat.ticks - first
            self.ended_while_solving = [c.name for c in self.callers if c.ended.is_set()]
        finally:
            self.sent = time.monotonic()
            os.kill(os.getpid(), signal.SIGINT)


def solve_interrupted(model, workdir, callers=()):
    """Solves while a heartbeat ticks, the callers call into the library and
    another thread sends SIGINT; the exception solve() raised, the interrupter
    and the seconds solve() took after the signal."""
    heartbeat = Heartbeat()
    interrupter = Interrupter(workdir / "solver.pid", heartbeat, callers)
    heartbeat.start()
    interrupter.start()
    try:
        with pytest.raises(BaseException) as raised:
            model.solve()
        seconds = time.monotonic() - interrupter.sent
    finally:
        interrupter.join()
        for caller in callers:
            caller.join()
        heartbeat.stopped.set()
        heartbeat.join()
    return raised.value, interrupter, seconds


# The solver honours SIGINT, or ignores it and is terminated.
@pytest.mark.parametrize("ignored", ["", "INT"])
def test_threads_run_while_solving_and_sigint_raises_keyboard_interrupt(
        workdir, standin_dir, monkeypatch, ignored):
    model = hanging_model(workdir, standin_dir, monkeypatch, ignored)
    error, interrupter, seconds = solve_interrupted(model, workdir)
    assert isinstance(error, KeyboardInterrupt)
    assert interrupter.ticks_while_solving >= TICKS_WHILE_SOLVING
    assert seconds < hang_limit(10)
    assert process_gone(interrupter.pid)
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler


def test_sigint_ends_what_a_wrapped_solver_started(workdir, standin_dir, monkeypatch):
    model = hanging_model(workdir, standin_dir, monkeypatch, "", wrapped=True)
    try:
        error, interrupter, seconds = solve_interrupted(model, workdir)
        assert isinstance(error, KeyboardInterrupt)
        assert seconds < hang_limit(10)
        assert process_gone(interrupter.pid)
    finally:
        pid_file = workdir / "solver.pid"
        if pid_file.exists() and not process_gone(int(pid_file.read_text())):
            os.kill(int(pid_file.read_text()), signal.SIGKILL)


def test_a_handler_of_the_program_gets_the_sigint_and_solve_fails(
        workdir, standin_dir, monkeypatch):
    model = hanging_model(workdir, standin_dir, monkeypatch, "")
    calls = []

    def handler(number, frame):
        calls.append(number)
    previous = signal.signal(signal.SIGINT, handler)
    try:
        error, interrupter, _ = solve_interrupted(model, workdir)
        assert signal.getsignal(signal.SIGINT) is handler
    finally:
        signal.signal(signal.SIGINT, previous)
    assert calls == [signal.SIGINT]
    assert isinstance(error, RuntimeError)
    assert str(error) == "InterruptedError: solver interrupted"
    assert process_gone(interrupter.pid)


def test_a_program_that_ignores_sigint_keeps_ignoring_it(steel, standin_dir, workdir):
    use_standin(steel, standin_dir, workdir / "steel")
    previous = signal.signal(signal.SIGINT, signal.SIG_IGN)
    try:
        steel.solve()
        assert signal.getsignal(signal.SIGINT) is signal.SIG_IGN
    finally:
        signal.signal(signal.SIGINT, previous)


def test_an_action_that_python_sets_while_a_worker_evaluates_stays(workdir):
    """The main thread ignores SIGINT while a worker's eval waits for a named
    pipe: once the eval has ended, SIGINT is still ignored, and a signal sent
    then reaches no handler of Python's (which would raise "OSError: Signal 2
    ignored due to race condition")."""
    os.mkfifo(workdir / "ff")
    model = qp.QARN("worker")
    worker = Caller("eval", lambda: model.eval('param q[1..2] := read "ff" as "<1n> 2n";'))
    worker.start()
    wait_until(lambda: holds_open(os.getpid(), workdir / "ff"), "the eval did not open the pipe")
    # Python reports the OSError as an exception it cannot raise.
    unraisable = []
    previous_hook = sys.unraisablehook
    try:
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        (workdir / "ff").write_text("1 10\n2 20\n")
        worker.join()
        sys.unraisablehook = unraisable.append
        os.kill(os.getpid(), signal.SIGINT)
        for _ in range(1000):  # the steps at which Python would run a handler
            pass
    finally:
        sys.unraisablehook = previous_hook
        signal.signal(signal.SIGINT, signal.default_int_handler)
    assert [str(report.exc_value) for report in unraisable] == []
    assert worker.error is None


def calls_into_the_library(model):
    """Calls of all kinds, each on objects made beforehand."""
    other = qp.QARN("other")
    doomed = [qp.QARN("doomed")]
    x = model.getVariable("x")
    steps = iter(x)
    return {
        "a value of the solving model": lambda: x.value,
        "a lookup in the solving model": lambda: model.getVariable("x"),
        "a step of an iterator": lambda: next(steps),
        "a new model": lambda: qp.QARN("new"),
        "a new tuple": lambda: qp.Tuple(["a", 1]),
        "eval on another model": lambda: other.eval("var y;"),
        "dropping another model": doomed.clear,
    }


def test_calls_from_other_threads_wait_for_the_solve_to_end(workdir, standin_dir, monkeypatch):
    model = hanging_model(workdir, standin_dir, monkeypatch, "")
    callers = [Caller(name, call) for name, call in calls_into_the_library(model).items()]
    error, interrupter, _ = solve_interrupted(model, workdir, callers)
    assert isinstance(error, KeyboardInterrupt)
    assert interrupter.ended_while_solving == []
    assert interrupter.ticks_while_solving >= TICKS_WHILE_SOLVING
    assert {c.name: c.error for c in callers if c.error is not None} == {}


def test_python_code_that_a_call_runs_may_call_the_library(capfd):
    """An argument's __str__ runs inside startCmd: it makes objects and
    collects a cycle that holds one."""
    class Argument:
        def __str__(self):
            cycle = [qp.Tuple(["a"])]
            cycle.append(cycle)
            del cycle
            gc.collect()
            return "-v" if len(qp.Tuple([1, 2])) == 2 else "-h"
    assert qp.QARN.startCmd([Argument()]) == 0
    assert capfd.readouterr().out == f"{qp.banner}\n"


def calling(name):
    """An event set once this thread calls the built-in function `name`:
    from there on it runs no Python code until the call has begun."""
    called = threading.Event()

    def watch(frame, event, function):
        if event == "c_call" and getattr(function, "__name__", None) == name:
            called.set()
    sys.setprofile(watch)
    return called


def test_a_call_waiting_for_a_busy_model_ends_at_ctrl_c_and_does_not_run(
        workdir, standin_dir, monkeypatch, capfd):
    model = hanging_model(workdir, standin_dir, monkeypatch, "")
    solving = Caller("solve", model.solve)
    solving.start()
    wait_until((workdir / "solver.pid").exists, "the solver did not start", seconds=10)
    try:
        # Ctrl-C once the call is under way: it can only wait for the model.
        sender = signal_when(calling("eval").is_set)
        try:
            with pytest.raises(KeyboardInterrupt):
                model.eval('print "ran";')
        finally:
            sys.setprofile(None)
        stopped = time.monotonic()
        solving.join()
    finally:
        sender.cancel()
    assert sender.ready_in_time
    assert stopped - sender.sent < hang_limit(5)
    assert str(solving.error) == "InterruptedError: solver interrupted"
    assert process_gone(int((workdir / "solver.pid").read_text()))
    model.eval('print "after";')
    assert capfd.readouterr().out == "after\n"


class LibraryWorker(threading.Thread):
    """Calls `call` again and again until `stop` is set or 20 seconds (a
    limit that only catches a hang) have passed; notes the errors, and the
    processor time it had used as its current call began (None between
    calls)."""

    def __init__(self, call):
        super().__init__()
        self.call = call
        self.stop = threading.Event()
        self.errors = []
        self.call_began = None

    def run(self):
        end = time.monotonic() + hang_limit(20)
        while not self.stop.is_set() and time.monotonic() < end:
            self.call_began = cpu_seconds(os.getpid(), self.native_id)
            try:
                self.call()
            except RuntimeError as error:
                self.errors.append(str(error))
            finally:
                self.call_began = None

    def worked_in_call(self, seconds):
        began = self.call_began
        return began is not None and cpu_seconds(os.getpid(), self.native_id) - began >= seconds


def long_call(kind, workdir, standin_dir, index):
    """A call into a model of its own: a loop of a quarter of a second, or a
    solve whose solver takes 0.2 s."""
    if kind == "eval":
        model = qp.QARN(f"w{index}")
        return lambda: model.eval("n = 0; while (n < 1e6) { n = n + 1; }")
    model = example_model()
    use_standin(model, standin_dir, workdir / f"steel{index}")
    model.setOption(qp.StrOption.SOLVER_OPTIONS, "wait=0.2")
    return model.solve


def one_well_into_a_call(kind, workers):
    """One of the workers is well into a call: its loop has worked a tenth of
    a second, or its solver runs."""
    if kind == "eval":
        return any(worker.worked_in_call(0.1) for worker in workers)
    return has_child(os.getpid())


@pytest.mark.parametrize("kind", ["eval", "solve"])
def test_ctrl_c_reaches_the_main_thread_while_workers_call_the_library(
        workdir, standin_dir, kind):
    """The Ctrl-C comes once the main thread waits for the workers (a wait
    that the signal cuts short): one sent while it still starts them would
    end the test there."""
    workers = [LibraryWorker(long_call(kind, workdir, standin_dir, i)) for i in range(4)]
    for worker in workers:
        worker.start()
    main = threading.get_native_id()
    sender = signal_when(
        lambda: waits_without_timeout(main) and one_well_into_a_call(kind, workers))
    try:
        with pytest.raises(KeyboardInterrupt):
            for worker in workers:
                worker.join()
        stopped = time.monotonic()
    finally:
        for worker in workers:
            worker.stop.set()
        for worker in workers:
            worker.join()
        sender.cancel()
    assert sender.ready_in_time
    assert stopped - sender.sent < hang_limit(5)
    errors = [error for worker in workers for error in worker.errors]
    assert errors
    assert {error.splitlines()[-1] for error in errors} <= {
        "InterruptedError: statement interrupted", "InterruptedError: solver interrupted"}


EXIT_WHILE_SOLVING = """
import os, sys, threading, time
import qarnpy as qp
bin_dir, pid_file = sys.argv[1:]
model = qp.QARN("hang")
model.eval("var x >= 0; minimize z: x;")
model.setOption(qp.StrOption.SOLVER_PATH, bin_dir)
model.setOption(qp.StrOption.SOLVER, "highs")
model.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
dropped_at_exit = [qp.QARN("other"), qp.Tuple(["a"]), model.getVariable("x")]
threading.Thread(target=model.solve, daemon=True).start()
while not os.path.exists(pid_file):
    time.sleep(0.02)
"""


def test_the_interpreter_exits_while_a_daemon_thread_solves(workdir, standin_dir):
    """Objects dropped at exit do not wait for the solve to end."""
    solver_dir = hanging_solver_dir(workdir, standin_dir)
    pid_file = workdir / "solver.pid"
    env = dict(os.environ, QARN_HANG_PID_FILE=str(pid_file), QARN_HANG_IGNORE="")
    try:
        ended = subprocess.run(
            [sys.executable, "-c", EXIT_WHILE_SOLVING, str(solver_dir), str(pid_file)],
            env=env, timeout=hang_limit(20))
        assert ended.returncode == 0
    finally:
        if pid_file.exists():
            os.kill(int(pid_file.read_text()), signal.SIGKILL)


def test_a_process_forked_while_solving_leaves_the_folder_free(steel, standin_dir, workdir,
                                                               monkeypatch):
    """A child forked (without exec) while a solve holds the model's folder
    lives on; once the solve has ended, another run may take the folder."""
    use_standin(steel, standin_dir, workdir / "steel")
    go = workdir / "go"
    steel.setOption(qp.StrOption.SOLVER_OPTIONS, f"wait_for={go}")
    monkeypatch.setenv("PALVIONAMPL_ARGV_FILE", str(workdir / "started"))
    solving = Caller("solve", steel.solve)
    solving.start()
    try:
        wait_until((workdir / "started").exists, "the solver did not start", seconds=30)
        child = multiprocessing.get_context("fork").Process(target=time.sleep, args=(60,))
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)  # a fork beside threads
            child.start()
    finally:
        go.touch()
    try:
        solving.join()
        assert solving.error is None
        folder = os.open(workdir, os.O_RDONLY)
        try:
            fcntl.flock(folder, fcntl.LOCK_EX | fcntl.LOCK_NB)
        finally:
            os.close(folder)
    finally:
        child.kill()
        child.join()


# Daemon threads evaluate statements when the script ends, by its last line
# or by a Ctrl-C that ends the main thread's wait. The Ctrl-C also stops the
# statement a worker runs, with InterruptedError: the worker goes on, as it
# would otherwise report that error by itself if it won the race to the
# interpreter lock against the main thread's exit. The Ctrl-C comes once the
# main thread waits for the workers: Python's main thread learns of a signal
# only in a wait that the signal cuts short, or between the steps of Python
# code, never in a wait begun after the signal came, so a signal sent just
# before the wait would be lost (one from a process that the main thread
# starts may come even while it holds signals back, and then lands on a
# worker, which only notes it).
SUPPORT_DIR = os.path.dirname(os.path.abspath(process_state.__file__))
EXIT_WHILE_EVALUATING = """
import os, signal, sys, threading, time
import qarnpy as qp
def work(evaluated):
    m = qp.QARN("w"); k = 0
    while True:
        try:
            m.eval("set I%d := {1..2000}; param p%d{i in I%d} := i*2;" % (k, k, k))
        except RuntimeError as error:
            # Plain, or after the statement's location.
            assert str(error).splitlines()[-1] == "InterruptedError: statement interrupted", error
        evaluated.set()
        k += 1
evaluated = [threading.Event() for _ in range(4)]
threads = [threading.Thread(target=work, args=(done,), daemon=True) for done in evaluated]
for t in threads:
    t.start()
for done in evaluated:
    done.wait()
if sys.argv[1] == "ctrl_c":
    sys.path.insert(0, sys.argv[2])
    from process_state import waits_without_timeout
    main = threading.get_native_id()
    def ctrl_c():
        while not waits_without_timeout(main):
            time.sleep(0.001)
        os.kill(os.getpid(), signal.SIGINT)
    try:
        threading.Thread(target=ctrl_c, daemon=True).start()
        for t in threads:
            t.join()
    except KeyboardInterrupt:
        sys.exit(3)
"""


@pytest.mark.parametrize("ending, status", [("last_line", 0), ("ctrl_c", 3)])
def test_the_interpreter_exits_while_daemon_threads_evaluate(workdir, ending, status):
    """Once every worker has evaluated a statement, the process ends with the
    script's status and says nothing."""
    for _ in range(3):
        ended = subprocess.run([sys.executable, "-c", EXIT_WHILE_EVALUATING, ending, SUPPORT_DIR],
                               capture_output=True, timeout=hang_limit(30))
        assert (ended.returncode, ended.stderr) == (status, b"")
