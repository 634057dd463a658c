"""The entity classes Constraint, Objective and Variable on the example model:
positions, iteration, lookups, properties, and the lifetime of their model."""
import gc
import math

import pytest

import qarnpy as qp
from conftest import example_model


def test_constraint_collection_positions_and_iteration(steel):
    cons = steel.getConstraint("Time")
    assert len(cons) == cons.num_instances == 2
    assert repr(cons) == "<Symbol Time with 2 Constraints>"
    names = [con.name for con in cons]
    assert names == [cons[0].name, cons[1].name] == [con.name for con in cons]
    assert repr(cons[0]).startswith("<Constraint ")
    assert cons[0].ub == 35 and cons[1].ub == 40
    with pytest.raises(IndexError):
        cons[2]
    with pytest.raises(TypeError):
        cons[-1]
    with pytest.raises(AttributeError):
        cons[0].lb = 1

    iterator = iter(cons)
    assert [next(iterator).name, next(iterator).name] == names
    for _ in range(2):
        with pytest.raises(StopIteration):
            next(iterator)


@pytest.mark.parametrize("args", [("roll",), (qp.Tuple(["roll"]),), (qp.Tuple(["roll"]), "ignored", 3)])
def test_find_by_text_or_tuple(steel, args):
    cons = steel.getConstraint("Time")
    found = cons.find(*args)
    assert found.name == cons[1].name and found.expr == cons[1].expr
    assert found is not cons[1]


def test_find_builds_a_number_from_int_float_and_bool(steel):
    steel.eval("var y[i in 1..2] >= i;")
    y = steel.getVariable("y")
    for key in (1, 1.0, True, qp.Tuple([1])):
        assert y.find(key).lb == 1
    assert y.find(2).lb == 2
    with pytest.raises(RuntimeError, match=r"^IndexError: tuple not found$"):
        y.find("1")


@pytest.mark.parametrize("element", [
    lambda m: m.getConstraints()[0],
    lambda m: m.getConstraint("Time")[0],
    lambda m: m.getVariable("Make").find("coils"),
])
def test_instance_handles_neither_iterate_nor_index(steel, element):
    handle = element(steel)
    assert len(handle) == 1
    with pytest.raises(RuntimeError, match=r"^TypeError: symbol is null$"):
        list(handle)
    with pytest.raises(RuntimeError, match=r"^IndexError: not an entity that can be accessed by index$"):
        handle[0]
    with pytest.raises(RuntimeError, match=r"^IndexError: not an entity that can be accessed by tuple$"):
        handle.find("x")


def test_objective_has_no_positions_and_lists_its_variables(steel):
    obj = steel.getObjective("Total_Profit")
    assert len(obj) == 1 and [o.name for o in obj] == ["Total_Profit"]
    assert not obj.minimization and not obj.is_scalar
    with pytest.raises(TypeError):
        obj[0]
    with pytest.raises(AttributeError):
        obj.find
    xref = obj.xref
    assert [type(v) for v in xref] == [qp.Variable] * 3
    assert sorted(v.name for v in xref) == sorted(v.name for v in steel.getVariable("Make"))


def test_nonlinear_rows_and_objectives_have_whole_values(workdir):
    model = qp.QARN()
    model.eval("var x >= 0 <= 5; var w >= 0 <= 5;"
               "subto up: exp(x) + w >= 3; subto down: x^2 + w <= 50;"
               "minimize o: exp(x) - 2*x + 1;")
    model.getVariable("x").setValue(math.log(3))
    model.getVariable("w").setValue(0.5)
    up, down = model.getConstraint("up"), model.getConstraint("down")
    assert up.body == up.value == pytest.approx(3.5, abs=1e-15)
    assert up.lslack == up.slack == pytest.approx(0.5, abs=1e-15)
    assert down.body == pytest.approx(math.log(3) ** 2 + 0.5, abs=1e-15)
    assert down.uslack == pytest.approx(49.5 - math.log(3) ** 2, abs=1e-14)
    assert model.getObjective("o").value == pytest.approx(3 - 2 * math.log(3) + 1, abs=1e-15)


def test_collection_handle_refuses_instance_members(steel):
    with pytest.raises(RuntimeError, match=r"^ValueError: object must be a Constraint entity$"):
        steel.getConstraint("Time").body
    make = steel.getVariable("Make")
    with pytest.raises(RuntimeError, match=r"^ValueError: object must be a variable entity$"):
        make.lb
    assert make.name == "Make"


def test_variable_members_return_the_very_object(steel):
    make = steel.getVariable("Make")
    coils = make[1]
    coils.init = 600
    assert coils.fix() is coils
    assert (coils.lb, coils.ub) == (600, 600)
    assert coils.unfix() is coils and (coils.lb, coils.ub) == (500, 4000)
    assert coils.fix(5000) is coils and coils.ub == 5000
    assert coils.setValue(2400) is coils and coils.value == 2400.0
    assert make.fix() is make  # every instance of the symbol
    assert [v.lb for v in make] == [0, 600, 0]


def test_variable_properties_are_shared_and_index_is_a_copy(steel):
    make = steel.getVariable("Make")
    first = make[0]
    next(iter(make)).lb = 1200
    assert first.lb == 1200
    assert first.integrality == qp.Integrality.CONTINUOUS == 0
    assert first.status == "none"
    index = first.index
    assert repr(index) == '<Tuple with ("bands")>'
    index[0] = "other"
    assert repr(first.index) == '<Tuple with ("bands")>'
    first.name = "renamed"
    assert first.name == "renamed"
    with pytest.raises(RuntimeError, match=r"^NotImplementedError: unsupported number suffix for variable$"):
        first.rc
    with pytest.raises(TypeError):
        qp.Variable()


HANDLES = {
    "getter": lambda m: m.getVariable("Make"),
    "list": lambda m: m.getVariables()[1],
    "index": lambda m: m.getConstraint("Time")[1],
    "find": lambda m: m.getVariable("Make").find("plate"),
    "iteration": lambda m: list(m.getConstraint("Time"))[0],
    "xref": lambda m: m.getObjective("Total_Profit").xref[0],
    "objective list": lambda m: m.getObjectives()[0],
}


@pytest.mark.parametrize("obtain", HANDLES.values(), ids=HANDLES.keys())
def test_handles_keep_their_model_alive(workdir, obtain):
    model = example_model()
    handle = obtain(model)
    text = repr(handle)
    del model
    gc.collect()
    assert repr(handle) == text
    assert handle.name


def test_iterator_keeps_its_model_alive(workdir):
    model = example_model()
    iterator = iter(model.getConstraint("Time"))
    del model
    gc.collect()
    assert [con.ub for con in iterator] == [35, 40]
