"""setData of a pandas frame beside read_csv of the same table from a file:
the processor time of each, run after run, at 10^6 rows with one and with two
index levels (text keys, one number column). Every run loads into a new
model, and the frame is indexed anew for each run, as a program would make
it; making the frame and the file is not measured.

    PYTHONPATH=build/python /usr/bin/python3 bench/pandas_set_data.py [rows [runs]]
"""
import os
import statistics
import sys
import tempfile
import time

import pandas as pd
import qarnpy as qp

rows = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5

# Each shape: the key columns, the index names, and the read_csv call.
SHAPES = {
    "one index level": ({"K": [f"k{i}" for i in range(rows)]}, ["K"],
                        'param : K : v = read_csv("{}", header=0);'),
    "two index levels": ({"K": [f"k{i % 1000}" for i in range(rows)],
                          "J": [f"j{i // 1000}" for i in range(rows)]}, ["K", "J"],
                         'param : KJ : v = read_csv("{}", header=0, use_col="0,1,2");'),
}


def cpu_seconds(work):
    start = time.process_time()
    work()
    return time.process_time() - start


def measure(shape, keys, names, statement, folder):
    frame = pd.DataFrame({**keys, "v": [i + 0.5 for i in range(rows)]})
    path = os.path.join(folder, "table.csv")
    frame.to_csv(path, index=False)
    read = []
    handed = []
    for _ in range(runs):
        read.append(cpu_seconds(lambda: qp.QARN("csv").eval(statement.format(path))))
        indexed = frame.set_index(names)
        handed.append(cpu_seconds(lambda: qp.QARN("frame").setData(indexed)))
    for r, h in zip(read, handed):
        print(f"{shape:17} read_csv {r:6.3f} s   setData {h:6.3f} s   ratio {h / r:5.2f}")
    ratio = statistics.median(handed) / statistics.median(read)
    print(f"{shape:17} median   {statistics.median(read):6.3f} s           "
          f"{statistics.median(handed):6.3f} s   ratio {ratio:5.2f}\n")


with tempfile.TemporaryDirectory() as folder:
    print(f"{rows} rows, {runs} runs; processor time of each call")
    for shape, (keys, names, statement) in SHAPES.items():
        measure(shape, keys, names, statement, folder)
