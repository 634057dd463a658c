"""Where the loop's errors point: the script file and its line for -f runs,
lines counted from the start of the session for piped and typed input; and
a statement still unfinished when the input ends, which is reported."""
import pytest

from qarn_terminal import CONTINUATION_PROMPT

# An error on line 6, inside a statement that begins on line 5; the blank
# and comment lines before it count.
SCRIPT = ("print 1;\n"
          "\n"
          "# a comment line\n"
          "param a := 2;\n"
          "print a +\n"
          "   2 * ;\n"
          "print 3; print 4 +;\n")
HEADER_OF_SECOND_ERROR = ['*** File "{}", line 7, column 19', "***   print 3; print 4 +;"]


def error_headers(stderr):
    """The two first lines of every located error."""
    lines = stderr.decode().splitlines()
    return [lines[i:i + 2] for i, line in enumerate(lines) if line.startswith("*** File")]


def test_errors_of_a_script_name_its_file_line_and_column(run_qarn, workdir):
    (workdir / "model.run").write_text(SCRIPT)
    result = run_qarn(["-f", "model.run"])
    assert (result.returncode, result.stdout) == (1, b"1\n3\n")
    assert error_headers(result.stderr) == [
        ['*** File "model.run", line 6, column 8', "***      2 * ;"],
        [HEADER_OF_SECOND_ERROR[0].format("model.run"), HEADER_OF_SECOND_ERROR[1]]]


def test_piped_statements_count_the_lines_of_the_session(run_qarn):
    result = run_qarn(stdin=SCRIPT.encode())
    assert error_headers(result.stderr) == [
        ['*** File "<stdin>", line 6, column 8', "***      2 * ;"],
        [HEADER_OF_SECOND_ERROR[0].format("<stdin>"), HEADER_OF_SECOND_ERROR[1]]]


def test_files_read_by_the_model_command_keep_their_names(run_qarn, workdir):
    (workdir / "m.qrn").write_text("param a := 1;\nprint a + ;\n")
    result = run_qarn(stdin=b"\n\nmodel m.qrn;\n")
    assert error_headers(result.stderr) == [['*** File "./m.qrn", line 2, column 11',
                                             "***   print a + ;"]]


def test_the_end_of_the_first_script_ends_the_run(run_qarn, workdir):
    # The bracket left open in the first file is reported at its end; the
    # second file, which would close it, is not read.
    (workdir / "one.run").write_text('print (1 +\n')
    (workdir / "two.run").write_text('1);\nprint 1 +;\n')
    result = run_qarn(["-f", "one.run", "-f", "two.run"])
    assert (result.returncode, result.stdout) == (1, b"")
    assert error_headers(result.stderr) == [['*** File "one.run", line 1, column 11',
                                             '***   print (1 +']]


@pytest.mark.parametrize("script, output, header", [
    # A string ends with its line at the latest: only its own statement fails.
    ('print 1;\nprint 2;\nprint "abc;\nprint 3;\n', b"1\n2\n3\n",
     ['*** File "s.run", line 3, column 7', '***   print "abc;']),
    ('print 1;\nset S := {1,\n2;\n', b"1\n", ['*** File "s.run", line 3, column 2', "***   2;"]),
], ids=["open_quote", "open_bracket"])
def test_a_script_ending_inside_a_statement_reports_it(run_qarn, workdir, script, output, header):
    (workdir / "s.run").write_text(script)
    result = run_qarn(["-f", "s.run"])
    # Errors in a script are printed and the run goes on; its status tells of them.
    assert (result.returncode, result.stdout) == (1, output)
    assert error_headers(result.stderr) == [header]


@pytest.mark.parametrize("through", ["script", "stdin"])
def test_a_lone_carriage_return_ends_a_line(run_qarn, workdir, through):
    text = b"print 1;\rprint 1/0;\rprint 3;\r"
    if through == "script":
        (workdir / "s.run").write_bytes(text)
        result, name = run_qarn(["-f", "s.run"]), "s.run"
    else:
        result, name = run_qarn(stdin=text), "<stdin>"
    assert result.stdout.split(b"instructions.\n", 1)[-1] == b"1\n3\n"  # after a banner
    assert error_headers(result.stderr) == [[f'*** File "{name}", line 2, column 1',
                                             "***   print 1/0;"]]


@pytest.mark.parametrize("through, name", [
    (["-f", "s.run"], "s.run"), ([], "<stdin>"), (["-f", "include.run"], "s.qrn"),
    (["-f", "model.run"], "./s.qrn")], ids=["script", "stdin", "include", "model_command"])
@pytest.mark.parametrize("line_ends", [
    (b"\r", b"\r", b"\n"), (b"\r",) * 3, (b"\r\n",) * 3, (b"\n", b"\r\n", b"\r")],
    ids=["cr_cr_lf", "cr", "crlf", "lf_crlf_cr"])
