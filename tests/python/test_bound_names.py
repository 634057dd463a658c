"""A name bound to a variable keeps its value whatever statements use it,
through `eval`: the table of tests/data/bound_names.txt (the C++ suite runs it
too) crosses the ways a name gets its value with the statements that use it,
and each model's LP file must hold the rows and objective the table lists."""
import re
from pathlib import Path

import pytest

import qarnpy as qp

TABLE = Path(__file__).resolve().parent.parent / "data" / "bound_names.txt"
DECLARATIONS = "var x >= 0 <= 4; var z >= -30 <= 30; var y[1..3] >= 0 <= 5;\n"
CHECK = "\nsubto chk: e + z <= 99;\n"


def read_table():
    bindings, uses = [], []
    for line in TABLE.read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        kind, *fields = [field.strip() for field in line.split("|")]
        if kind == "bind":
            bindings.append((fields[0], fields[1]))
        elif kind == "use":
            uses.append((fields[0], [row for row in fields[1:] if row]))
    return bindings, uses


def plain_name(name):
    """The name without the writer's "@@<number>" suffix: x@@0 -> x, r_1@@2R -> r_1R."""
    return re.sub(r"@@[0-9]+([RL]?)$", r"\1", name)


def parse_linear(text, bound="v"):
    """Coefficients by column, sense and right-hand side of "2 v + z <= 5" or
    "+2 x@@0 - z@@1"; `v` becomes `bound`."""
    coefficients, sense, rhs = {}, "", 0.0
    sign, coefficient, rhs_next = 1.0, 1.0, False
    for token in text.split():
        if token in ("<=", ">=", "="):
            sense, rhs_next = token, True
            continue
        if rhs_next:
            rhs = float(token)
            continue
        rest = token.lstrip("+-")
        if token[:len(token) - len(rest)].count("-") % 2:
            sign = -sign
        if not rest:
            continue
        if rest[0].isdigit() or rest[0] == ".":
            coefficient = float(rest)
            continue
        column = bound if rest == "v" else plain_name(rest)
        coefficients[column] = coefficients.get(column, 0.0) + sign * coefficient
        if coefficients[column] == 0:
            del coefficients[column]
        sign, coefficient = 1.0, 1.0
    return coefficients, sense, rhs


def linear_rows(lp):
    """The linear rows and objectives of an LP file by plain name."""
    rows, name, body, linear, in_rows = {}, None, [], True, False

    def finish():
        nonlocal name, body, linear
        if name is not None and linear:
            rows[plain_name(name)] = parse_linear(" ".join(body))
        name, body, linear = None, [], True

    for line in lp.splitlines():
        text = line.strip()
        if text in ("Minimize", "Maximize", "Subject to"):
            finish()
            in_rows = True
        elif text and line[0].isalpha():
            finish()
            in_rows = False
        elif in_rows and text.endswith(":"):
            finish()
            name = text[:-1]
        elif in_rows:
            if "[" in text or text.startswith("\\"):
                linear = False
            body.append(text)
    finish()
    return rows


BINDINGS, USES = read_table()


@pytest.mark.parametrize("binding,column", BINDINGS)
def test_every_use_leaves_the_bound_value_as_it_was(binding, column, tmp_path):
    for statements, expected in USES:
        text = DECLARATIONS + binding + "\n" + statements + CHECK
        model = qp.QARN("m")
        model.eval(text)
        model.write(str(tmp_path), "lp")
        rows = linear_rows((tmp_path / "m.lp").read_text())
        for row in expected + ["chk_1: v + z <= 99"]:
            name, linear = row.split(":", 1)
            assert name in rows, f"no linear row {name} in the model of\n{text}"
            assert rows[name] == parse_linear(linear, column), f"row {name} of\n{text}"
