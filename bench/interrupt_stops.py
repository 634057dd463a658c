"""How soon each long call of the Python module stops at a Ctrl-C: the
processor time the calling thread spends from the signal to the end of the
call, at moments spread over the call. Another process sends SIGINT once the
thread has worked up to the moment and reads the thread's processor time
right after it sent it (in nanoseconds, from /proc/<pid>/task/<tid>/schedstat),
so the time counted surely follows the signal, however busy the machine is.
The calls are those of tests/python/test_interrupt_long_calls.py; a call that
would run for minutes gets moments a tenth of a second apart, one that ends
gets moments spread over its processor time and a little past it.

    PYTHONPATH=build/python /usr/bin/python3 bench/interrupt_stops.py [rounds [call...]] >/dev/null

Each round takes every moment once; the report, on standard error, gives
for each call the worst and the median time from signal to stop over all its
moments (the displays write to standard output).
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading

import pandas as pd
import qarnpy as qp

# The large inputs of the interrupt tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from large_inputs import LARGE_MODEL, WIDE_KEY, write_big_csv, write_repeated_gzip  # noqa: E402

# Waits for the thread's processor time to reach the target, sends SIGINT,
# prints the thread's time just after.
SENDER = """
import os, signal, sys, time
pid, thread, target = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
path = f"/proc/{pid}/task/{thread}/schedstat"
def work():
    try:
        with open(path) as stat:
            return int(stat.read().split()[0])
    except OSError:
        return None
while (used := work()) is not None and used < target:
    time.sleep(0.0005)
os.kill(pid, signal.SIGINT)
print(work(), flush=True)
"""


def thread_work():
    """This thread's processor time in nanoseconds."""
    with open(f"/proc/self/task/{threading.get_native_id()}/schedstat") as stat:
        return int(stat.read().split()[0])


def stop_work(call, seconds):
    """The seconds of processor time `call` goes on for after a SIGINT sent
    once this thread has worked `seconds` into it; None when the call ended
    before the signal came (the signal then comes while this thread spins)."""
    start = thread_work()
    sender = subprocess.Popen([sys.executable, "-c", SENDER, str(os.getpid()),
                               str(threading.get_native_id()), str(start + int(seconds * 1e9))],
                              stdout=subprocess.PIPE)
    ended = False
    try:
        try:
            call()
            ended = True
            while True:
                pass
        finally:
            stopped = thread_work()
    except KeyboardInterrupt:
        pass
    at_signal = int(sender.communicate()[0])
    return None if ended else (stopped - at_signal) / 1e9


def fresh_model():
    model = qp.QARN("long")
    model.eval("a = 5;")
    return model


def on_fresh_model(call):
    """A factory of `call` on a model of its own, made beforehand and kept
    past the call: its freeing is no part of the stop."""
    def make():
        model = fresh_model()
        return lambda: call(model)
    return make


# Calls that would run for far longer than any moment: a factory of the call.
ENDLESS = {
    "eval: while loop": on_fresh_model(
        lambda model: model.eval("n = 0; while (n < 3e7) { n = n + 1; }")),
    "eval: set union": on_fresh_model(
        lambda model: model.eval("set C := {1..2000000000} union {1..10};")),
    "eval: declaration": on_fresh_model(lambda model: model.eval("var x{1..100000000} >= 0;")),
    "eval: rows": on_fresh_model(
        lambda model: model.eval("var y; subto c{i in 1..100000000}: y + a >= i;")),
    "eval: read of a data file": on_fresh_model(
        lambda model: model.eval('param p[1..5] := read "big.dat.gz" as "<1n> 2n";')),
    "read of a model file": on_fresh_model(lambda model: model.read("data.qrn.gz")),
}
ENDLESS_MOMENTS = [0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 1.0]


def large_model():
    model = qp.QARN("large")
    model.eval(LARGE_MODEL)
    return model


