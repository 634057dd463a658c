"""A statement that fails or that Ctrl-C stops leaves nothing of itself in
the model qarn writes: after it and its corrected twin, the LP, MPS and NL
files are those of a run where only the twin ran."""
import subprocess
import time

import pytest

from process_state import worked_for
from qarn_terminal import PROMPT, base_environment, qarn_binary
from waiting import hang_limit, wait_until

STOP_TIMEOUT = hang_limit(10)
SETUP = (b"param p{i in 1..5} := if i == 3 then 0 else 1 end;\n"
         b"var y >= 0 <= 100; var z >= 0 <= 100; minimize o: y + z;\n")
WRITES = b"write lp;\nwrite mps;\nwrite nl;\n"
# Statements that fail at their third member, each with its corrected twin.
FAILING = {
    "rows": (b"subto e{i in 1..5}: y + z <= 50 / p[i];", b"subto e{i in 1..5}: y + z <= 40 + i;"),
    "bounds": (b"subto d{i in 1..5}: y >= 10 / p[i];", b"subto d{i in 1..5}: y >= i;"),
    "variables": (b"var x{i in 1..5} >= 1 / p[i];", b"var x{i in 1..5} >= i;"),
    "scalar parameter": (b"param s := sum {i in 1..5} 1 / p[i];", b"param s := 5;"),
}


def run_script(home, folder, script):
    """Runs `script` with qarn -f in `folder`; the files it wrote there."""
    folder.mkdir()
    (folder / "script.run").write_bytes(script)
    subprocess.run([qarn_binary(), "-f", "script.run"], capture_output=True, cwd=folder,
                   env=base_environment(home), timeout=hang_limit(60), check=False)
    return {path.name: path.read_bytes() for path in folder.iterdir()
            if path.suffix in (".lp", ".mps", ".nl")}


@pytest.mark.parametrize("case", FAILING)
def test_a_statement_of_a_script_that_fails_leaves_nothing(workdir, home, case):
    failing, twin = FAILING[case]
    use = b"subto c: y >= s;\n" if b"param s" in twin else b""
    failed = run_script(home, workdir / "failed", SETUP + failing + b"\n" + twin + b"\n" + use + WRITES)
    expected = run_script(home, workdir / "twin", SETUP + twin + b"\n" + use + WRITES)
    assert sorted(failed) == ["qarn_default_name.lp", "qarn_default_name.mps",
                              "qarn_default_name.nl"]
    assert failed == expected


def test_ctrl_c_leaves_nothing_of_the_statement(terminal, workdir, home):
    session = terminal()
    session.wait_for_start()
    for line in SETUP.splitlines():
        session.enter_line(line)
    session.send(b'print "started"; subto c{i in 1..100000000}: y + z >= i;\r')
    session.read_until(b"\nstarted\n")
    wait_until(worked_for(0.5, session.process.pid), "the statement did not work")
    sent = time.monotonic()
    session.send(b"\x03")
    session.read_until(b"^C" + PROMPT)
    assert time.monotonic() - sent < STOP_TIMEOUT
    (workdir / "stopped").mkdir()
    for line in [b"cd stopped;", b"subto c: y + z >= 2;", *WRITES.splitlines()]:
        session.enter_line(line)
    assert session.quit() == 0
    assert b"InterruptedError: statement interrupted" in session.stderr()
    stopped = {path.name: path.read_bytes() for path in (workdir / "stopped").iterdir()}
    assert stopped == run_script(home, workdir / "twin", SETUP + b"subto c: y + z >= 2;\n" + WRITES)
