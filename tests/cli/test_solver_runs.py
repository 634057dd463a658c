"""Solver runs of the qarn program: the solver folder a user names is
searched first."""
import os

import pytest

from qarn_terminal import base_environment

SETUP = 'option solver palvion;\noption solver_output "0";\n'
MODEL = "var x >= 0 <= {bound};\nmaximize o: x;\n"


def standin(name):
    return os.path.join(os.environ["QARN_STANDIN_DIR"], name)


def solution(bound):
    return f"Primal Solution:\nx = {bound:.9e}\n".encode()


@pytest.fixture
def decoy_on_path(workdir, home):
    """bin/palvionampl is the stand-in solver; a program of the same name in
    a folder at the head of PATH fails. Gives the environment for qarn."""
    (workdir / "bin").mkdir()
    os.symlink(standin("palvionampl"), workdir / "bin" / "palvionampl")
    decoy = workdir.parent / "decoy"
    decoy.mkdir()
    (decoy / "palvionampl").write_text("#!/bin/sh\necho decoy ran >&2\nexit 3\n")
    (decoy / "palvionampl").chmod(0o755)
    env = base_environment(home)
    env["PATH"] = f"{decoy}:{env['PATH']}"
    return env


@pytest.mark.parametrize("args, run, model", [
    # The loop's option command.
    (["-f", "run"], "option solver_path bin;\n" + SETUP + MODEL + "solve;\ndisplay;\n", ""),
    # The option statement of the model language, in a model file.
    (["-f", "run"], "model m.qrn;\n",
     'option solver_path "bin";\n' + SETUP + MODEL + "solve;\ndisplay;\n"),
    # The folder of the -s option, with a script and with a model.
    (["-s", "bin/palvion", "-f", "run"], SETUP + MODEL + "solve;\ndisplay;\n", ""),
    (["-s", "bin/palvion", "-m", "m.qrn"], "", SETUP + MODEL),
], ids=["loop-command", "option-statement", "s-option-script", "s-option-model"])
def test_the_solver_folder_named_is_searched_before_path(run_qarn, workdir, decoy_on_path,
                                                         args, run, model):
    (workdir / "run").write_text(run.format(bound=10))
    (workdir / "m.qrn").write_text(model.format(bound=10))
    result = run_qarn(args, env=decoy_on_path)
    assert (result.stderr, result.returncode) == (b"", 0)
    assert result.stdout.endswith(solution(10))
