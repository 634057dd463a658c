"""Runs a generated Pyomo script on the test stand-in for Pyomo, sets every
variable to the point a file gives, and reports the model at that point.

usage: meaning_check.py SCRIPT POINT OUT
POINT holds lines "name|value", the variables named as the modelling
language names them (x@@[1, a] for x[1,"a"]). OUT receives lines
  var|name|lower|upper|domain
  obj|value
  con|slack
variables in declaration and index order, constraints in creation order.
"""

import contextlib
import io
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pyomo.environ as pyo  # noqa: E402  (the stand-in, by the path above)


def component_text(part):
    if isinstance(part, float) and part.is_integer():
        return str(int(part))
    return str(part)


def variable_name(component, key):
    if key is None:
        return component.name
    parts = key if isinstance(key, tuple) else (key,)
    return component.name + "@@[" + ", ".join(component_text(p) for p in parts) + "]"


def number_text(x):
    if x is None:
        return "nan"
    return repr(float(x))


def main(script_path, point_path, out_path):
    namespace = {"__name__": "__generated__"}
    with open(script_path, encoding="utf-8") as script:
        code = compile(script.read(), script_path, "exec")
    with contextlib.redirect_stdout(io.StringIO()):
        exec(code, namespace)
    model = namespace["model"]
    if model._replaced:
        raise SystemExit("components replaced: " + ", ".join(model._replaced))

    point = {}
    with open(point_path, encoding="utf-8") as lines:
        for line in lines:
            name, _, text = line.rstrip("\n").rpartition("|")
            point[name] = float(text)

    out = []
    for component in model.component_objects(pyo.Var):
        for key, data in component.data.items():
            name = variable_name(component, key)
            if name not in point:
                raise SystemExit("no value for variable " + name)
            data.value = point[name]
            lower = -float("inf") if data.lb is None else data.lb
            upper = float("inf") if data.ub is None else data.ub
            out.append(f"var|{name}|{number_text(lower)}|{number_text(upper)}|{data.domain.name}")
    for objective in model.component_objects(pyo.Objective):
        out.append(f"obj|{number_text(objective())}")
    for constraint in model.component_objects(pyo.Constraint):
        for row in constraint.rows.values():
            out.append(f"con|{number_text(row.slack())}")
    with open(out_path, "w", encoding="utf-8") as result:
        result.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:4])
