#!/usr/bin/env python3
"""Two builds side by side on random CSV tables: read_csv declarations run by
qarn -f, and the tables read into a DataFrame (and built again row by row)
and handed to a model with setData from qarnpy. Their output (stdout and stderr, and the exit status)
must be the same byte for byte.

    /usr/bin/python3 tests/support/csv_differential.py NEW_BUILD OLD_BUILD [cases=N] [seed=S] [jobs=N]

A build is a build folder holding src/cli/qarn and python/qarnpy. The tables
mix every kind of cell (whole and decimal numbers, signs, exponents, texts,
quoted texts with delimiters and doubled quotes, bad numbers, inf, nan,
hexadecimal, subnormal and overflowing numbers), line ends (LF, CRLF, a lone
CR), byte order marks, blank, short and long rows, comment lines, malformed
quotes placed mid-table, GBK text, and lines that cross the 64 KiB blocks
the reader takes. A differing case is kept in a folder named in the report.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor, as_completed
from pathlib import Path

BLOCK = 1 << 16


def number_text(rng):
    kind = rng.randrange(12)
    sign = rng.choice(["", "", "-", "+"])
    if kind == 0:
        return sign + str(rng.randrange(100))
    if kind == 1:
        return sign + str(rng.randrange(10**18))
    if kind == 2:
        return sign + f"{rng.random() * 10 ** rng.randrange(-5, 8):.{rng.randrange(0, 17)}f}"
    if kind == 3:
        return sign + f"{rng.random():.{rng.randrange(1, 20)}e}".replace("e", rng.choice("eE"))
    if kind == 4:
        return sign + rng.choice(["1e400", "1e-400", "1e-310", "4.9e-324", "2.2250738585072014e-308",
                                  "1.7976931348623157e308", "0", "0.0", "-0", ".5", "5.", "00012"])
    if kind == 5:
        return rng.choice(["inf", "-inf", "nan", "NaN", "infinity", "0x1A", "1e", "1.2.3", "--1",
                           "+", "-", ".", "e5", "1e+", "1_000", "1,5", "١٢", "1d5"])
    return sign + str(rng.randrange(-50, 5000)) + rng.choice(["", ".25", "e3", "E-2", ".5e+1"])


def text_cell(rng, delimiter):
    kind = rng.randrange(8)
    if kind == 0:
        return ""
    if kind == 1:
        return " " * rng.randrange(3) + rng.choice(["abc", "x y", "Ä ö", "中文", "k1"]) + " " * rng.randrange(3)
    if kind == 2:
        inner = rng.choice(["a" + delimiter + "b", 'say ""hi""', "", "  padded ", "1,2", "42"])
        return " " * rng.randrange(2) + '"' + inner + '"' + " " * rng.randrange(2)
    if kind == 3:
        return "#" + rng.choice(["c", "1"])
    return rng.choice(["name", "a", "b", "x", "P" + str(rng.randrange(30))])


def cell(rng, delimiter):
    """A cell of a regular row: no empty field and no delimiter outside quotes."""
    text = number_text(rng) if rng.random() < 0.7 else text_cell(rng, delimiter)
    if not text.strip() or (delimiter in text and '"' not in text):
        return "t"
    return text


def broken_line(rng, delimiter):
    return rng.choice(['"open' + delimiter + "1", '"a"b' + delimiter + "1", "1" + delimiter + '"x" y'])


def table_lines(rng, delimiter, columns, rows, gbk):
    """A header line, rows of `columns` cells, blank and comment lines, and
    now and then one faulty line (short, long, or a broken quote) anywhere."""
    lines = []
    if rng.random() < 0.6:
        lines.append(delimiter.join(rng.choice(["k", "v", "w", "x y", '"q,r"']) for _ in range(columns)))
    for _ in range(rows):
        roll = rng.random()
        if roll < 0.04:
            lines.append(" " * rng.randrange(3))
        elif roll < 0.07:
            lines.append("#" + delimiter.join(cell(rng, delimiter) for _ in range(columns)))
        else:
            lines.append(delimiter.join(cell(rng, delimiter) for _ in range(columns)))
    if rng.random() < 0.3:
        width = max(1, columns + rng.choice([-1, 1, 2]))
        faulty = rng.choice([delimiter.join(cell(rng, delimiter) for _ in range(width)),
                             broken_line(rng, delimiter), delimiter.join(["1", "", "2"])])
        lines.insert(rng.randrange(len(lines) + 1), faulty)
    if gbk and rng.random() < 0.2:
        lines.insert(rng.randrange(len(lines) + 1), "ok" + delimiter + "\udcff\udcfe")
    return lines


def join_lines(rng, lines):
    ends = rng.choices([["\n"], ["\r\n"], ["\r"], ["\n", "\r\n", "\r"]], [9, 7, 2, 2])[0]
    text = ""
    for line in lines:
        text += line + rng.choice(ends)
    if rng.random() < 0.3:
        text = text.rstrip("\r\n")
    return text


def cross_block(rng, text):
    """The text with a long first cell, so that a later line crosses a block end."""
    lines = text.split("\n")
    if len(lines) < 2:
        return text
    target = rng.randrange(BLOCK - 40, BLOCK + 8)
    pad = max(0, target - len(lines[0].encode("utf-8", "surrogateescape")) - 1)
    return "P" * pad + lines[0] + "\n" + "\n".join(lines[1:])


def encode(text, gbk):
    """The text's bytes; a lone surrogate stands for the byte it escapes."""
    if not gbk:
        return text.encode("utf-8", "surrogateescape")
    data = b""
    for character in text:
        try:
            data += character.encode("gbk", "surrogateescape")
        except UnicodeEncodeError:
            data += b"?"
    return data


