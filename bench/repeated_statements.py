"""Memory of a Python model that evaluates the same statement again and
again: the resident set grows by less than 10 bytes per evaluation over 10^6
evaluations. Each statement runs in a fresh interpreter after a warm-up of
1000 evaluations.

    PYTHONPATH=build/python /usr/bin/python3 bench/repeated_statements.py [evaluations]
"""
import os
import subprocess
import sys

MEASURE = """
import os, sys, time
import qarnpy as qp

def resident():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")

statement, evaluations = sys.argv[1], int(sys.argv[2])
os.dup2(os.open(os.devnull, os.O_WRONLY), 1)  # what the statements print is not measured
model = qp.QARN()
for _ in range(1000):
    model.eval(statement)
before, start = resident(), time.monotonic()
for _ in range(evaluations):
    model.eval(statement)
seconds = time.monotonic() - start
print(f"{statement:40} {evaluations} evaluations in {seconds:.2f} s: "
      f"resident {(resident() - before) / evaluations:+.2f} bytes per evaluation", file=sys.stderr)
"""

evaluations = sys.argv[1] if len(sys.argv) > 1 else "1000000"
for statement in ["print 1;", "a = 1;", 's = "text"; print s;']:
    subprocess.run([sys.executable, "-c", MEASURE, statement, evaluations], check=True)
