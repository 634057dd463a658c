"""Solver runs of the qarn program: the solver folder a user names is
searched first, a folder on PATH that cannot be looked into is passed over,
runs that share a folder each read their own solution, a Ctrl-C stops the
wait for the folder and for the solution, and a folder in the way of the
model or solution file is refused."""
import fcntl
import os
import signal
import subprocess
import time

import pytest

from open_files import holds_open
from process_state import process_state
from qarn_terminal import base_environment, qarn_binary
from stop_reports import stop_reports
from waiting import hang_limit, wait_until

SETUP = 'option solver palvion;\noption solver_output "0";\n'
MODEL = "var x >= 0 <= {bound};\nmaximize o: x;\n"


def standin(name):
    return os.path.join(os.environ["QARN_STANDIN_DIR"], name)


def solution(bound):
    return f"Primal Solution:\nx = {bound:.9e}\n".encode()


@pytest.fixture
def decoy_on_path(workdir, home):
    """bin/palvionampl is the stand-in solver; a program of the same name in
    a folder at the head of PATH fails. Gives the environment for qarn."""
    (workdir / "bin").mkdir()
    os.symlink(standin("palvionampl"), workdir / "bin" / "palvionampl")
    decoy = workdir.parent / "decoy"
    decoy.mkdir()
    (decoy / "palvionampl").write_text("#!/bin/sh\necho decoy ran >&2\nexit 3\n")
    (decoy / "palvionampl").chmod(0o755)
    env = base_environment(home)
    env["PATH"] = f"{decoy}:{env['PATH']}"
    return env


@pytest.mark.parametrize("args, run, model", [
    # The loop's option command.
    (["-f", "run"], "option solver_path bin;\n" + SETUP + MODEL + "solve;\ndisplay;\n", ""),
    # The option statement of the model language, in a model file.
    (["-f", "run"], "model m.qrn;\n",
     'option solver_path "bin";\n' + SETUP + MODEL + "solve;\ndisplay;\n"),
    # The folder of the -s option, with a script and with a model.
    (["-s", "bin/palvion", "-f", "run"], SETUP + MODEL + "solve;\ndisplay;\n", ""),
    (["-s", "bin/palvion", "-m", "m.qrn"], "", SETUP + MODEL),
], ids=["loop-command", "option-statement", "s-option-script", "s-option-model"])
def test_the_solver_folder_named_is_searched_before_path(run_qarn, workdir, decoy_on_path,
                                                         args, run, model):
    (workdir / "run").write_text(run.format(bound=10))
    (workdir / "m.qrn").write_text(model.format(bound=10))
    result = run_qarn(args, env=decoy_on_path)
    assert (result.stderr, result.returncode) == (b"", 0)
    assert result.stdout.endswith(solution(10))


@pytest.mark.parametrize("folder, beside", [("m.nl", "m.sol"), ("m.sol", "m.nl")],
                         ids=["model-file", "solution-file"])
def test_a_solve_refuses_an_empty_folder_named_like_its_file(run_qarn, workdir, folder, beside):
    """The solve fails as a write into the folder does, before it removes
    anything: the folder and the last run's other file stay."""
    (workdir / "m.qrn").write_text(SETUP + MODEL.format(bound=10))
    (workdir / folder).mkdir()
    (workdir / beside).write_text("last run\n")
    result = run_qarn(["-m", "m.qrn", "-s", standin("palvion")])
    assert result.returncode == 1
    assert result.stderr.decode().splitlines()[0] == (
        f"IOWriteError: open file error: ./{folder}: Is a directory")
    assert (workdir / folder).is_dir()
    assert (workdir / beside).read_text() == "last run\n"


