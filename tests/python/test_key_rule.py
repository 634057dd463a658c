"""One rule tells keys apart on every route data takes, from the set a key
joins to every lookup of it: numbers are the same key when they are the same
number (-0 is 0), so near numbers are different keys at any magnitude; a
number beside a text is another key, never an error. A key given twice is
dropped with a warning naming its row, the first value kept; a NaN key and a
key of the wrong size are refused. For each route and each table of keys:
the card of the set, every value read back by its key, the sum over the set
and a variable declared for each key, or the error."""
import math

import pandas as pd
import pytest

import qarnpy as qp

NAN = float("nan")
KEPT = " repeats an earlier key; the values given first are kept\n"


def is_nan(key):
    return isinstance(key, float) and math.isnan(key)


def literal(key):
    """The key as model text: a number written to read back as the same double."""
    if isinstance(key, str):
        return f'"{key}"'
    if isinstance(key, tuple):
        return ", ".join(literal(k) for k in key)
    if is_nan(key):
        return "(1e308 * 10 - 1e308 * 10)"
    if key == 0 and math.copysign(1, key) < 0:
        return "-0"
    return repr(key)


def field(key):
    """The key as a field of a data file."""
    return "nan" if is_nan(key) else key if isinstance(key, str) else literal(key)


def can_write(keys, nan=False, tuples=False, mixed=True):
    if not nan and any(is_nan(k) for k in keys):
        return False
    if not tuples and any(isinstance(k, tuple) for k in keys):
        return False
    return mixed or len({isinstance(k, str) for k in keys}) == 1


def given_set(keys):
    """A set statement of the keys each once (as Python, and the model, tell them apart)."""
    return "set K := {" + ", ".join(literal(k) for k in dict.fromkeys(keys)) + "}; "


def rows(keys, values, separator, second="", text=field):
    return "".join(f"{text(k)}{separator}{second}{v}\n" for k, v in zip(keys, values))


def keyed(keys, values):
    return ", ".join(f"<{literal(k)}> {v}" for k, v in zip(keys, values))


def read_file(workdir, keys, values):
    (workdir / "d.txt").write_text(rows(keys, values, " "))
    kind = "s" if isinstance(keys[0], str) else "n"
    return f'read "d.txt" as "<1{kind}> 2n"'


def section(workdir, keys, values):
    if can_write(keys):
        return "param : K : v :=\n" + rows(keys, values, " ", text=literal) + ";"


def section_two_cells(workdir, keys, values):
    if can_write(keys):
        return "param : K : v :=\n" + rows(keys, values, " ", "1 ", literal) + ";"


def entries(workdir, keys, values):
    return "param v := " + keyed(keys, values) + ";"


def entries_over_a_set(workdir, keys, values):
    if can_write(keys, nan=True, tuples=True):
        return given_set([k for k in keys if not isinstance(k, tuple) and not is_nan(k)]) + \
            "param v[K] := " + keyed(keys, values) + ";"


def read(workdir, keys, values):
    if can_write([k for k in keys if not is_nan(k)], mixed=False) and \
            not any(isinstance(k, tuple) for k in keys):
        return "param v := " + read_file(workdir, keys, values) + ";"


def read_over_a_set(workdir, keys, values):
    if can_write(keys, mixed=False):
        return given_set(keys) + "param v[K] := " + read_file(workdir, keys, values) + ";"


def reads_as_number(key):
    try:
        float(key)
        return True
    except ValueError:
        return False


def read_csv(workdir, keys, values):
    # A cell that reads as a number is a number.
    if can_write(keys) and not any(isinstance(k, str) and reads_as_number(k) for k in keys):
        (workdir / "d.csv").write_text("k,v\n" + rows(keys, values, ","))
        return 'param : K : v = read_csv("d.csv", header=0);'


def data_frame(workdir, keys, values):
    if can_write(keys, nan=True, tuples=True):
        frame = pd.DataFrame({"v": values}, index=pd.Index(keys, name="K", dtype=object))
        return lambda m: m.setData(frame)


def data_frame_two_levels(workdir, keys, values):
    if can_write(keys, nan=True):
        index = pd.MultiIndex.from_tuples([(k, 1) for k in keys], names=["K", "s"])
        frame = pd.DataFrame({"v": values}, index=index)
        return lambda m: m.setData(frame)


STATEMENT = " of the statement in file: <stdin> line 1"
# route, its loading, the set its keys make (None: the parameter's own keys,
# counted by v.count and summed over a set written of them), whether keys
# carry a second component 1, and where row r stands
ROUTES = [
    ("data section", section, "K", False, lambda r: f"row {r} of the data section" + STATEMENT),
    ("data section, two key cells", section_two_cells, "K", True,
     lambda r: f"row {r} of the data section" + STATEMENT),
    ("entries", entries, None, False, lambda r: f"entry {r} of the values" + STATEMENT),
    ("entries over a given set", entries_over_a_set, "K", False,
     lambda r: f"entry {r} of the values" + STATEMENT),
    ("read", read, None, False, lambda r: f"entry {r} of the values" + STATEMENT),
    ("read over a given set", read_over_a_set, "K", False,
     lambda r: f"entry {r} of the values" + STATEMENT),
    ("read_csv", read_csv, "K", False, lambda r: f"data row {r} in file: d.csv"),
    ("DataFrame", data_frame, "K", False, lambda r: f"data row {r} of the table"),
    ("DataFrame, two index levels", data_frame_two_levels, "Ks", True,
     lambda r: f"data row {r} of the table"),
]