@pytest.mark.parametrize("failing", [1, 2])
def test_an_error_shows_the_line_it_names_whatever_the_line_ends(run_qarn, workdir, through,
                                                                name, line_ends, failing):
    statements = [b'print "A";', b'print "B";', b'print "C";']
    statements[failing - 1] = b"print 1/0;"
    text = b"".join(statement + end for statement, end in zip(statements, line_ends))
    for file in ("s.run", "s.qrn"):
        (workdir / file).write_bytes(text)
    (workdir / "include.run").write_text('include "s.qrn";\n')
    (workdir / "model.run").write_text("model s.qrn;\n")
    result = run_qarn(through, stdin=text if not through else b"")
    # Split at line feeds only: the excerpt must hold no other line.
    report = result.stderr.decode().split("\n")
    start = report.index(f'*** File "{name}", line {failing}, column 1')
    assert report[start + 1:start + 4] == [
        "***   print 1/0;", " " * 6 + "^" * 10, "ZeroDivisionError: Error: Division by zero"]


@pytest.mark.parametrize("stdin, header", [
    (b"print 1;\nprint 1 +", ['*** File "<stdin>", line 2, column 10', "***   print 1 +"]),
    (b"print (1 +\n\n2", ['*** File "<stdin>", line 3, column 2', "***   2"]),
    (b"cd\n", ['*** File "<stdin>", line 1, column 3', "***   cd"]),
], ids=["no_semicolon", "open_bracket", "command_word"])
def test_piped_input_ending_inside_a_statement_reports_it(run_qarn, stdin, header):
    result = run_qarn(stdin=stdin)
    assert result.returncode == 1
    assert error_headers(result.stderr) == [header]
    assert result.stderr.decode().splitlines()[-1] == "SyntaxError: unexpected `end of file`"


def located_errors(stderr):
    """Where (without the file name), the excerpt and the message of every
    located error."""
    lines = stderr.decode().splitlines()
    return [(line.split(", ", 1)[1], lines[i + 1], lines[i + 3])
            for i, line in enumerate(lines) if line.startswith("*** File")]


END_OF_FILE = "SyntaxError: unexpected `end of file`"

# Statements still open where the input ends, each after a statement that
# runs; the error they end with, or None for one that runs.
OPEN_AT_THE_END = {
    "data_section": ("param : I : a b =\nx 1 2\n", END_OF_FILE),
    "data_section_without_a_final_newline": ("param : I : a b =\nx 1 2", END_OF_FILE),
    "brace": ("for {i in 1..2} {\n  print i;\n", END_OF_FILE),
    "bracket": ("print (1 +\n", END_OF_FILE),
    "string": ('print "abc\n', 'SyntaxError: invalid character "'),
    "embedded_code": ("@python\nx = 1\n", END_OF_FILE + ", expected `EMBED_CODE_BLOCK`"),
    "no_semicolon": ('print "two"\n', END_OF_FILE),
    "if_waiting_for_else": ('if 1 == 1 { print "x"; }\n', None),
}


@pytest.mark.parametrize("text, message", OPEN_AT_THE_END.values(), ids=OPEN_AT_THE_END.keys())
def test_a_statement_open_at_the_end_of_the_input_ends_alike_on_every_route(
        run_qarn, workdir, text, message):
    # The command line's own ending is never read as part of the script.
    (workdir / "c.qrn").write_text('print "before";\n' + text)
    (workdir / "include.run").write_text('include "c.qrn";\n')
    runs = {"script": run_qarn(["-f", "c.qrn"]),
            "stdin": run_qarn(stdin=(workdir / "c.qrn").read_bytes()),
            "include": run_qarn(["-f", "include.run"]),
            "model": run_qarn(["-m", "c.qrn"])}
    for route, result in runs.items():
        printed = result.stdout.split(b"instructions.\n", 1)[-1]  # after a banner
        assert printed == (b"before\n" if message else b"before\nx\n"), route
        assert [error[2] for error in located_errors(result.stderr)] == (
            [message] if message else []), route
        if route != "model":  # which goes on to solve
            assert result.returncode == (1 if message else 0), route
    # A script and piped input are gathered alike and end alike.
    assert located_errors(runs["script"].stderr) == located_errors(runs["stdin"].stderr)


def test_a_nul_byte_in_a_statement_shows_in_its_whole_report(run_qarn):
    result = run_qarn(stdin=b'x = "a\0b" + 1;\nprint 5;\n')
    assert result.stdout.endswith(b"\n5\n")
    assert result.stderr.decode().splitlines()[-4:] == [
        '*** File "<stdin>", line 1, column 1', '***   x = "a\\x00b" + 1;', " " * 6 + "^" * 16,
        "TypeError: unsupported operand type(s) for +: 'number' and 'string'"]


def test_ctrl_d_inside_a_statement_reports_it(terminal):
    session = terminal()
    session.wait_for_start()
    session.enter_line(b"print 1;")
    session.send(b"print 1 +\r")
    session.read_until(b"\n" + CONTINUATION_PROMPT)
    session.send(b"\x04")
    assert session.wait() == 0
    assert error_headers(session.stderr()) == [['*** File "<stdin>", line 2, column 10',
                                                "***   print 1 +"]]


def test_blank_lines_at_the_end_of_the_input_report_nothing(run_qarn, terminal):
    assert run_qarn(stdin=b"print 1;\n   \n\t\n").stderr == b""
    session = terminal()
    session.wait_for_start()
    session.send(b"  \r")
    session.read_until(b"\n" + CONTINUATION_PROMPT)
    assert session.quit() == 0
    assert session.stderr() == b""
