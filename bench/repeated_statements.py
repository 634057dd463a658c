"""Memory of a Python model that evaluates the same statements again and
again, one text over and over or a few texts taking turns: the resident set
grows by a few bytes per evaluation at most over 10^6 evaluations. Each case
runs in a fresh interpreter after a warm-up of 1000 evaluations.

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

statements, evaluations = sys.argv[1].split("|"), int(sys.argv[2])
os.dup2(os.open(os.devnull, os.O_WRONLY), 1)  # what the statements print is not measured
model = qp.QARN()

def evaluate(count):  # the statements in turn, `count` evaluations in all
    for i in range(count):
        model.eval(statements[i % len(statements)])

evaluate(1000)
before, start = resident(), time.monotonic()
evaluate(evaluations)
seconds = time.monotonic() - start
print(f"{' | '.join(statements):40} {evaluations} evaluations in {seconds:.2f} s: "
      f"resident {(resident() - before) / evaluations:+.2f} bytes per evaluation", file=sys.stderr)
"""

evaluations = sys.argv[1] if len(sys.argv) > 1 else "1000000"
# Statements taking turns are joined by "|".
for statements in ["print 1;", "a = 1;", 's = "text"; print s;', "a = 1;|b = 2;",
                   "a = 1;|b = 2;|print a + b;"]:
    subprocess.run([sys.executable, "-c", MEASURE, statements, evaluations], check=True)
