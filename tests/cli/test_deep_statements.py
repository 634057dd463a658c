"""Statements nested far deeper than the stack allows: each ends in an error
and the run goes on with the next statement; the run reports the failures in
its status."""
import pytest

TOO_DEEP = "RecursionError: expression nested too deeply to evaluate"


def nested(function, depth, inner):
    return "print " + f"{function}(" * depth + inner + ")" * depth + ";\n"


DEEP_SCRIPT = (nested("abs", 40000, "1") + nested("sin", 100000, "0")
               + nested("floor", 100000, "1") + 'print "after";\n')


@pytest.mark.parametrize("through", ["script", "stdin"])
def test_the_statement_after_a_deep_one_runs(run_qarn, workdir, through):
    if through == "script":
        (workdir / "deep.run").write_text(DEEP_SCRIPT)
        result = run_qarn(["-f", "deep.run"])
    else:
        result = run_qarn(stdin=DEEP_SCRIPT.encode())
    assert result.returncode == 1
    assert result.stdout.endswith(b"after\n")
    assert result.stderr.decode().splitlines().count(TOO_DEEP) == 3