# name, keys, values, and the refusal (a function of the route's place of a
# row), or None when the keys load
CASES = [
    ("near numbers", [0.3, 0.30000000000000004, 0.7], [1, 2, 4], None),
    ("tiny numbers", [3e-17, 4.4000000000000005e-16], [1, 2], None),
    ("near numbers at 1e10", [1e10, 10000000000.000002], [1, 2], None),
    ("near numbers at 1e15", [1e15, 1000000000000000.1], [1, 2], None),
    ("-0 is 0", [0.0, -0.0, 1.0], [1, 2, 4], None),
    ("a number beside a text", [7, "a", 13, "table", 83, "chair"], [1, 2, 4, 8, 16, 32], None),
    ("a number beside its digits", [1, "1", 1.0000001], [1, 2, 4], None),
    ("a key given twice", [1, 2, 1], [5, 6, 7], None),
    ("NaN", [1, NAN], [1, 2], lambda place: f"ValueError: key of {place(2)} is NaN"),
    ("NaN first", [NAN, 1], [1, 2], lambda place: f"ValueError: key of {place(1)} is NaN"),
    ("NaN twice", [NAN, NAN, 1.0], [1, 2, 4],
     lambda place: f"ValueError: key of {place(1)} is NaN"),
    ("a key of the wrong size", [1, 2, (1, 9)], [5, 6, 7],
     lambda place: "IndexError: index tuple [1, 9] has wrong dimension 2, expected 1"),
    ("a key of the wrong size, new", [1, 2, (3, 9)], [5, 6, 7],
     lambda place: "IndexError: index tuple [3, 9] has wrong dimension 2, expected 1"),
]



def read_back(m, capfd, text):
    m.eval(text)
    return capfd.readouterr().out.splitlines()


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
@pytest.mark.parametrize("route", ROUTES, ids=[r[0] for r in ROUTES])
def test_keys_on_every_route(workdir, capfd, route, case):
    name, load, members, two, place = route
    _, keys, values, refusal = case
    loading = load(workdir, keys, values)
    if loading is None:
        pytest.skip("the route cannot give these keys")
    m = qp.QARN("m")
    if refusal:
        with pytest.raises(RuntimeError) as error:
            m.eval(loading) if isinstance(loading, str) else loading(m)
        expected = refusal(place)
        # A frame's index has no statement to point at: the error names the row.
        if name == "DataFrame" and expected.startswith("IndexError"):
            row = next(r for r, k in enumerate(keys, start=1) if isinstance(k, tuple))
            expected = expected.replace(" has wrong", f" of {place(row)} has wrong")
        nan_rows = [row for row, key in enumerate(keys, start=1) if is_nan(key)]
        if name.startswith("read") and nan_rows:
            expected = "RuntimeError: try to read column 1 [nan] as number in file: d.txt " \
                f"line {nan_rows[0]}"
        assert str(error.value).splitlines()[-1] == expected
        return
    m.eval(loading) if isinstance(loading, str) else loading(m)
    # The first value of each key, as Python tells keys apart: the same rule.
    first = {}
    for row, (key, value) in enumerate(zip(keys, values), start=1):
        if key in first:
            repeat = row
        first.setdefault(key, value)
    repeats = len(keys) - len(first)
    err = capfd.readouterr().err
    if repeats:
        shown = "0" if keys[repeat - 1] == 0 else str(keys[repeat - 1])
        told = f"[{shown}, 1] for set rejected." if two else f"{shown}when add it into set. discard."
        assert err == "Warning: duplicate element " + told + "\n  " + place(repeat) + KEPT
    else:
        assert err == ""
    suffix = ", 1" if two else ""
    printed = read_back(m, capfd, "".join(f"print v[{literal(k)}{suffix}];" for k in keys))
    assert printed == [str(first[k]) for k in keys]
    loop, key = ("(k, s)", "k, s") if two else ("k", "k")
    card = f"card({members})" if members else "v.count"
    members = members or "{" + ", ".join(literal(k) for k in first) + "}"
    assert read_back(m, capfd, f"print {card}; print sum {{{loop} in {members}}} v[{key}];") == \
        [str(len(first)), str(sum(first.values()))]
    # Each key declares a variable of its own.
    m.eval(f"var x{{{loop} in {members}}};")
    assert len(m.getVariables()) == len(first)


