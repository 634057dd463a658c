"""A statement read while the variables held values, run through eval after
a solve that left none: it gives what the same statement read at that point
gives. The stand-in solver solves the model once (x = 2, y = 3), then
answers every solve as infeasible, without values."""
import pytest

import qarnpy as qp
from conftest import use_standin

MODEL = "var x >= 0 <= 4; var y >= 0 <= 3; maximize o: x + 2*y; subto c: x + y <= 5;"


def run(workdir, standin_dir, capfd, script):
    """What `script` printed, the last line of its error and the model's
    constraint count, after the model was solved with values."""
    model = qp.QARN()
    use_standin(model, standin_dir, workdir / "m")
    outcomes = workdir / "outcomes"
    outcomes.write_text("solve\n" + "infeasible\n" * 3)
    model.setOption(qp.StrOption.SOLVER_OPTIONS, f"outcomes={outcomes}")
    model.eval(MODEL + " solve;")
    capfd.readouterr()
    error = ""
    try:
        model.eval(script)
    except Exception as e:  # the kind's exception, whichever it is
        error = str(e).splitlines()[-1]
    return capfd.readouterr().out, error, len(model.getConstraints())


@pytest.mark.parametrize("body, expected", [
    ("print x + y;", ("5\nx +y\n", "", 1)),
    ("print -x, \" \", x - 1;", ("-2 1\n-x x -1\n", "", 1)),
    ("print x * y;", ("6\nx*y\n", "", 1)),
    ("print x^2 / 2;", ("2\n0.5*(x)^2\n", "", 1)),
    ("print exp(x);", ("7.38906\ne^(x)\n", "", 1)),
    ("print sum {i in 1..2} i * x;", ("6\nx +2*x\n", "", 1)),
    ("subto x + y <= 6;", ("", "", 2)),
    ("subto x * y + exp(y) <= 30;", ("", "", 2)),
    ("print [x, y] * 2 - [1, 1];", ("3 5\n[[2*x -1, 2*y -1]]\n", "", 1)),
    ("print floor(x);",
     ("2\n", 'TypeError: Input arguments of function "floor" should be constant expression.', 1)),
], ids=["sum", "difference", "product", "power", "function", "indexed-sum", "relation",
        "nonlinear-relation", "list", "function-of-numbers-only"])
def test_a_loop_body_takes_the_variables_a_solve_without_values_leaves(
        workdir, standin_dir, capfd, body, expected):
    at_top_level = run(workdir, standin_dir, capfd, f"{body} solve; {body} solve;")
    assert at_top_level == expected
    in_loop = run(workdir, standin_dir, capfd, f"forall {{k in 1..2}} {{ {body} solve; }}")
    assert in_loop == at_top_level
