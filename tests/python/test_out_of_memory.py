"""A model that ran out of memory, in a Python process under a limit on its
address space: the error reaches Python, the model stays usable, and `del`,
a new model and the interpreter's exit all release memory cleanly."""
import subprocess
import sys
import textwrap

from waiting import hang_limit

SCRIPT = textwrap.dedent("""
    import resource
    limit = 600000 * 1024  # ulimit -v 600000
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    import qarnpy as qp

    m = qp.QARN()
    try:
        m.eval("var x{1..10^8} >= 0;")
    except RuntimeError as error:
        print(str(error).splitlines()[-1])
    m.eval("print 42;")
    del m
    again = qp.QARN()
    again.eval("var y{1..3} >= 0; print card({1..3});")
    try:
        again.eval('print "a" * 10^9;')
    except RuntimeError as error:
        print(str(error).splitlines()[-1])
""")


def test_a_model_that_ran_out_of_memory_is_released_cleanly(tmp_path):
    result = subprocess.run([sys.executable, "-c", SCRIPT], capture_output=True, cwd=tmp_path,
                            timeout=hang_limit(120))
    assert result.returncode == 0, result.stderr.decode()
    assert result.stdout.decode().splitlines() == [
        "MemoryError: out of memory building variable x", "42", "3",
        "MemoryError: out of memory building a string of 1000000000 characters"]
