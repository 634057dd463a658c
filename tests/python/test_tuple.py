"""The class Tuple: construction, conversion of cells, text and range checks."""
import pytest

import qarnpy as qp


@pytest.mark.parametrize("values, cells, text", [
    ([1, 2.5, "a"], [1, 2.5, "a"], '<Tuple with ([1, 2.5, "a"])>'),
    ((18.0,), [18], "<Tuple with (18)>"),
    ([True], [1], "<Tuple with (1)>"),
    ([2**40], [2.0**40], "<Tuple with (1099511627776)>"),  # beyond int: a float
    (range(3), [0, 1, 2], "<Tuple with ([0, 1, 2])>"),
    ([], [], "<Tuple with (none)>"),
])
def test_cells_read_back_as_int_float_or_str(values, cells, text):
    t = qp.Tuple(values)
    assert [t[i] for i in range(len(t))] == cells
    assert [type(t[i]) for i in range(len(t))] == [type(c) for c in cells]
    assert repr(t) == str(t) == text
    assert list(t) == cells  # walked by position until IndexError


def test_sized_tuple_starts_empty_and_keeps_its_size():
    t = qp.Tuple(3)
    assert len(t) == 3
    assert repr(t) == "<Tuple with ([(none), (none), (none)])>"
    with pytest.raises(RuntimeError, match=r"^TypeError: the value of this index is empty$"):
        t[1]
    t[0], t[1], t[2] = "x", 7, 0.5
    assert repr(t) == '<Tuple with (["x", 7, 0.5])>'
    assert len(t) == 3
    assert repr(qp.Tuple(size=2)) == repr(qp.Tuple(2))
    assert repr(qp.Tuple(values=[1, "b"])) == repr(qp.Tuple([1, "b"]))


@pytest.mark.parametrize("argument", ["abc", [None], -1, 2.0, b"ab"])
def test_construction_refuses_other_arguments(argument):
    with pytest.raises(TypeError):
        qp.Tuple(argument)


@pytest.mark.parametrize("position", [3, -1])
def test_positions_outside_raise_index_error_and_change_nothing(position):
    t = qp.Tuple([1, 2, 3])
    with pytest.raises(IndexError):
        t[position]
    with pytest.raises(IndexError):
        t[position] = 9
    assert list(t) == [1, 2, 3]


def test_assigned_values_convert_like_constructor_items():
    t = qp.Tuple(1)
    for value, expected in [(4.0, 4), ("s", "s"), (False, 0), (2**40, 2.0**40)]:
        t[0] = value
        assert t[0] == expected and type(t[0]) is type(expected)
    with pytest.raises(TypeError):
        t[0] = None
    with pytest.raises(TypeError):
        t[2**40] = 1
