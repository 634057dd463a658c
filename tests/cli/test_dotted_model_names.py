"""Solves of a model file whose name holds more dots than its extension's
(plan.v2.qrn, a gzip model small.qrn.gz): the solve finds the files its own
write made on every route of the qarn program."""
import gzip
import os

import pytest

MODEL = "var x >= 0 <= 3;\nmaximize o: x;\n"


def write_model(workdir, name):
    path = workdir / name
    if name.endswith(".gz"):
        with gzip.open(path, "wt") as out:
            out.write(MODEL)
    else:
        path.write_text(MODEL)


def loop_script(name):
    return (f"option solver_path {os.environ['QARN_STANDIN_DIR']};\noption solver palvion;\n"
            f"option solver_output 0;\nmodel {name};\nsolve;\nprint o.val;\n")


@pytest.mark.parametrize("name, stem", [("plan.v2.qrn", "plan.v2"), ("small.qrn.gz", "small.qrn")])
@pytest.mark.parametrize("route", ["model", "script", "stdin"])
def test_a_model_named_with_several_dots_solves(run_qarn, workdir, route, name, stem):
    write_model(workdir, name)
    if route == "model":
        result = run_qarn(["-m", name, "-s", os.path.join(os.environ["QARN_STANDIN_DIR"], "palvion")])
        assert result.stdout.endswith(b"Primal Solution:\nx = 3.000000000e+00\n")
    else:
        if route == "script":
            (workdir / "run").write_text(loop_script(name))
            result = run_qarn(["-f", "run"])
        else:
            result = run_qarn(stdin=loop_script(name).encode())
        # o.val read back: the last line, after the banner of piped input.
        assert result.stdout.splitlines()[-1] == b"3"
    assert (result.stderr, result.returncode) == (b"", 0)
    assert (workdir / f"{stem}.nl").is_file() and (workdir / f"{stem}.sol").is_file()
