"""The module under a host locale whose case rules are not ASCII's: a Turkish
locale lower-cases a capital I to a dotless i, so names compared without
case must fold ASCII letters only; and it writes a decimal comma, which no
number the module reads or writes takes."""
import locale
import os
import shutil

import pytest

import qarnpy as qp

SOLVER_NAMES = [("IPOPT", "ipopt"), ("Ipopt", "ipopt"), ("BONMIN", "bonmin"),
                ("HIGHS", "highs"), ("LindoGlobal", "lindoglobal"), ("CBC", "cbc")]


@pytest.fixture(autouse=True)
def turkish():
    saved = locale.setlocale(locale.LC_ALL)
    try:
        locale.setlocale(locale.LC_ALL, "tr_TR.UTF-8")
    except locale.Error:
        pytest.skip("the locale tr_TR.UTF-8 is not installed (scripts/install-deps.sh adds it)")
    yield
    locale.setlocale(locale.LC_ALL, saved)


@pytest.mark.parametrize("given, program", SOLVER_NAMES)
def test_solver_names_with_capitals_choose_their_solver(workdir, given, program):
    model = qp.QARN()
    model.eval("var x >= 1; minimize cost: x;")
    model.setOption(qp.StrOption.SOLVER, given)
    model.setOption(qp.StrOption.SOLVER_PATH, str(workdir))
    # No solver in the folder: the error names the program the solve looks for.
    with pytest.raises(RuntimeError, match=f"solver {workdir}/{program}\n"):
        model.solve()


def test_a_name_in_capitals_solves_through_the_nl_solver(workdir):
    solvers = os.environ.get("QARN_PEER_NL_SOLVERS")
    if not solvers or not shutil.which("ipopt", path=solvers):
        pytest.skip("skipped: QARN_PEER_NL_SOLVERS holds no ipopt")
    model = qp.QARN("turkish")
    model.eval("var x >= 0 <= 4; minimize cost: (x - 1.5)^2;")
    model.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
    model.setOption(qp.StrOption.SOLVER, "IPOPT")
    model.setOption(qp.StrOption.SOLVER_PATH, solvers)
    model.solve()
    assert model.getVariable("x").value == pytest.approx(1.5, abs=1e-6)


def test_numbers_read_with_a_point(workdir, capfd):
    # The locale writes 2,5; model text, files and text parameters keep the point.
    (workdir / "plus.csv").write_text("k,v\na,+2.5\nb,1e-310\n")
    (workdir / "plus.txt").write_text("+2.5\n")
    qp.QARN().eval('param : K : v = read_csv("plus.csv", header=0); print v["a"]; print v["b"];\n'
                   'param p := read "plus.txt" as "n+"; print p;\n'
                   "param q := 1.5d3; print q;\n"
                   'R = random(shape = (1, 2), l = "2.5", u = "2.5"); print R;\n')
    assert capfd.readouterr().out == "2.5\n1e-310\n2.5\n1500\n[[2.50000, 2.50000]]\n"


def test_hexadecimal_floats_are_written_with_a_point(workdir, capfd):
    # The locale writes 0x1,8p+0 through printf's %a.
    qp.QARN().eval('print "{:a} {:A} {:.2a}" % 0.1, 1.5, -2.75;\n'
                   'print "{:a}" % 0.1 : "hex.txt";\n')
    assert capfd.readouterr().out == "0x1.999999999999ap-4 0X1.8P+0 -0x1.60p+1\n"
    assert (workdir / "hex.txt").read_text() == "0x1.999999999999ap-4\n"
