"""The write command where the file system refuses the new file (the file size
limit of the qarn process): the earlier file keeps its bytes, nothing is left
beside it, and the error names the file and the reason."""
import resource
import signal
import subprocess

import pytest

from qarn_terminal import base_environment, qarn_binary
from waiting import hang_limit

MODEL = b"var x >= 0;\nvar y >= 0;\nminimize cost: x + 2 * y;\nsubto c: x + y >= 1;\n"
EARLIER = b"#" * 7640


def limit_file_size():
    """As `ulimit -f` in a shell: the limit, and SIGXFSZ at its default action."""
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (64, 64))


@pytest.mark.parametrize("word", ["nl", "mps", "lp"])
def test_a_refused_write_keeps_the_earlier_file(workdir, home, word):
    target = workdir / f"qarn_default_name.{word}"
    target.write_bytes(EARLIER)
    result = subprocess.run(
        [qarn_binary()], input=MODEL + f"write {word};\nprint 7;\n".encode(),
        capture_output=True, cwd=workdir, env=base_environment(home), timeout=hang_limit(60),
        preexec_fn=limit_file_size)
    assert result.returncode == 1  # the failed write
    assert result.stdout.decode().splitlines()[-1] == "7"
    assert result.stderr.decode().splitlines() == [
        f"IOWriteError: File write error: ./{target.name}: File too large"]
    assert target.read_bytes() == EARLIER
    assert [path.name for path in workdir.iterdir()] == [target.name]
