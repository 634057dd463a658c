"""The class DataFrame: cells and rows, settings, CSV reading, and the
conversion of pandas data frames."""
import numpy as np
import pandas as pd
import pytest

import qarnpy as qp


def cells(table):
    rows, columns = table.shape
    return [[table.getValue(r, c) for c in range(columns)] for r in range(rows)]


def test_rows_take_texts_and_numbers_and_return_the_table():
    table = qp.DataFrame()
    assert table.shape == (0, 0)
    assert table.addRow("a", 1, 2.5) is table
    assert table.shape == (1, 3)
    assert cells(table) == [["a", 1.0, 2.5]]
    assert type(table.getValue(0, 1)) is float
    # None is an empty text, True the number 1, other types add no cell;
    # ints pass through 64 bits
    assert table.addRow(None, [1], True, 2**31).addRow("b", {}, 2, 3) is table
    assert cells(table) == [["a", 1.0, 2.5], ["", 1.0, 2147483648.0], ["b", 2.0, 3.0]]
    with pytest.raises(RuntimeError, match="row size not match"):
        table.addRow(1, 2, 3, 4)
    with pytest.raises(RuntimeError, match="^Unable to cast Python instance of type <class 'int'>"):
        table.addRow(2**63)
    assert table.shape == (3, 3)


@pytest.mark.parametrize("value, stored", [("7", "7"), (7.5, 7.5), (True, 1.0), (np.float32(0.5), 0.5)])
def test_set_value_converts_by_type(value, stored):
    table = qp.DataFrame().addRow("a", 1.0)
    assert table.setValue(0, 1, value) is None
    assert table.getValue(0, 1) == stored and type(table.getValue(0, 1)) is type(stored)


@pytest.mark.parametrize("call, error", [
    (lambda t: t.getValue(-1, 0), IndexError),
    (lambda t: t.getValue(0, 2), IndexError),
    (lambda t: t.setValue(5, 0, 1), IndexError),
    (lambda t: t.getValue("0", 0), TypeError),
    (lambda t: t.getValue(2**31, 0), TypeError),
    (lambda t: t.setValue(0, 0, 2**31), RuntimeError),
    (lambda t: t.setValue(0, 0, None), RuntimeError),
])
def test_cell_access_errors_change_nothing(call, error):
    table = qp.DataFrame().addRow("a", 1.0)
    with pytest.raises(error):
        call(table)
    assert cells(table) == [["a", 1.0]]


def test_settings_are_copies_and_typed():
    table = qp.DataFrame()
    assert (table.header, table.skip, table.delimiter, table.encode) == (-1, -1, ",", qp.Encode.UTF8)
    table.use_columns = [0, 2]
    table.use_columns.append(5)
    assert table.use_columns == [0, 2]
    table.encode = qp.Encode(0)
    assert str(table.encode) == "Encode.GBK"
    for name, value in [("encode", 0), ("header", 1.5), ("use_columns", [-1]), ("headers", [1])]:
        with pytest.raises(TypeError):
            setattr(table, name, value)
    table.headers, table.data_names, table.index_name = ["a", "b"], ["b"], "A"
    assert (table.headers, table.data_names, table.index_name) == (["a", "b"], ["b"], "A")


def test_read_csv_uses_the_settings_and_read_csv_advanced_its_defaults(workdir):
    (workdir / "people.csv").write_text("name age\nskipped 0\nAlice 30\nBruno 41\n")
    table = qp.DataFrame()
    table.skip, table.delimiter = 2, " "
    assert table.readCSV("people.csv") is table
    assert cells(table) == [["Alice", 30.0], ["Bruno", 41.0]]

    advanced = qp.DataFrame()
    advanced.skip = 3
    assert advanced.readCSVAdvanced("people.csv", delimiter=" ") is advanced
    assert (advanced.skip, advanced.header, advanced.comment) == (0, -1, "")
    assert advanced.shape == (4, 2)
    with pytest.raises(RuntimeError):
        qp.DataFrame().readCSV("missing.csv")


def two_levels(codes):
    """A frame of one column over the levels ["x", "y"] and [5, 2**40]."""
    index = pd.MultiIndex(levels=[["x", "y"], [5, 2**40]], codes=codes, names=["k", "n"])
    return pd.DataFrame({"a": [float(i) for i in range(len(codes[0]))]}, index=index)


def int32_index():
    return pd.Index([np.int32(5), np.int32(6)], dtype=object, name="k")


