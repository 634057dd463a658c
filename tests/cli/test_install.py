"""The installed qarn program finds its library without a library path."""
import os
import subprocess

from qarn_terminal import BANNER
from waiting import hang_limit


def test_installed_program_prints_the_banner(tmp_path):
    build = os.environ["QARN_BUILD_DIR"]
    subprocess.run(["cmake", "--install", build, "--prefix", str(tmp_path)], check=True,
                   capture_output=True, timeout=hang_limit(120))
    program = tmp_path / "bin" / "qarn"
    env = {key: value for key, value in os.environ.items() if key != "LD_LIBRARY_PATH"}
    result = subprocess.run([str(program), "-v"], capture_output=True, env=env, cwd=tmp_path,
                            timeout=hang_limit(60))
    assert (result.returncode, result.stdout, result.stderr) == (0, BANNER + b"\n", b"")
