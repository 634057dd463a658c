"""A key given twice, on every route that makes a set of keys: the set holds
the key once, the parameter keeps the value given first and drops the
repeat's, and standard error names the key and where the repeat stands."""
import pandas as pd
import pytest

import qarnpy as qp

ONE_KEY = '"chair"when add it into set. discard.'
TWO_KEYS = "[chair, 1] for set rejected."
KEPT = " repeats an earlier key; the values given first are kept\n"
ONE_KEY_SUM = "print card(K); print sum {k in K} v[k];"
TWO_KEYS_SUM = "print card(K); print sum {(k, s) in K} v[k, s];"


def frame(index):
    return pd.DataFrame({"v": [45.0, 10.0, 99.0]}, index=index)


# route, files written first, the loading (model text or a call on the
# model), the key's text in the warning, where the repeat stands, and the
# sum over the set of keys when the loading names it
ROUTES = [
    ("data section", {}, "param : K : v :=\nchair 45\ntable 10\nchair 99\n;",
     ONE_KEY, "row 3 of the data section of the statement in file: <stdin> line 1", ONE_KEY_SUM),
    ("data section, two key cells", {}, "param : K : v :=\nchair 1 45\ntable 1 10\nchair 1 99\n;",
     TWO_KEYS, "row 3 of the data section of the statement in file: <stdin> line 1", TWO_KEYS_SUM),
    ("entries", {}, 'param v := "chair": 45, "table": 10, "chair": 99;',
     ONE_KEY, "entry 3 of the values of the statement in file: <stdin> line 1", None),
    ("read", {"d.txt": "chair 45\ntable 10\nchair 99\n"}, 'param v := read "d.txt" as "<1s> 2n";',
     ONE_KEY, "entry 3 of the values of the statement in file: <stdin> line 1", None),
    ("read_csv", {"d.csv": "prod,profit\nchair,45\ntable,10\nchair,99\n"},
     'param : K : v = read_csv("d.csv", header=0);', ONE_KEY, "data row 3 in file: d.csv",
     ONE_KEY_SUM),
    ("read_csv, two key columns",
     {"d.csv": "prod,size,profit\nchair,1,45\ntable,1,10\nchair,1,99\n"},
     'param : K : v = read_csv("d.csv", header=0, use_col="0,1,2");', TWO_KEYS,
     "data row 3 in file: d.csv", TWO_KEYS_SUM),
    ("DataFrame", {}, lambda m: m.setData(frame(pd.Index(["chair", "table", "chair"], name="K"))),
     ONE_KEY, "data row 3 of the table", ONE_KEY_SUM),
    ("DataFrame, two index levels", {},
     lambda m: m.setData(frame(pd.MultiIndex.from_tuples([("chair", 1), ("table", 1), ("chair", 1)],
                                                          names=["K", "s"]))),
     TWO_KEYS, "data row 3 of the table", "print card(Ks); print sum {(k, s) in Ks} v[k, s];"),
]


@pytest.mark.parametrize("files, load, key, place, sums", [row[1:] for row in ROUTES],
                         ids=[row[0] for row in ROUTES])
def test_a_repeated_key_is_dropped_with_its_value_and_told(workdir, capfd, files, load, key, place,
                                                          sums):
    for name, text in files.items():
        (workdir / name).write_text(text)
    m = qp.QARN("m")
    m.eval(load) if isinstance(load, str) else load(m)
    assert capfd.readouterr().err == "Warning: duplicate element " + key + "\n  " + place + KEPT
    # The parameter's own index set, its entries and every sum over it agree.
    m.eval("display v;")
    shown = capfd.readouterr().out
    index = shown.splitlines()[2]
    assert index.count("chair") == 1 and index.count("table") == 1, shown
    values = [float(line.split("->")[1]) for line in shown.splitlines() if "->" in line]
    assert values == [45, 10], shown
    if sums:
        m.eval(sums)
        assert capfd.readouterr().out == "2\n55\n"


def test_later_repeats_are_counted_after_the_first_is_told(workdir, capfd):
    (workdir / "d.csv").write_text("k,v\n1,5\n2,6\n1,7\n-0,8\n2,9\n0,10\n3,11\n")
    m = qp.QARN("m")
    m.eval('param : K : v = read_csv("d.csv", header=0); print card(K); print sum {k in K} v[k];')
    out, err = capfd.readouterr()
    assert out == "4\n30\n"  # 1, 2, -0 and 3: 0 repeats -0
    assert err == ("Warning: duplicate element 1when add it into set. discard.\n"
                   "  data row 3 in file: d.csv" + KEPT +
                   "Warning: 2 more duplicate key(s) discarded; the values given first are kept.\n")
