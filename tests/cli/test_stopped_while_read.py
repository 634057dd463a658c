"""A statement that a Ctrl-C stops while its text is still being read (the
rows of a data table in a script, the table a read_csv reads from piped
input) is reported at the statement, as other errors are, and leaves
nothing of itself: a script ends there with status 130, piped input goes on
with its next statement. The signal comes once qarn has worked half of what
the whole run takes."""
import os
import signal
import subprocess

from large_inputs import write_big_csv
from process_state import worked_for
from qarn_terminal import START, base_environment, qarn_binary
from stop_reports import stop_reports
from waiting import hang_limit, wait_until

# A sanitized qarn runs some fifty times slower: the tables take a fiftieth
# of their rows there.
SCALE = 50 if os.environ.get("QARN_SANITIZE") == "1" else 1


def started(workdir, home, args):
    return subprocess.Popen([qarn_binary(), *args], cwd=workdir, env=base_environment(home),
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def run_work(workdir, home, args, text):
    """The processor time of a whole run of qarn with `args` reading `text`."""
    process = started(workdir, home, args)
    process.stdin.write(text)
    process.stdin.close()
    process.stdout.read()
    process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    assert status == 0
    process.returncode = 0
    return usage.ru_utime + usage.ru_stime


def interrupted_halfway(workdir, home, args, text, rest=b""):
    """Status, output and errors of a run stopped by SIGINT once it has
    worked half of a whole run; `rest` is piped in after the signal."""
    whole = run_work(workdir, home, args, text + rest)
    process = started(workdir, home, args)
    try:
        process.stdin.write(text)
        process.stdin.flush()
        wait_until(worked_for(whole / 2, process.pid), "the run did not work")
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(rest, timeout=hang_limit(60))
    finally:
        if process.poll() is None:
            process.kill()
            process.communicate()
    return process.returncode, out, err


def test_a_scripts_data_table_stopped_while_read_is_reported_at_it(workdir, home):
    rows = "".join(f"{i} {i}.5\n" for i in range(1, 1500000 // SCALE + 1))
    (workdir / "script.run").write_text(
        "a = 5;\nparam : I : p :=\n" + rows + ';\nprint "after";\n')
    status, out, err = interrupted_halfway(workdir, home, ["-f", "script.run"], b"")
    assert (status, out) == (130, b"")
    assert stop_reports(err) == [("script.run", 2, 1, "param : I : p :=")]
    assert err.count(b"\n") == 4


def test_a_piped_read_csv_stopped_while_read_is_reported_at_it_and_leaves_nothing(
        workdir, home):
    write_big_csv(workdir / "big.csv", 250000 // SCALE // 10000 * 10000 or 10000)
    statement = b'param : I : p = read_csv("big.csv");\n'
    status, out, err = interrupted_halfway(workdir, home, [], b"a = 5;\n" + statement,
                                           b"print a;\nprint card(I);\n")
    assert status == 1
    assert out == START + b"5\n"
    assert stop_reports(err) == [("<stdin>", 2, 1, statement.decode().rstrip("\n"))]
