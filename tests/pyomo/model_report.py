"""Runs generated Pyomo scripts and reports the model each one builds, for
comparison with QARN's own. Works with real Pyomo and with the stand-in in
this folder, whichever PYTHONPATH makes importable.

usage: model_report.py CASE_DIR...
Each CASE_DIR holds script.py and request.txt, whose lines are
  var|name|value   a variable (x@@[1, a] for x[1,"a"]) and its value at the point
  set|name         a set component whose members to report
The script runs whole, its own solve included, with its output kept in
CASE_DIR/output.txt. Then every variable is set to the point and
CASE_DIR/report.txt receives lines
  error|message               the script stopped, newlines written \\n
                              (nothing else follows)
  solve|condition|objective   the script's own solve ("solve|none" without one),
                              with the value of its active objective
  var|name|lower|upper|domain
  obj|value
  con|body - lower|upper - body
  set|name|key|members        key "" for a set without index; members
                              separated by blanks, components by commas
  noset|name
variables in declaration and index order, objectives in declaration order,
rows in creation order.
"""

import contextlib
import math
import sys

import pyomo.environ as pyo


def element_text(part):
    if isinstance(part, float) and part.is_integer():
        return str(int(part))
    return str(part)


def member_text(member):
    parts = member if isinstance(member, tuple) else (member,)
    return ",".join(element_text(p) for p in parts)


def variable_name(component, key):
    if key is None:
        return component.name
    parts = key if isinstance(key, tuple) else (key,)
    return component.name + "@@[" + ", ".join(element_text(p) for p in parts) + "]"


def number_text(x):
    return repr(float(x))


def distance(a, b):
    """a - b, infinite when either side has no bound."""
    if a is None or b is None:
        return math.inf
    return pyo.value(a) - pyo.value(b)


def run_script(case_dir):
    namespace = {"__name__": "__generated__"}
    with open(case_dir + "/script.py", encoding="utf-8") as script:
        code = compile(script.read(), case_dir + "/script.py", "exec")
    with open(case_dir + "/output.txt", "w", encoding="utf-8") as output:
        with contextlib.redirect_stdout(output):
            exec(code, namespace)
    return namespace


def solve_line(namespace, instance):
    solver = getattr(namespace.get("result"), "solver", None)
    if solver is None:
        return "solve|none"
    objectives = list(instance.component_objects(pyo.Objective, active=True))
    # A solve that found no point (unbounded, say) leaves the variables without values.
    value = pyo.value(objectives[0].expr, exception=False) if objectives else None
    if value is None:
        value = math.nan
    return f"solve|{solver.termination_condition}|{number_text(value)}"


def report(case_dir):
    try:
        namespace = run_script(case_dir)
    except SystemExit as stop:
        return ["error|" + str(stop).replace("\n", "\\n")]
    except Exception as error:  # noqa: BLE001  (any refusal is the finding)
        return ["error|" + f"{type(error).__name__}: {error}".replace("\n", "\\n")]
    instance = namespace.get("inst", namespace["model"])
    out = [solve_line(namespace, instance)]

    point, sets = {}, []
    with open(case_dir + "/request.txt", encoding="utf-8") as lines:
        for line in lines:
            kind, _, rest = line.rstrip("\n").partition("|")
            if kind == "var":
                name, _, text = rest.rpartition("|")
                point[name] = float(text)
            elif kind == "set":
                sets.append(rest)

    for component in instance.component_objects(pyo.Var):
        for key, data in component.items():
            name = variable_name(component, key)
            if name not in point:
                return [f"error|no value for variable {name}"]
            data.set_value(point[name], skip_validation=True)
            lower = -math.inf if data.lb is None else data.lb
            upper = math.inf if data.ub is None else data.ub
            out.append(f"var|{name}|{number_text(lower)}|{number_text(upper)}|{data.domain.name}")
    for objective in instance.component_objects(pyo.Objective):
        out.append(f"obj|{number_text(pyo.value(objective.expr))}")
    for constraint in instance.component_objects(pyo.Constraint):
        for row in constraint.values():
            body = pyo.value(row.body)
            out.append(f"con|{number_text(distance(body, row.lower))}|"
                       f"{number_text(distance(row.upper, body))}")
    for name in sets:
        component = getattr(instance, name, None)
        if component is None:
            out.append(f"noset|{name}")
        elif component.is_indexed():
            for key in component.keys():
                members = " ".join(member_text(m) for m in component[key])
                out.append(f"set|{name}|{member_text(key)}|{members}")
        else:
            out.append(f"set|{name}||{' '.join(member_text(m) for m in component)}")
    return out


def main(case_dirs):
    for case_dir in case_dirs:
        lines = report(case_dir)
        with open(case_dir + "/report.txt", "w", encoding="utf-8") as result:
            result.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
