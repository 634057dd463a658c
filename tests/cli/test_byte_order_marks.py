"""A UTF-8 byte order mark, as Windows editors and spreadsheet exports write
it, is passed over at the start of every file QARN reads as text: scripts,
piped input, model files, included files, data files and CSV files."""
import os

import pytest

BOM = b"\xef\xbb\xbf"


def write_data_files(workdir):
    (workdir / "inc.qrn").write_bytes(BOM + b"param b = 5;\n")
    (workdir / "d.csv").write_bytes(BOM + b"a,1\nb,2\n")
    (workdir / "d.dat").write_bytes(BOM + b"a 3\nb 4\n")


SCRIPT = BOM + (b'include "inc.qrn";\nprint b;\n'
                b'param : I : v = read_csv("d.csv");\nprint v["a"];\n'
                b'param w[{"a","b"}] := read "d.dat" as "<1s> 2n";\nprint w["a"];\n')


@pytest.mark.parametrize("through", ["script", "stdin"])
def test_scripts_and_the_files_they_read(run_qarn, workdir, through):
    write_data_files(workdir)
    if through == "script":
        (workdir / "s.run").write_bytes(SCRIPT)
        result = run_qarn(["-f", "s.run"])
    else:
        result = run_qarn(stdin=SCRIPT)
    assert result.stdout.split(b"instructions.\n", 1)[-1] == b"5\n1\n3\n"  # after a banner
    assert (result.returncode, result.stderr) == (0, b"")


def test_a_model_file_and_its_include_line(run_qarn, workdir):
    write_data_files(workdir)
    (workdir / "m.qrn").write_bytes(
        BOM + b'include "inc.qrn";\nvar x >= 0;\nminimize z: x;\nsubto c: x >= b;\n')
    result = run_qarn(["-m", "m.qrn", "-s", os.environ["QARN_STANDIN_DIR"] + "/palvion"])
    assert (result.returncode, result.stderr) == (0, b"")
    assert result.stdout.endswith(b"x = 5.000000000e+00\n")
