"""A statement that a Ctrl-C stops while its text is still being read (the
rows of a data table in a script, the table a read_csv reads from piped
input) is reported at the statement, as other errors are, and leaves
nothing of itself: a script ends there with status 130, piped input goes on
with its next statement. The signal comes once qarn has worked half of what
the statement takes."""
import os
import signal
import subprocess

from large_inputs import write_big_csv
from process_state import cpu_seconds, worked_for
from qarn_terminal import START, base_environment, qarn_binary
from stop_reports import stop_reports
from waiting import communicate, wait_until

# A sanitized qarn runs some fifty times slower: the tables take a fiftieth
# of their rows there.
SCALE = 50 if os.environ.get("QARN_SANITIZE") == "1" else 1
# Written by the statements before and after the one stopped.
READY = b'a = 5;\nprint "ready" : "ready.txt";\n'
DONE = b'print "done" : "done.txt";\n'


class Run:
    """qarn with `args`, `text` piped in (the pipe left open)."""

    def __init__(self, workdir, home, args, text):
        self.workdir = workdir
        for name in ("ready.txt", "done.txt"):
            if (workdir / name).exists():
                (workdir / name).unlink()
        self.process = subprocess.Popen([qarn_binary(), *args], cwd=workdir,
                                        env=base_environment(home), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.process.stdin.write(text)
        self.process.stdin.flush()

    def work_at(self, name):
        """The processor time qarn has used once it has written the file `name`."""
        word = name.split(".")[0].encode() + b"\n"
        path = self.workdir / name
        wait_until(lambda: path.exists() and path.read_bytes() == word,
                   f"the run did not write {name}")
        return cpu_seconds(self.process.pid)

    def finish(self, rest=b""):
        out, err = communicate(self.process, rest)
        return self.process.returncode, out, err


def interrupted_halfway(workdir, home, args, text, rest=b""):
    """Status, output and errors of a run of `text` (READY, the statement,
    DONE), from a script or piped in, stopped by SIGINT once it has worked
    half of what the statement takes; `rest` is piped in after the signal.
    The statement is timed piped in: qarn then waits once it is done, where
    a script would end, and a sanitized run's end takes long."""
    run = Run(workdir, home, [], text)
    start = run.work_at("ready.txt")
    whole = run.work_at("done.txt") - start
    run.finish()
    run = Run(workdir, home, args, b"" if args else text)
    run.work_at("ready.txt")
    wait_until(worked_for(whole / 2, run.process.pid), "the statement did not run")
    run.process.send_signal(signal.SIGINT)
    return run.finish(rest)


def test_a_scripts_data_table_stopped_while_read_is_reported_at_it(workdir, home):
    rows = "".join(f"{i} {i}.5\n" for i in range(1, 1500000 // SCALE + 1))
    (workdir / "script.run").write_bytes(READY + ("param : I : p :=\n" + rows + ";\n").encode()
                                         + DONE)
    status, out, err = interrupted_halfway(workdir, home, ["-f", "script.run"],
                                           (workdir / "script.run").read_bytes())
    assert (status, out) == (130, b"")
    assert stop_reports(err) == [("script.run", 3, 1, "param : I : p :=")]
    assert err.count(b"\n") == 4


def test_a_piped_read_csv_stopped_while_read_is_reported_at_it_and_leaves_nothing(
        workdir, home):
    write_big_csv(workdir / "big.csv", max(250000 // SCALE // 10000, 1) * 10000)
    statement = b'param : I : p = read_csv("big.csv");\n'
    status, out, err = interrupted_halfway(workdir, home, [], READY + statement + DONE,
                                           b"print a;\nprint card(I);\n")
    assert status == 1
    assert out == START + b"5\n"
    assert stop_reports(err) == [("<stdin>", 3, 1, statement.decode().rstrip("\n"))]