PANDAS = [
    ("default index", pd.DataFrame({"a": [1, 2], "b": [3.5, 4]}),
     ((2, 2), ["a", "b"], [0, 1], [], [[1.0, 3.5], [2.0, 4.0]])),
    ("named index", pd.DataFrame({"k": ["x", "y"], "a": [1, 2]}).set_index("k"),
     ((2, 2), ["k", "a"], [0, 1], [0], [["x", 1.0], ["y", 2.0]])),
    ("two-level index", pd.DataFrame({"name": ["A", "B"], "age": [3, 4], "h": [1.5, 2]}).set_index(["name", "age"]),
     ((2, 3), ["name", "age", "h"], [0, 1, 2], [0, 1], [["A", 3.0, 1.5], ["B", 4.0, 2.0]])),
    ("numpy int64 index", pd.DataFrame({"a": [1, 2]}, index=pd.Index(np.array([5, 6], dtype=np.int64), name="k")),
     ((2, 2), ["k", "a"], [0, 1], [0], [[5.0, 1.0], [6.0, 2.0]])),
    ("numpy int32 index", pd.DataFrame({"a": [1, 2]}, index=int32_index()),
     "^not support type <class 'numpy.int32'> in index 95$"),
    ("integer column labels", pd.DataFrame([[1, 2], [3, 4]]),
     "^Unable to cast Python instance of type <class 'pandas.core.indexes.range.RangeIndex'>"),
    ("unnamed level of two", pd.DataFrame({"a": [1]}, index=pd.MultiIndex.from_tuples([("x", 1)], names=["k", None])),
     "^Unable to cast Python instance of type"),
    ("dates as index", pd.DataFrame({"a": [1, 2]}, index=pd.date_range("2020-01-01", periods=2)),
     "^not support type <class 'numpy.datetime64'> in index 95$"),
    ("2**31 as Python int", pd.DataFrame({"a": [2**31], "b": ["s"]}),
     "^Unable to cast Python instance of type <class 'int'>"),
    ("2**31 as numpy int64", pd.DataFrame({"a": [2**31]}),
     ((1, 1), ["a"], [0], [], [[2147483648.0]])),
    ("None in data", pd.DataFrame({"a": [None], "b": ["s"]}),
     "^Unable to cast Python instance of type <class 'NoneType'>"),
    ("True, NaN and a numeric text", pd.DataFrame({"a": [True], "b": [np.nan], "c": ["12"]}),
     ((1, 3), ["a", "b", "c"], [0, 1, 2], [], [[1.0, "nan", "12"]])),
    ("no rows", pd.DataFrame({"a": [], "b": []}), ((0, 2), ["a", "b"], [0, 1], [], [])),
    # A level's ints are Python ints, unless a value is missing: then all are floats.
    ("two levels, an int beyond 32 bits", two_levels([[0, 1], [0, 1]]),
     "^Unable to cast Python instance of type <class 'int'>"),
    ("two levels, a value missing", two_levels([[0, 1, 0], [0, -1, 1]]),
     ((3, 3), ["k", "n", "a"], [0, 1, 2], [0, 1],
      [["x", 5.0, 0.0], ["y", "nan", 1.0], ["x", 2.0**40, 2.0]])),
    ("unsigned 64-bit data", pd.DataFrame({"a": np.array([2**63 + 5], dtype=np.uint64)}),
     ((1, 1), ["a"], [0], [], [[2.0**63]])),
    ("32-bit float data", pd.DataFrame({"a": np.array([1.1], dtype=np.float32)}),
     ((1, 1), ["a"], [0], [], [[float(np.float32(1.1))]])),
    ("dict", {"a": [1]}, "^not support type <class 'dict'> for DataFrame initialization$"),
    ("list", [1], "^not support type <class 'list'> for DataFrame initialization$"),
    ("subclass", type("Frame", (pd.DataFrame,), {})({"a": [1]}),
     "^not support type <class 'test_dataframe.Frame'> for DataFrame initialization$"),
]


@pytest.mark.parametrize("frame, expected", [row[1:] for row in PANDAS], ids=[row[0] for row in PANDAS])
def test_pandas_conversion(frame, expected):
    if isinstance(expected, str):
        with pytest.raises(RuntimeError, match=expected):
            qp.DataFrame(frame)
        return
    table = qp.DataFrame(dataframe=frame)
    values = [["nan" if isinstance(v, float) and v != v else v for v in row] for row in cells(table)]
    assert (table.shape, table.headers, table.use_columns, table.index_columns, values) == expected


def test_pandas_index_of_minus_zero_is_the_key_zero(capfd):
    m = qp.QARN("m")
    m.setData(pd.DataFrame({"v": [4.0, 5.0]}, index=pd.Index([-0.0, 1.0], name="K")))
    m.eval("print v[0]; print v[-0];")
    assert capfd.readouterr().out == "4\n4\n"


def test_pandas_data_onto_a_scalar_parameter_is_refused_and_nothing_loads(capfd):
    m = qp.QARN("m")
    m.eval("param v0 = 5;")
    with pytest.raises(RuntimeError, match="^NameError: name `v0` already in use$"):
        m.setData(pd.DataFrame({"v0": [1.5, 2.5]}, index=pd.Index(["x", "y"], name="K")))
    m.eval("print v0; set K := {1};")  # K was not declared
    assert capfd.readouterr().out == "5\n"


def test_pandas_column_named_as_a_variable_is_refused_and_nothing_loads(capfd):
    m = qp.QARN("m")
    m.eval("set S := {1, 2}; var y >= 0 <= 4; var w{S}; subto c: y + w[2] >= 2;")
    with pytest.raises(RuntimeError, match="^NameError: name `y` already in use$"):
        m.setData(pd.DataFrame({"y": [1.5, 2.5]}, index=pd.Index(["x", "z"], name="K")))
    assert m.getVariable("y").name == "y"
    m.eval("subto d: y + w[1] >= 1; set K := {1};")  # y is a variable, K was not declared
    assert [c.name for c in m.getConstraints()] == ["c_1", "d_1"]


@pytest.mark.parametrize("texts", [["abcdefghij", "0123456789"], ["aé€𝄞", "𝄞€éa", "é𝄞a€"]])
def test_the_text_of_a_large_frame_is_the_text_of_its_rows(texts):
    """The text of a frame of megabytes becomes a str a step at a time:
    characters of one to four bytes across the steps' ends come out whole,
    as in the text of a frame of one row (the texts have one length, so
    every row's line is the same in both)."""
    rows = [(texts[i % len(texts)], texts[(i + 1) % len(texts)]) for i in range(150000)]

    def frame_of(rows):
        frame = qp.DataFrame()
        for row in rows:
            frame.addRow(*row)
        return frame

    header, line = {}, {}
    for row in set(rows):
        header[row], line[row] = str(frame_of([row])).split("\n")
    assert len(set(header.values())) == 1
    assert str(frame_of(rows)) == "\n".join([header[rows[0]]] + [line[row] for row in rows])
