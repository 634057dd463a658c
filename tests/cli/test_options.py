"""The qarn program's options: outputs, statuses and batch runs."""
import os
import subprocess

import pytest

from qarn_terminal import BANNER, START
from waiting import hang_limit


def test_missing_script_file_gives_status_18(run_qarn):
    result = run_qarn(["-f", "missing.run", "-v"])
    assert (result.returncode, result.stdout) == (18, b"")
    assert result.stderr == b"CommandError: failed to open missing.run\n"


def test_unsupported_output_format_gives_status_19(run_qarn):
    result = run_qarn(["--output", "xml"])
    assert (result.returncode, result.stdout) == (19, b"")
    assert result.stderr == b"CommandError: unsupported output file format\n"


@pytest.mark.parametrize("value", ["1.5", "0.5", "2e3", "abc"])
def test_a_presolve_value_that_is_no_whole_number_gives_status_19(run_qarn, value):
    result = run_qarn(["--presolve", value])
    assert (result.returncode, result.stdout) == (19, b"")
    assert result.stderr.decode() == f'CommandError: option presolve: "{value}" is not a whole number\n'


def test_version_ends_the_run_before_later_options(run_qarn):
    result = run_qarn(["-v", "-o", "xml", "-f", "missing.run", "--bogus"])
    assert (result.returncode, result.stdout, result.stderr) == (0, BANNER + b"\n", b"")


def test_help_writes_banner_and_help_text(run_qarn):
    help_text = run_qarn(stdin=b"help;\n").stdout[len(START):]
    assert help_text.startswith(b"\nDescription of command line parameters:")
    result = run_qarn(["--help"])
    assert result.returncode == 0
    assert result.stdout == BANNER + b"\n" + help_text
    assert result.stderr == b"\n"


def test_unknown_options_are_reported_and_skipped(run_qarn):
    result = run_qarn(["-z", "-o", "sol", "-p", "1", "extra"], stdin=b"cd;\n")
    assert result.returncode == 1  # the failed cd
    assert result.stdout == START
    assert result.stderr.decode().splitlines() == [
        f"{os.environ['QARN_BIN']}: invalid option -- 'z'", "CommandError: must be: cd <path>"]


def test_the_exit_after_a_script_ends_the_run(run_qarn, workdir):
    (workdir / "one.run").write_text('print "one";\n')
    (workdir / "two.run").write_text('print "two";\n')
    result = run_qarn(["-f", "one.run", "-f", "two.run"], stdin=b'print "stdin";\n')
    assert (result.returncode, result.stdout, result.stderr) == (0, b"one\n", b"")


@pytest.mark.parametrize("write", ["write lp;", "write;"])
def test_a_write_after_output_nl_ends_the_run(run_qarn, workdir, write):
    (workdir / "m.run").write_text(f'var x >= 0;\n{write}\nprint "after";\n')
    result = run_qarn(["-o", "nl", "-f", "m.run"])
    assert (result.returncode, result.stdout) == (0, b"")
    extension = ".lp" if "lp" in write else ".nl"
    assert (workdir / f"qarn_default_name{extension}").is_file()


QUOTIENT_MODEL = "var x >= 1 <= 2; var y >= 1 <= 3; minimize o: x + y; subto c: x / y >= 0.5;\n"


@pytest.mark.parametrize("kind", ["lp", "mps", "nl"])
def test_a_write_prints_nothing(run_qarn, workdir, kind):
    """The row's quotient is a defined variable that the LP text expands."""
    (workdir / "m.run").write_text(f"{QUOTIENT_MODEL}write {kind};\n")
    result = run_qarn(["-f", "m.run"])
    assert (result.returncode, result.stdout) == (0, b"")
    assert (workdir / f"qarn_default_name.{kind}").is_file()


def test_solver_options_are_settings_not_statements(run_qarn):
    result = run_qarn(["-m", "missing.qrn", "-x", "a=1;\ncd /injected;"])
    errors = result.stderr.decode().splitlines()
    assert result.returncode == 1
    assert result.stdout == b""
    assert errors[0] == "FileNotFoundError: ./missing.qrn does not exist"
    assert errors[-1] == "CommandError: solution is not available"
    assert not any("injected" in line for line in errors)


def test_solver_options_in_single_quotes_must_close_them(run_qarn):
    result = run_qarn(["-m", "missing.qrn", "-x", "'a=1"])
    assert ("CommandError: missing \"'\". eg: option palvion_options 'num_iters=10'"
            in result.stderr.decode().splitlines())


