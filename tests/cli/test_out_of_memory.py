"""The qarn program under a limit on its address space (as `ulimit -v`):
running out of memory is a MemoryError that names what was being built, the
session goes on, and releasing the model at reset and at exit works."""
import os
import resource
import subprocess

import pytest

from qarn_terminal import base_environment, qarn_binary
from waiting import hang_limit

ADDRESS_SPACE = 600000 * 1024  # ulimit -v 600000

pytestmark = pytest.mark.skipif(
    os.environ.get("QARN_SANITIZE") == "1",
    reason="the sanitizer reserves address space beyond any limit")


def run_limited(workdir, home, args=(), stdin=b"", address_space=ADDRESS_SPACE):
    def limit_address_space():
        resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))

    return subprocess.run(
        [qarn_binary(), *args], input=stdin, capture_output=True, cwd=workdir,
        env=base_environment(home), timeout=hang_limit(120), preexec_fn=limit_address_space)


def last_error(result):
    return result.stderr.decode().splitlines()[-1]


def test_reset_and_exit_release_the_model_that_filled_memory(workdir, home):
    result = run_limited(
        workdir, home, stdin=b"var x{1..10^8} >= 0;\nprint 42;\nreset;\n"
        b"var y{1..3} >= 0;\nprint card({1..3});\nexit;\n")
    assert result.returncode == 1, result.stderr.decode()  # the statement that failed
    assert result.stdout.decode().splitlines()[-2:] == ["42", "3"]
    assert "terminate" not in result.stderr.decode()


@pytest.mark.parametrize("statement, message", [
    ("var x{1..10^8} >= 0;", "out of memory building variable x"),
    ("param p{i in 1..10^8} := i;", "out of memory building parameter p"),
    ('print "a" * 10^9;', "out of memory building a string of 1000000000 characters"),
])
def test_running_out_of_memory_names_what_was_being_built(workdir, home, statement, message):
    (workdir / "big.qrn").write_text(f"{statement}\nprint 7;\n")
    result = run_limited(workdir, home, ["-f", "big.qrn"])
    assert result.returncode == 1, result.stderr.decode()  # the statement that failed
    assert result.stdout.decode() == "7\n"
    assert last_error(result) == "MemoryError: " + message


# Where the statement runs out depends on the limit: at these, the memory it
# took was once kept from the write.
@pytest.mark.parametrize("kib", [700000, 1200000])
def test_the_memory_of_a_statement_that_ran_out_of_it_serves_what_comes_next(workdir, home, kib):
    """Rows until the address space runs out: the statement is taken back, and
    what it took serves the write of the model that follows."""
    result = run_limited(
        workdir, home, stdin=b"var x >= 0; var y >= 0;\nsubto d{i in 1..1000}: x + y >= i;\n"
        b"subto c{i in 1..10^8}: x + y >= i;\nwrite lp;\nprint 42;\n", address_space=kib * 1024)
    assert result.returncode == 1, result.stderr.decode()  # the statement that failed
    assert last_error(result) == "MemoryError: out of memory building constraint c"
    assert result.stdout.decode().splitlines()[-1] == "42"
    written = (workdir / "qarn_default_name.lp").read_text()
    assert written.count("\n d_") == 1000 and "\n c_" not in written
