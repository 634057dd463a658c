"""Input that cannot be read and output that does not arrive fail the run:
standard input that is a folder, a Pyomo script lost on a full standard
error, a model file behind a folder that cannot be looked into."""
import os
import subprocess

import pytest

from qarn_terminal import base_environment, qarn_binary
from waiting import hang_limit


def test_standard_input_that_cannot_be_read_fails_the_run(workdir, home):
    folder = os.open(workdir, os.O_RDONLY)
    try:
        result = subprocess.run([qarn_binary()], stdin=folder, capture_output=True, cwd=workdir,
                                env=base_environment(home), timeout=hang_limit(60))
    finally:
        os.close(folder)
    assert result.stderr == b"IOReadError: Is a directory: standard input line 1\n"
    assert result.returncode == 1


def test_a_pyomo_script_lost_on_standard_error_fails_the_run(workdir, home):
    with open("/dev/full", "wb") as full:
        result = subprocess.run(
            [qarn_binary()], input=b'option pygen "on";\nvar x >= 0;\nprint 1;\n',
            stdout=subprocess.PIPE, stderr=full, cwd=workdir, env=base_environment(home),
            timeout=hang_limit(60))
    assert result.stdout.endswith(b"\n1\n")
    assert result.returncode == 1


@pytest.fixture(params=["loop", "no-search"])
def unreachable_model(request, workdir):
    """A model file behind a loop of symbolic links, or inside a folder that
    may not be searched; the reason the system gives."""
    if request.param == "loop":
        os.symlink("loop", workdir / "loop")
        yield "loop/m.qrn", "Too many levels of symbolic links"
        return
    if os.geteuid() == 0:
        pytest.skip("root may search every folder")
    (workdir / "locked").mkdir()
    (workdir / "locked" / "m.qrn").write_text('print "m";\n')
    (workdir / "locked").chmod(0)
    yield "locked/m.qrn", "Permission denied"
    (workdir / "locked").chmod(0o755)


def test_a_model_file_that_cannot_be_reached_is_a_located_read_error(run_qarn, workdir,
                                                                     unreachable_model):
    path, reason = unreachable_model
    (workdir / "s.run").write_text(f'print 1;\nmodel {path};\nprint 2;\n')
    result = run_qarn(["-f", "s.run"])
    statement = f"model {path}"
    assert result.stderr.decode().splitlines() == [
        '*** File "s.run", line 2, column 1', f"***   {statement}",
        "      " + "^" * len(statement), f"IOReadError: {reason}: ./{path}"]
    assert result.stdout == b"1\n2\n"
    assert result.returncode == 1
