"""A Python host started with standard input and error closed: the files the
library opens (output files, the solver's files, the folder lock) never take
the closed streams' descriptors, so a warning meant for standard error stays
out of the user's file."""
import os
import subprocess
import sys
import textwrap

from conftest import env_path
from waiting import hang_limit

# The host opens no file of its own: one would take descriptor 0 itself.
HOST = textwrap.dedent("""
    import os
    import sys
    import qarnpy as qp

    def closed(fd):
        try:
            os.fstat(fd)
        except OSError:
            return True
        return False

    m = qp.QARN("plan")
    m.setOption(qp.StrOption.SOLVER_PATH, sys.argv[1])
    m.eval('print "tofile" : "o.txt"; print "appended" >> "a.txt";')
    m.eval("var x >= 1; minimize z: x;")
    m.solve()  # warns that no solver is set
    m.eval('print x : "o.txt";')
    print("standard input and error closed:", closed(0) and closed(2))
""")


def test_a_warning_stays_out_of_the_users_file(workdir):
    (workdir / "a.txt").write_text("first\n")
    result = subprocess.run(
        ["/bin/sh", "-c", 'exec "$0" -c "$1" "$2" <&- 2>&-', sys.executable, HOST,
         env_path("QARN_STANDIN_DIR")],
        stdout=subprocess.PIPE, cwd=workdir, timeout=hang_limit(120))
    assert result.returncode == 0
    assert (workdir / "o.txt").read_text() == "tofile\n1\n"
    assert (workdir / "a.txt").read_text() == "first\nappended\n"
    assert result.stdout.decode().endswith("standard input and error closed: True\n")
