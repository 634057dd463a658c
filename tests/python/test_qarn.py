"""The class QARN end to end, and the command line from Python."""
import gzip

import pandas as pd
import pytest

import qarnpy as qp
from conftest import use_standin

PLAN = ("var Make[p in PROD] >= 0 <= market[p];"
        "maximize Total_Profit: sum {p in PROD} profit[p] * Make[p];"
        "subto Time: sum {p in PROD} Make[p] / 200 <= 40;")


def primal_values(sol_file):
    """The variable values of an AMPL solution file written in text."""
    lines = iter(sol_file.read_text().split("\n"))
    while next(lines) != "Options":
        pass
    for _ in range(int(next(lines))):
        next(lines)
    _, duals, _, primals = (int(next(lines)) for _ in range(4))
    for _ in range(duals):
        next(lines)
    return [float(next(lines)) for _ in range(primals)]


def test_pandas_data_solved_by_the_standin_solver(workdir, standin_dir):
    frame = pd.DataFrame({"PROD": ["bands", "coils", "plate"], "profit": [25, 30, 29],
                          "market": [6000, 4000, 3500]}).set_index("PROD")
    model = qp.QARN()
    model.setData(frame)
    model.eval(PLAN)
    use_standin(model, standin_dir, workdir / "plan")
    model.solve()

    values = [var.value for var in model.getVariable("Make")]
    assert [type(value) for value in values] == [float] * 3
    assert values == [500.0, 4000.0, 3500.0]
    assert sorted(values) == sorted(primal_values(workdir / "plan.sol"))
    objective = model.getObjective("Total_Profit")
    assert objective.value == 234000.0 and objective.exitcode == 0
    assert [type(var) for var in objective.xref] == [qp.Variable] * 3


@pytest.mark.parametrize("statement, row", [
    ("subto d: forall {k in K} x[k] + s >= dem[k];", "d_2"),
    # The first member is a bound of x[1] and takes no row name.
    ("subto e: forall {k in K} x[k] >= dem[k];", "e_1"),
])
def test_a_missing_pandas_value_is_data_but_no_bound_of_a_row(statement, row, capfd):
    model = qp.QARN()
    model.setData(pd.DataFrame({"K": [1, 2], "dem": [5.0, float("nan")]}).set_index("K"))
    model.eval("var x{K} >= 0 <= 10; var s >= 0; print dem[2];")
    assert capfd.readouterr().out == "nan\n"
    with pytest.raises(RuntimeError, match=rf"\nValueError: lower bound of constraint '{row}' is NaN$"):
        model.eval(statement)
    assert model.getVariable("x")[1].lb == 0.0


def test_a_nan_start_value_is_refused_and_the_name_stays_free():
    model = qp.QARN()
    model.eval("var x >= 0 <= 10 := 2;")
    x = model.getVariable("x")
    with pytest.raises(RuntimeError, match=r"ValueError: start value of variable 'x' is NaN$"):
        x.init = float("nan")
    assert x.init == 2.0
    with pytest.raises(RuntimeError, match=r"ValueError: start value of variable 'y' is NaN$"):
        model.eval("param a := sqrt(-1); var y >= 0 <= 10 := a;")
    model.eval("var y >= 0 <= 10 := 1;")
    assert model.getVariable("y").init == 1.0


def test_data_table_loads_as_a_set_and_parameters(workdir, capfd):
    table = qp.DataFrame().addRow("x", 1.5).addRow("y", 2.5)
    table.headers, table.index_columns = ["K", "w"], [0]
    model = qp.QARN()
    model.setData(table)
    model.eval("print sum {k in K} w[k];")
    assert capfd.readouterr().out == "4\n"


def test_model_name_is_positional_and_names_the_written_file(workdir):
    with pytest.raises(TypeError):
        qp.QARN(name="diet")
    for model, file in [(qp.QARN("diet"), "diet.nl"), (qp.QARN(), "qarn_default_name.nl")]:
        model.eval("var x >= 1; minimize o: x;")
        model.write()
        assert (workdir / file).is_file()


@pytest.mark.parametrize("name, stem", [("plan.v2.qrn", "plan.v2"), ("small.qrn.gz", "small.qrn")])
def test_a_model_file_named_with_several_dots_solves(workdir, standin_dir, name, stem):
    text = "var x >= 0 <= 3; maximize o: x;"
    if name.endswith(".gz"):
        with gzip.open(workdir / name, "wt") as out:
            out.write(text)
    else:
        (workdir / name).write_text(text)
    model = qp.QARN()
    model.read(name)
    model.setOption(qp.StrOption.SOLVER_PATH, standin_dir)
    model.setOption(qp.StrOption.SOLVER, "palvion")
    model.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
    model.solve()
    assert model.getVariable("x").value == 3.0
    assert (workdir / f"{stem}.nl").is_file() and (workdir / f"{stem}.sol").is_file()


def test_write_prints_nothing(workdir, capfd):
    model = qp.QARN()
    model.eval("var x >= 1 <= 2; var y >= 1 <= 3; minimize o: x + y; subto c: x / y >= 0.5;")
    capfd.readouterr()
    model.write(str(workdir), "lp")
    assert capfd.readouterr().out == ""
    assert (workdir / "qarn_default_name.lp").is_file()


def test_new_model_lists_nothing_and_options_check_their_types():
    model = qp.QARN()
    assert (model.getConstraints(), model.getObjectives(), model.getVariables()) == ([], [], [])
    with pytest.raises(TypeError):
        model.setOption(qp.StrOption.SOLVER, 5)
    with pytest.raises(TypeError):
        model.setOption(qp.IntOption.SOLVER_OUTPUT, "0")
    model.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
    model.setOption(qp.StrOption(0), ".")
    with pytest.raises(RuntimeError, match="^TypeError: symbol is null$"):
        model.getConstraint("c")


def test_display_shows_a_symbol_or_the_solution(steel, standin_dir, workdir, capfd):
    steel.display("rate")
    assert capfd.readouterr().out.startswith("Name  : rate\nType  : Numb\n")
    use_standin(steel, standin_dir, workdir / "steel")
    steel.solve()
    capfd.readouterr()
    steel.display()
    steel.display("")
    listing = capfd.readouterr().out
    assert listing.startswith("Primal Solution:\nMake[")
    assert listing[:len(listing) // 2] == listing[len(listing) // 2:]


def test_start_cmd_refuses_a_count_outside_its_list_before_anything_runs(capfd):
    for count, args in [(3, ["a"]), (-1, ["a"]), (1, [])]:
        with pytest.raises(ValueError):
            qp.QarnModel.start_cmd(count, args)
    assert capfd.readouterr() == ("", "")


def test_start_cmd_echoes_its_items_then_runs_the_command_line(capfd):
    assert qp.QarnModel.start_cmd(2, ["a", "-v"]) == 0
    assert capfd.readouterr().out == f"a\n-v\n{qp.banner}\n"


def test_command_line_returns_to_the_interpreter(capfd):
    assert qp.QARN.startCmd(["-v"]) == 0
    assert qp.QARN().startCmd(["-v"]) == 0
    assert qp.QarnModel().start_cmd(2, ["qarn", "-v"]) == 0
    assert capfd.readouterr().out == f"{qp.banner}\n{qp.banner}\nqarn\n-v\n{qp.banner}\n"
    with pytest.raises(TypeError):
        qp.QARN.startCmd("-v")