# A set written as an expression refuses a NaN member as the routes of data
# refuse a NaN key, naming the member: no lookup could find it.
@pytest.mark.parametrize("text, member", [
    ("set U := {sqrt(-1), sqrt(-1), 1};", 1),
    ("set U := {1, sqrt(-1)};", 2),
    ("set U := setof {i in 1..3} (sqrt(2 - i));", 3),
    ("set U := setof {i in 1..3} (i, sqrt(1 - i));", 2),
    ("set U := {<1, 2>, <3, sqrt(-1)>};", 2),
    ("set U := {1, 2} union {sqrt(-1)};", 1),
])
def test_a_nan_member_of_a_set_expression(text, member):
    m = qp.QARN("m")
    with pytest.raises(RuntimeError) as error:
        m.eval(text)
    assert str(error.value).splitlines()[-1] == \
        f"ValueError: key of member {member} of the set is NaN"


def printed(m, capfd, text):
    m.eval(text)
    return capfd.readouterr().out.splitlines()


def set_text(members):
    """A set as print shows it, members of one component or pairs."""
    def member(k):
        return f'"{k}"' if isinstance(k, str) else str(k)
    shown = [member(k) if not isinstance(k, tuple) else "[" + ", ".join(map(member, k)) + "]"
             for k in members]
    return "{" + ", ".join(shown) + "}"


# Sets of numbers and texts, each in two member orders.
MIXED = [[1, "a", 0.3], ["a", 0.3, 1]]


@pytest.mark.parametrize("members", MIXED, ids=["number first", "text first"])
def test_a_key_of_a_kind_a_mixed_set_does_not_hold_is_no_member(capfd, members):
    m = qp.QARN("m")
    m.eval("set K := " + set_text(members) + ";")
    keys = ['"a"', "1", "0.3", "2", '"b"', '"1"', "0.30000000000000004"]
    assert printed(m, capfd, "".join(f"print {k} in K;" for k in keys)) == \
        ["true", "true", "true", "false", "false", "false", "false"]
    # Inside a sum, as its condition and as the condition of a term.
    assert printed(m, capfd, 'print sum {k in {"b", 1, "a", 2} with k in K} 1;'
                   'print sum {i in 1..3} (if "b" in K then 1 else 0 end);'
                   'print sum {k in K} (if k in {"a", 2} then 1 else 0 end);') == ["2", "0", "1"]
    # A pattern's fixed component, as a key.
    assert printed(m, capfd, 'print sum {("a", j) in K cross {2, 3}} j;'
                   'print sum {("b", j) in K cross {2, 3}} j;') == ["5", "0"]


def expected_operations(a, b):
    return {
        "union": a + [k for k in b if k not in a],
        "inter": [k for k in a if k in b],
        "without": [k for k in a if k not in b],
        "symdiff": [k for k in a if k not in b] + [k for k in b if k not in a],
        "cross": [(x, y) for x in a for y in b],
    }


@pytest.mark.parametrize("a", [[1, "a"], ["a", 1]], ids=["left number first", "left text first"])
@pytest.mark.parametrize("b", [[2, "a"], ["a", 2]], ids=["right number first", "right text first"])
def test_operations_on_mixed_sets_whatever_their_first_members(capfd, a, b):
    m = qp.QARN("m")
    for operation, members in expected_operations(a, b).items():
        kind = "Product" if operation == "cross" else "List"
        dim = 2 if operation == "cross" else 1
        assert printed(m, capfd, f"print {set_text(a)} {operation} {set_text(b)};") == \
            [f"{kind}: |{dim}|{set_text(members)}"], operation


def test_sets_of_one_kind_each_keep_their_errors(capfd):
    m = qp.QARN("m")
    for operation, name in [("union", "Union"), ("inter", "Intersection"),
                            ("without", "Minus"), ("symdiff", "Symmetric Difference")]:
        with pytest.raises(RuntimeError) as error:
            m.eval(f'print {{"a", "b"}} {operation} {{1, 2}};')
        assert str(error.value).splitlines()[-1] == \
            f"TypeError: {name} of sets should have same types"
    with pytest.raises(RuntimeError) as error:
        m.eval('print "b" in {1, 2};')
    assert str(error.value).splitlines()[-1] == \
        "IndexError: incompatible index tuple, component 1 of <b> is not compatible with <1>"
    # A union over an index set meets each set with the kinds of those before.
    assert printed(m, capfd, 'print card(union {i in 1..3} (if i == 1 then {1} '
                   'else if i == 2 then {"a", 2} else {"b"} end end));') == ["4"]


# A near key is named in the digits that read back as it, not as the member
# it was told apart from.
@pytest.mark.parametrize("member, key, shown", [
    (2, 2.0000000000000004, "2.0000000000000004"),
    (0.3, 0.30000000000000004, "0.30000000000000004"),
    (1e10, 10000000000.000002, "10000000000.000002"),
    (1000000000000000.1, 1e15, "1000000000000000"),
])
def test_messages_name_a_near_key_in_digits_that_read_back(member, key, shown):
    m = qp.QARN("m")
    m.eval(f"set I := {{{literal(member)}}}; param p := {literal(member)}: 1;")
    for text, message in [
            (f"print p[{literal(key)}];", f'IndexError: unknown index {shown} for symbol "p"'),
            (f"param q[I] := {literal(key)}: 1;",
             f"NameError: invalid element {shown} for symbol")]:
        with pytest.raises(RuntimeError) as error:
            m.eval(text)
        assert str(error.value).splitlines()[-1] == message