def write_model():
    model = qp.QARN("write")
    model.eval("""param N := 200000;
        var x{1..N} >= 0 <= 10;
        subto c{i in 1..N}: sum{j in 0..9} (j + 1) * x[((i + j) mod N) + 1] >= 1;
        minimize z: sum{i in 1..N} x[i];""")
    return model


def read_frame(path="big.csv"):
    frame = qp.DataFrame()
    frame.readCSV(path)
    return frame


def keyed_frame():
    frame = read_frame()
    frame.headers, frame.index_columns = ["K", "v"], [0]
    return frame


def pandas_frame():
    rows = 1000000
    return pd.DataFrame({"K": [f"k{i}" for i in range(rows)],
                         "v": [i + 0.5 for i in range(rows)]})


# Calls that end: the setup made once, and a factory of the call from it.
FINITE = {
    "readCSV": (lambda: None, lambda _: (lambda: qp.DataFrame().readCSV("big.csv"))),
    "str(frame)": (read_frame, lambda frame: (lambda: str(frame))),
    "str(frame), keys of 1-4 byte characters": (
        lambda: read_frame("wide.csv"), lambda frame: (lambda: str(frame))),
    "eval: set union to 10^7 members": (lambda: None, lambda _: on_fresh_model(
        lambda model: model.eval("set C := {1..10000000} union {1..10};"))()),
    "setData of a frame": (keyed_frame, lambda frame: on_fresh_model(
        lambda model: model.setData(frame))()),
    "setData of a pandas frame": (
        pandas_frame, lambda frame: (lambda: qp.QARN("m").setData(frame.set_index("K")))),
    "write nl": (write_model, lambda model: (lambda: model.write(".", "nl"))),
    "getVariables": (large_model, lambda model: model.getVariables),
    "getConstraints": (large_model, lambda model: model.getConstraints),
    "display": (large_model, lambda model: (lambda: model.display("p"))),
}
FINITE_MOMENTS = [(k + 0.5) / 16 for k in range(17)]


def call_work(make_call):
    """The processor time of a whole call, made afresh each time, the least
    of three."""
    times = []
    for _ in range(3):
        call = make_call()
        start = thread_work()
        call()
        times.append((thread_work() - start) / 1e9)
    return min(times)


def report(name, stops, ended):
    if stops:
        print(f"{name:28} worst {max(stops):6.3f} s   median {statistics.median(stops):6.3f} s"
              f"   over {len(stops)} stops ({ended} ended first)", file=sys.stderr, flush=True)
    else:
        print(f"{name:28} every call ended before its signal", file=sys.stderr, flush=True)


def measure_endless(name, rounds):
    stops = []
    for _ in range(rounds):
        for moment in ENDLESS_MOMENTS:
            stop = stop_work(ENDLESS[name](), moment)
            if stop is not None:
                stops.append(stop)
    report(name, stops, rounds * len(ENDLESS_MOMENTS) - len(stops))


def measure_finite(name, rounds):
    prepare, make_call = FINITE[name]
    made = prepare()
    whole = call_work(lambda: make_call(made))
    stops = []
    for _ in range(rounds):
        for moment in FINITE_MOMENTS:
            stop = stop_work(make_call(made), moment * whole)
            if stop is not None:
                stops.append(stop)
    report(f"{name} ({whole:.2f} s)", stops, rounds * len(FINITE_MOMENTS) - len(stops))


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    chosen = sys.argv[2:] or list(ENDLESS) + list(FINITE)
    with tempfile.TemporaryDirectory() as folder:
        os.chdir(folder)
        write_repeated_gzip("big.dat.gz", b"", 50)
        write_repeated_gzip("data.qrn.gz", b"param : I : p :=\n", 30)
        write_big_csv("big.csv", 3000000)
        write_big_csv("wide.csv", 3000000, WIDE_KEY)
        print(f"processor time from SIGINT to the end of the call; {rounds} round(s)", file=sys.stderr)
        for name in chosen:
            if name in ENDLESS:
                measure_endless(name, rounds)
            else:
                measure_finite(name, rounds)
        assert signal.getsignal(signal.SIGINT) is signal.default_int_handler


if __name__ == "__main__":
    main()
