"""What a Ctrl-C about the end of a long statement reports, on each route: a
SIGINT at a random moment from 0.8 to 1.05 of the statement's processor
time (of a script's whole run of that statement, 0.7 to 0.95), with
statements after it. Counts the stops reported at the statement
and at the next one, the tries without a report, the reports that name no
statement and the reports made although every statement ran.

    PYTHONPATH=build/python /usr/bin/python3 bench/late_ctrl_c_reports.py [tries [build]]

Piped input and `qarn -f` run the long statement on line 1, then `print
"NEXT";`, `print n;` and `print "END";` on lines of their own. The Python
host (with a SIGINT handler of its own) and the C++ host
(bench_late_ctrl_c_host) evaluate an objective and `param zz_next := 7;` in
one call, on lines 1 and 2.
"""
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time

SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support")
sys.path.insert(0, SUPPORT)
from process_state import cpu_seconds, process_state  # noqa: E402
from stop_reports import stop_reports  # noqa: E402

LONG = b"n = sum{i in 1..4500000} i*2;\n"
AFTER = b'print "NEXT";\nprint n;\nprint "END";\n'
VALUE = str(sum(range(1, 4500001)) * 2)
MOMENTS = (0.8, 1.05)


class Counts(dict):
    def add(self, key):
        self[key] = self.get(key, 0) + 1


def report(route, tries, counts):
    kinds = ", ".join(f"{key} {value}" for key, value in sorted(counts.items()))
    print(f"{route:12} {tries} tries: {kinds}", flush=True)


def command_line_run(qarn, route, folder):
    """qarn reading the statements through a pipe or from a script file."""
    if route == "-f":
        with open(os.path.join(folder, "late.run"), "wb") as script:
            script.write(LONG + AFTER)
        return subprocess.Popen([qarn, "-f", "late.run"], cwd=folder, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    process = subprocess.Popen([qarn], cwd=folder, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    process.stdin.write(LONG + AFTER)
    process.stdin.close()
    process.stdin = None
    return process


def statement_work(qarn, route, folder):
    """The processor time qarn has used once the long statement has run:
    piped in, when it waits for the next line; in a script of that statement
    alone, when the run has ended."""
    if route == "-f":
        with open(os.path.join(folder, "long.run"), "wb") as script:
            script.write(LONG)
        process = subprocess.Popen([qarn, "-f", "long.run"], cwd=folder,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        _, _, usage = os.wait4(process.pid, 0)
        process.returncode = 0
        return usage.ru_utime + usage.ru_stime
    process = subprocess.Popen([qarn], cwd=folder, stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    process.stdin.write(LONG)
    process.stdin.flush()
    time.sleep(0.05)
    while process_state(process.pid) != "S":
        time.sleep(0.001)
    work = cpu_seconds(process.pid)
    process.communicate(b"")
    return work


def command_line_tries(qarn, route, tries, folder):
    whole = min(statement_work(qarn, route, folder) for _ in range(3))
    counts = Counts()
    for _ in range(tries):
        process = command_line_run(qarn, route, folder)
        # A script's whole run ends soon after its statement.
        low, high = MOMENTS
        target = random.uniform(low, high) * whole if route == "piped" else \
            random.uniform(low - 0.1, high - 0.1) * whole
        while (work := cpu_seconds(process.pid)) is not None and work < target \
                and process_state(process.pid) not in ("Z", None):
            time.sleep(0.0005)
        process.send_signal(signal.SIGINT)
        out, err = process.communicate()
        lines = out.decode().splitlines()
        every_statement_ran = "NEXT" in lines and VALUE in lines and "END" in lines
        reports = stop_reports(err)
        if not reports:
            ending = {0: "ran to its end", 130: "ended with 130",
                      -signal.SIGINT: "ended by the signal"}.get(process.returncode, "failed")
            counts.add(f"no report ({ending})")
            continue
        if any(place is None for place in reports):
            counts.add("naming no statement")
        if every_statement_ran:
            counts.add("after every statement ran")
        for place in reports:
            if place is None:
                continue
            counts.add(f"stopped line {place[1]}")
            # What each line's statement prints when it runs.
            if {1: VALUE, 2: "NEXT", 3: VALUE, 4: "END"}.get(place[1]) in lines:
                counts.add("naming a statement that ran")
    report(route, tries, counts)


def python_tries(tries):
    import qarnpy as qp
    first = "minimize o: sum {i in 1..400000} x[(i mod 4) + 1] * (i mod 3);"
    text = first + "\nparam zz_next := 7;"

    def fresh():
        model = qp.QARN("late")
        model.eval("var x[1..4];")
        return model

    whole = []
    for _ in range(3):
        model = fresh()
        start = time.thread_time()
        model.eval(first)
        whole.append(time.thread_time() - start)
    whole = min(whole)
    handled = []
    previous = signal.signal(signal.SIGINT, lambda number, frame: handled.append(number))
    main = threading.get_native_id()
    counts = Counts()
    try:
        for _ in range(tries):
            model = fresh()
            handled.clear()
            target = cpu_seconds(os.getpid(), main) + random.uniform(*MOMENTS) * whole
            sender = subprocess.Popen(
                [sys.executable, "-c", SENDER, SUPPORT, str(os.getpid()), str(main), str(target)])
            try:
                model.eval(text)
                error = None
            except RuntimeError as stop:
                error = str(stop)
            while not handled:
                pass
            sender.wait()
            objective = next_stayed = True
            try:
                model.getObjective("o")
            except RuntimeError:
                objective = False
            try:
                model.eval("probe_next = zz_next + 1;")
            except RuntimeError:
                next_stayed = False
            if error is None:
                counts.add("no report")
                continue
            reports = stop_reports(error)
            if not reports or any(place is None for place in reports):
                counts.add("naming no statement")
            if objective and next_stayed:
                counts.add("after every statement ran")
            for place in reports:
                if place is None:
                    continue
                counts.add(f"stopped line {place[1]}")
                if (place[1] == 1 and objective) or (place[1] == 2 and next_stayed):
                    counts.add("naming a statement that stayed")
    finally:
        signal.signal(signal.SIGINT, previous)
    report("Python", tries, counts)


# Waits until the thread has used the processor time given, then sends SIGINT.
SENDER = """
import os, signal, sys, time
sys.path.insert(0, sys.argv[1])
from process_state import cpu_seconds
pid, thread, target = int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
while (used := cpu_seconds(pid, thread)) is not None and used < target:
    time.sleep(0.0005)
os.kill(pid, signal.SIGINT)
"""


def main():
    tries = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    build = sys.argv[2] if len(sys.argv) > 2 else "build"
    qarn = os.path.abspath(os.path.join(build, "src", "cli", "qarn"))
    host = os.path.abspath(os.path.join(build, "bench", "bench_late_ctrl_c_host"))
    random.seed(97)
    with tempfile.TemporaryDirectory() as folder:
        command_line_tries(qarn, "piped", tries, folder)
        command_line_tries(qarn, "-f", tries, folder)
    python_tries(tries)
    subprocess.run([host, str(tries)], check=True)


if __name__ == "__main__":
    main()