def make_case(rng, folder):
    delimiter_text = rng.choice([",", ",", ",", ";", "\\t", "\\s+", ";,"])
    delimiter = {"\\t": "\t", "\\s+": " ", ";,": rng.choice(";,")}.get(delimiter_text, delimiter_text)
    params = rng.choice([["a"], ["a"], ["a", "b"], ["a", "b", "c"]])
    set_name = rng.random() < 0.8
    columns = rng.randrange(len(params) + set_name, 6)
    rows = rng.choice([0, 1, 3, 8, 30, 200, 1000])
    gbk = rng.random() < 0.12
    text = join_lines(rng, table_lines(rng, delimiter, columns, rows, gbk))
    if rng.random() < 0.2:
        text = cross_block(rng, text)
    data = encode(text, gbk)
    if not gbk and rng.random() < 0.15:
        data = b"\xef\xbb\xbf" + data
    (folder / "t.csv").write_bytes(data)

    options = {"sep": delimiter_text}
    if rng.random() < 0.6:
        options["header"] = rng.choice([0, 0, 1, 2, -1])
    if rng.random() < 0.2:
        options["skip"] = rng.choice([1, 2, 5])
    if rng.random() < 0.2:
        options["comment"] = "#"
    if gbk:
        options["encoding"] = "gbk"
    if rng.random() < 0.25:
        options["pattern"] = rng.choice(["n+", "s+", "ns", "sn", "nns", "x"])
    keys = None
    if rng.random() < 0.35:
        used = rng.sample(range(columns + 1), rng.randrange(1, columns + 1))
        options["use_col"] = ",".join(map(str, used))
        keys = len(used) - len(params)
    if set_name and keys is None:
        keys = 1
    return options, params, set_name, keys


def model_text(options, params, set_name, keys):
    arguments = ['"t.csv"'] + [f'{name}="{value}"' if isinstance(value, str) else f"{name}={value}"
                               for name, value in options.items()]
    head = "param : K : " if set_name else "param " if len(params) == 1 else "param : "
    lines = [f"{head}{' '.join(params)} = read_csv({', '.join(arguments)});"]
    if set_name:
        lines.append("display K;")
    for name in params:
        lines.append(f"display {name};")
        if set_name and keys and keys >= 1:
            index = ", ".join(f"k{i}" for i in range(keys))
            tuple_ = f"({index})" if keys > 1 else index
            lines.append(f'forall {{{tuple_} in K}} do {{ print "{{}}" % {name}[{index}]; }}')
    return "\n".join(lines) + "\n"


PYTHON_ROUTE = r'''
import sys
import qarnpy as qp
options, use, index = eval(sys.argv[1])
table = qp.DataFrame()
table.delimiter = options.get("sep", ",")
table.header = options.get("header", -1)
table.skip = options.get("skip", -1)
table.comment = options.get("comment", "")
table.pattern = options.get("pattern", "")
table.encode = qp.Encode(0 if options.get("encoding") == "gbk" else 1)
table.use_columns, table.index_columns = use, index
for attempt in range(2):
    try:
        table.readCSV("t.csv")
    except Exception as error:
        print("read:", type(error).__name__, error)
print(str(table))
print(table.shape, table.headers)
rows, columns = table.shape
for r in range(rows):
    print([repr(table.getValue(r, c)) for c in range(columns)])
built = qp.DataFrame()
for r in range(rows):
    built.addRow(*[table.getValue(r, c) for c in range(columns)])
print(str(built))
if rows and columns:
    table.setValue(rows - 1, 0, "z")
    print(str(table))
model = qp.QARN("m")
try:
    model.setData(table)
except Exception as error:
    print("setData:", type(error).__name__, error)
names = table.headers + ["".join(table.headers[c] for c in index if c < len(table.headers))]
for name in names:
    if name.isidentifier():
        try:
            model.eval(f"display {name};")
        except Exception as error:
            print("display:", type(error).__name__, error)
'''


def run(command, folder, env=None):
    done = subprocess.run(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          env=env, timeout=120)
    return done.returncode, done.stdout


def python_env(build):
    env = dict(os.environ)
    env["PYTHONPATH"] = str(Path(build) / "python")
    return env


def compare(builds, folder, route):
    """Whether both builds give the same output for the case in `folder`."""
    outputs = [(run([str(b / "src/cli/qarn"), "-f", "t.qrn"], folder),
                run([sys.executable, "-c", PYTHON_ROUTE, route], folder, python_env(b)))
               for b in builds]
    return outputs[0] == outputs[1]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    builds = [Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()]
    settings = dict(argument.split("=", 1) for argument in sys.argv[3:])
    cases = int(settings.get("cases", 500))
    rng = random.Random(int(settings.get("seed", 1)))
    kept = Path(tempfile.mkdtemp(prefix="csv-differences-"))
    scratch = Path(tempfile.mkdtemp(prefix="csv-cases-"))
    differences = 0
    try:
        with ThreadPoolExecutor(int(settings.get("jobs", 3))) as pool:
            runs = {}
            for case in range(cases):
                folder = scratch / f"case-{case}"
                folder.mkdir()
                options, params, set_name, keys = make_case(rng, folder)
                (folder / "t.qrn").write_text(model_text(options, params, set_name, keys))
                used = [int(c) for c in options.get("use_col", "").split(",") if c]
                route = repr((options, used, [0] if rng.random() < 0.5 else []))
                (folder / "route.txt").write_text(route)
                runs[pool.submit(compare, builds, folder, route)] = folder
            for done in as_completed(runs):
                if not done.result():
                    differences += 1
                    shutil.copytree(runs[done], kept / runs[done].name)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{cases} tables, each through read_csv and through a DataFrame with setData: "
          f"{differences} differ" + (f" (kept in {kept})" if differences else ""))
    if not differences:
        kept.rmdir()
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()