def start_run(workdir, env, script):
    return subprocess.Popen([qarn_binary(), "-f", script], cwd=workdir, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


@pytest.mark.parametrize("included", [False, True], ids=["loop-solve", "statement-solve"])
def test_runs_in_one_folder_each_read_their_own_solution(workdir, home, included):
    """The first run's solver waits before it reads its model until the
    second run, started meanwhile to solve a model of the same name in the
    same folder, waits for the folder. The solve is the loop's command, or the
    model language's statement in an included file."""
    started = workdir / "first-started"
    go = workdir.parent / "go"
    wait = (f'option solver_options "wait_for={go}";\n' if included
            else f"option palvion_options 'wait_for={go}';\n")
    for name, bound in (("first", 10), ("second", 20)):
        text = (f'option solver_path "{os.environ["QARN_STANDIN_DIR"]}";\n' + SETUP
                + (wait if name == "first" else "") + MODEL.format(bound=bound) + "solve;\ndisplay;\n")
        if included:
            (workdir / f"{name}.qrn").write_text(text)
            text = f'include "{name}.qrn";\n'
        (workdir / f"{name}.run").write_text(text)
    env = base_environment(home)
    env["PALVIONAMPL_ARGV_FILE"] = str(started)
    runs = [start_run(workdir, env, "first.run")]
    try:
        wait_until(lambda: started.exists() or runs[0].poll() is not None,
                   "the first solver did not start")
        del env["PALVIONAMPL_ARGV_FILE"]
        runs.append(start_run(workdir, env, "second.run"))
        wait_until(lambda: waits_with_open(runs[1], workdir) or runs[1].poll() is not None,
                   "the second run did not come to the folder")
    finally:
        go.touch()
    for run, bound in zip(runs, (10, 20)):
        out, err = run.communicate(timeout=hang_limit(60))
        assert (err, run.returncode) == (b"", 0)
        assert out == solution(bound)


def waits_with_open(run, path):
    """The run holds `path` open and sleeps: it waits for what it reads, or,
    for the folder, which it opens only to lock it, for the lock another holds."""
    return holds_open(run.pid, path) and process_state(run.pid) == "S"


def test_a_run_waiting_for_its_folder_stops_on_ctrl_c(workdir, home):
    """While another holder has the folder, a solve waits without touching
    the model files; a Ctrl-C ends the wait."""
    (workdir / "run").write_text(f'option solver_path "{os.environ["QARN_STANDIN_DIR"]}";\n'
                                 + SETUP + MODEL.format(bound=10) + "solve;\n")
    folder = os.open(workdir, os.O_RDONLY)
    try:
        fcntl.flock(folder, fcntl.LOCK_EX)
        waiting = start_run(workdir, base_environment(home), "run")
        wait_until(lambda: waits_with_open(waiting, workdir) or waiting.poll() is not None,
                   "the run did not come to the folder")
        assert waiting.poll() is None
        assert not (workdir / "qarn_default_name.nl").exists()
        waiting.send_signal(signal.SIGINT)
        out, err = waiting.communicate(timeout=hang_limit(10))
    finally:
        os.close(folder)
    script = (workdir / "run").read_text().splitlines()
    assert out == b""
    assert stop_reports(err) == [("run", len(script), 1, "solve")]
    assert waiting.returncode != 0


@pytest.fixture(params=["loop", "no-search"])
def unreachable_folder(request, workdir):
    """A folder behind a loop of symbolic links, or inside one that may not
    be searched; the reason the system gives."""
    outside = workdir.parent
    if request.param == "loop":
        os.symlink("loop", outside / "loop")
        yield outside / "loop" / "bin", "Too many levels of symbolic links"
        return
    if os.geteuid() == 0:
        pytest.skip("root may search every folder")
    (outside / "locked" / "bin").mkdir(parents=True)
    (outside / "locked").chmod(0)
    yield outside / "locked" / "bin", "Permission denied"
    (outside / "locked").chmod(0o755)


@pytest.mark.parametrize("args", [["-f", "run"], ["-m", "m.qrn", "-s", "palvion"]],
                         ids=["script", "model"])
def test_a_path_folder_that_cannot_be_looked_into_is_skipped(run_qarn, workdir, home,
                                                             unreachable_folder, args):
    """The solver is in a later PATH folder. (The folders before it hold cbc,
    which the stand-in solver runs.)"""
    (workdir / "m.qrn").write_text(SETUP + MODEL.format(bound=10))
    (workdir / "run").write_text(SETUP + MODEL.format(bound=10) + "solve;\ndisplay;\n")
    folder, reason = unreachable_folder
    env = base_environment(home)
    env["PATH"] = f"{env['PATH']}:{folder}:{os.environ['QARN_STANDIN_DIR']}"
    result = run_qarn(args, env=env)
    # A model run sets the solver folders twice, and warns each time.
    assert set(result.stderr.decode().splitlines()) == {
        f"Warning: path {folder} cannot be searched: {reason}"}
    assert result.returncode == 0
    assert result.stdout.endswith(solution(10))


def test_ctrl_c_stops_waiting_for_a_solution_in_a_named_pipe(workdir, home):
    """The solver leaves a named pipe that nobody writes in place of its solution."""
    (workdir / "bin").mkdir()
    (workdir / "bin" / "highs").write_text('#!/bin/sh\nmkfifo "${1%.nl}.sol"\n')
    (workdir / "bin" / "highs").chmod(0o755)
    (workdir / "run").write_text("option solver_path bin;\noption solver highs;\n"
                                 "option solver_output 0;\n" + MODEL.format(bound=10)
                                 + "solve;\nprint 7;\n")
    solution = workdir / "qarn_default_name.sol"
    reading = start_run(workdir, base_environment(home), "run")
    try:
        wait_until(lambda: waits_with_open(reading, solution) or reading.poll() is not None,
                   "the run did not wait for the solution")
        reading.send_signal(signal.SIGINT)
        sent = time.monotonic()
        out, err = reading.communicate(timeout=hang_limit(30))
    finally:
        reading.kill()
    assert time.monotonic() - sent < hang_limit(3)
    assert out == b""
    assert stop_reports(err) == [("run", 6, 1, "solve")]
    assert reading.returncode == 130
