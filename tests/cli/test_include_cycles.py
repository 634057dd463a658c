"""An include that reaches a file still open, the -f script among them, is a
cycle: it is caught before anything runs twice, the error names the file
reached again at the include line that closes the cycle, and the script goes
on with its next statement."""
import pytest


@pytest.mark.parametrize("files, output, closing", [
    ({"main.run": 'param p := 1;\ninclude "b.qrn";\nprint "main-after";\n',
      "b.qrn": 'include "main.run";\n'},
     "main-after\n", ('b.qrn', 1, 'include "main.run";', "main.run")),
    ({"main.run": 'print "x";\ninclude "y.qrn";\nprint "x-after";\n',
      "y.qrn": 'include "z.qrn";\n',
      "z.qrn": 'print "z";\ninclude "main.run";\n'},
     "x\nz\nx-after\n", ('z.qrn', 2, 'include "main.run";', "main.run")),
], ids=["through_one_file", "through_two_files"])
def test_an_include_cycle_through_the_script_runs_nothing_twice(run_qarn, workdir, files,
                                                                 output, closing):
    for name, text in files.items():
        (workdir / name).write_text(text)
    result = run_qarn(["-f", "main.run"])
    file, line, text, reached = closing
    assert result.stderr.decode().splitlines() == [
        f'*** File "{file}", line {line}, column 1', f"***   {text}", "      " + "^" * len(text),
        f"RecursionError: include cycle: {reached} includes itself"]
    assert result.stdout.decode() == output
    assert result.returncode == 1


def test_a_model_file_counts_as_open_while_its_statements_run(run_qarn, workdir):
    # The include statement (not an include line: it does not begin its line)
    # runs while m.qrn is read; b.qrn's include line reaches m.qrn again.
    (workdir / "m.qrn").write_text('print "m";\n include "b.qrn";\nprint "m-after";\n')
    (workdir / "b.qrn").write_text('include "m.qrn";\n')
    result = run_qarn(stdin=b'model m.qrn;\nprint "next";\n')
    assert result.stdout.split(b"instructions.\n", 1)[1] == b"m\nnext\n"
    assert "RecursionError: include cycle: m.qrn includes itself" in result.stderr.decode()