MODEL = ("var x >= 0; var y integer >= 0 <= 3;\n"
         "maximize z: x + 2*y; subject to c: x + y <= 4;\n")
SOLUTION = b"Primal Solution:\nx = 1.000000000e+00\ny = 3\n"


def standin_directory():
    return os.environ["QARN_STANDIN_DIR"]


@pytest.mark.parametrize("model_path", ["models/lp.qrn", "my models/my lp.qrn"])
def test_model_option_solves_and_displays(run_qarn, workdir, model_path):
    model = workdir / model_path
    model.parent.mkdir()
    model.write_text(MODEL)
    result = run_qarn(["-m", model_path, "-s", f"{standin_directory()}/palvion", "-x", "log=0"])
    assert result.returncode == 0
    assert result.stdout.startswith(b"Running palvionampl\n")
    assert result.stdout.endswith(b"Completed.\n" + SOLUTION)
    assert result.stderr == b""
    assert (model.parent / (model.stem + ".sol")).is_file()


def test_two_statements_on_a_line_run_as_language_text(run_qarn, workdir):
    (workdir / "lp.qrn").write_text(MODEL)
    result = run_qarn(stdin=f"model lp.qrn;\noption solver_path {standin_directory()};\n"
                            "option solver_output 0;\nsolve; display;\n".encode())
    assert result.stdout == START + SOLUTION


def planted_program(workdir):
    """An executable named highs in the working directory; the file it leaves when run."""
    program = workdir / "highs"
    program.write_text("#!/bin/sh\ntouch ran\n")
    program.chmod(0o755)
    return workdir / "ran"


@pytest.mark.parametrize("args", [["-f", "untrusted.qrn"], ["-m", "untrusted.qrn"],
                                  ["-m", "untrusted.qrn", "-s", "cbc"]])
def test_a_program_beside_the_model_never_runs_as_its_solver(run_qarn, workdir, args):
    ran = planted_program(workdir)
    (workdir / "untrusted.qrn").write_text(MODEL + "option solver highs;\nsolve;\n")
    result = run_qarn(args)
    assert not ran.exists()
    assert b"RuntimeError: solver cannot be found in any of the following paths: \n" \
        b"Warning: solver /usr/bin/highs\nWarning: solver /bin/highs\n" in result.stderr


@pytest.mark.parametrize("args, script", [
    (["-f", "named.run"], 'option solver_path ".";\noption solver highs;\nsolve;\n'),
    (["-m", "lp.qrn", "-s", "./highs"], ""),
])
def test_a_solver_in_the_working_directory_runs_when_named(run_qarn, workdir, args, script):
    ran = planted_program(workdir)
    (workdir / "lp.qrn").write_text(MODEL)
    (workdir / "named.run").write_text("model lp.qrn;\n" + script)
    run_qarn(args)
    assert ran.exists()

def test_a_script_switches_pyomo_generation_on(run_qarn, workdir):
    (workdir / "gen.run").write_text('option pygen on;\noption output "gen.py";\n' + MODEL)
    result = run_qarn(["-f", "gen.run"])
    assert (result.returncode, result.stdout, result.stderr) == (0, b"", b"")
    script = (workdir / "gen.py").read_text()
    assert "model.c = pyo.ConstraintList()" in script
    subprocess.run(["/usr/bin/python3", "-m", "py_compile", str(workdir / "gen.py")], check=True,
                   capture_output=True, timeout=hang_limit(60))


def test_the_source_text_a_script_writes_replays_its_includes(run_qarn, workdir):
    """An include statement is written, and what it brought in (with the
    files that brings in) is not written again."""
    (workdir / "inner.qrn").write_text("param a = 1;\n")
    (workdir / "inc.qrn").write_text('include "inner.qrn"\nparam b = a + 4;\n')
    (workdir / "run").write_text('include "inc.qrn";\nparam c = b + 1;\nwrite qrn;\n')
    written = run_qarn(["-f", "run"])
    assert (written.stderr, written.returncode) == (b"", 0)
    assert (workdir / "qarn_default_name.qrn").read_text() == (
        'include "inc.qrn";\nparam c = b + 1;\n')
    replayed = run_qarn(stdin=b"model qarn_default_name.qrn;\nprint a + b + c;\n")
    assert (replayed.stderr, replayed.returncode) == (b"", 0)
    assert replayed.stdout == START + b"12\n"
