"""A run started with standard streams closed: the files it opens never take
their places, so no report meant for standard error lands in a user's file,
and output to a closed stream still fails as it did."""
import subprocess

import pytest

from qarn_terminal import base_environment, qarn_binary
from waiting import hang_limit

SCRIPT = 'print "tofile" : "o.txt";\nprint 1/0;\nprint "more" : "o.txt";\n'

# How the shell starts qarn ("$0" is the program), closing streams, and what
# the file then holds: a model file ends at its first failed statement.
ROUTES = {
    "piped_without_stderr": ('"$0" < t.run 2>&- > /dev/null', "tofile\nmore\n"),
    "model_without_stderr": ('"$0" -m t.run 2>&- > /dev/null', "tofile\n"),
    "script_without_stdout_and_stderr": ('"$0" -f t.run >&- 2>&-', "tofile\nmore\n"),
    "script_without_stdin_and_stderr": ('"$0" -f t.run <&- 2>&- > /dev/null', "tofile\nmore\n"),
}


def run_in_shell(workdir, home, command):
    return subprocess.run(["/bin/sh", "-c", "exec " + command, qarn_binary()],
                          capture_output=True, cwd=workdir, env=base_environment(home),
                          timeout=hang_limit(60))


@pytest.mark.parametrize("command, written", ROUTES.values(), ids=ROUTES.keys())
def test_reports_meant_for_a_closed_stream_stay_out_of_the_users_file(workdir, home, command,
                                                                      written):
    (workdir / "t.run").write_text(SCRIPT)
    result = run_in_shell(workdir, home, command)
    assert result.returncode == 1
    assert (workdir / "o.txt").read_text() == written


def test_output_to_a_closed_standard_output_still_fails(workdir, home):
    (workdir / "t.run").write_text("print 1;\n")
    result = run_in_shell(workdir, home, '"$0" -f t.run >&-')
    assert result.returncode == 1
    assert result.stderr == (b"IOWriteError: File write error: standard output: "
                             b"Bad file descriptor\n")
