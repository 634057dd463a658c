"""Where a statement ends, in scripts, piped input and at a terminal alike: at
a ';' followed only by blanks, tabs or a carriage return, and after a line
that closes a block, unless the next line goes on with it (an `else`).
Strings and comments are read as the language reads them. An error drops
only its own statement."""
import pytest

from qarn_terminal import CONTINUATION_PROMPT, PROMPT

DIVISION_BY_ZERO = "ZeroDivisionError: Error: Division by zero"

CASES = {
    "a_loop_line_ends_its_statement": (
        'forall {k in 1..2} { print 1/(k-2); }\nprint "A";\nprint "C";\n',
        "-1\nA\nC\n", [DIVISION_BY_ZERO]),
    "windows_line_ends": (
        "print 1;\r\nprint 1/0;\r\nprint 2;\r\nreset;\r\nprint 3;\r\nexit;\r\nprint 4;\r\n",
        "1\n2\n3\n", [DIVISION_BY_ZERO]),
    "a_tab_after_the_semicolon": ("reset;\t\nprint 1;\t \r\nprint 2;\n", "1\n2\n", []),
    "a_loop_over_several_lines": (
        'forall {k in 1..2} {\n  print k;\n}\nprint "done";\n', "1\n2\ndone\n", []),
    "else_on_the_next_line": (
        'if 1 == 2 {\n  print "then";\n}\nelse {\n  print "else";\n}\nprint "after";\n',
        "else\nafter\n", []),
    "elif_and_else_after_blank_and_comment_lines": (
        "if 1 == 2 { print 1; }\n\n# the other cases\nelif 1 == 1 { print 2; }\n"
        "else { print 3; }\nprint 4;\n", "2\n4\n", []),
    "else_after_a_branch_ended_by_a_semicolon": (
        'if 1 == 1 print "yes";\nelse print "no";\nprint "after";\n', "yes\nafter\n", []),
    "an_if_after_another_statement_waits_for_its_else": (
        'x = 1; if x == 2 then {\n  print "then";\n}\nelse {\n  print "else";\n}\n'
        'print "after";\n', "else\nafter\n", []),
    "an_if_in_a_loop_body_of_one_line_waits_for_its_else": (
        'for i in {1..2} do if i == 1 then { print "one"; }\nelse { print "two"; }\n'
        'print "after";\n', "one\ntwo\nafter\n", []),
    "an_if_without_else_before_another_statement": (
        'if 1 == 1 { print "x"; }\nprint "y";\n', "x\ny\n", []),
    "an_if_that_ends_the_input": ('print 0;\nif 1 == 1 { print "last"; }', "0\nlast\n", []),
    # Braces without statements are a set or an index: the statement goes on.
    "an_index_at_the_end_of_a_line": (
        "param s := sum {i in 1..3}\n  i;\nprint s;\n", "6\n", []),
    "quotes_and_braces_inside_strings": (
        "param p = 1;\nprint 'a\"b';\nprint '{';\nprint \"it's {\";\nreset;\nparam p = 2;\n"
        "print p;\nprint \"end\";\n", "a\"b\n{\nit's {\n2\nend\n", []),
    "transpose_quotes_are_no_strings": (
        "var x;\nL = [x];\nprint (L')';\nprint \"B\";\nprint ([1])'; # it's\nprint 'C';\n",
        "[[x]]\nB\n[[1]]\nC\n", []),
    "a_brace_in_a_comment_inside_a_block": (
        'forall {k in 1..2} {\n  # { a note\n  print k;\n}\nprint 1/0;\nprint "B";\n',
        "1\n2\nB\n", [DIVISION_BY_ZERO]),
    "mixed_line_ends": ("print 1/0;\rprint 1;\r\nprint 2;\n\rprint 3;\r\r\n", "1\n2\n3\n",
                        [DIVISION_BY_ZERO]),
    "a_failing_if_drops_only_itself": (
        'if 1 == 1 { print 1/0; }\nelse { print "no"; }\nprint "next";\n', "next\n",
        [DIVISION_BY_ZERO]),
}


def kinds(stderr):
    """The error lines, without the located headers."""
    return [line for line in stderr.decode().splitlines() if not line.startswith("***")
            and line.strip(" ^")]


@pytest.mark.parametrize("text, output, errors", CASES.values(), ids=CASES.keys())
@pytest.mark.parametrize("through", ["script", "stdin"])
def test_statements_end_where_their_text_ends(run_qarn, workdir, through, text, output, errors):
    if through == "script":
        (workdir / "s.run").write_bytes(text.encode())
        result = run_qarn(["-f", "s.run"])
        printed = result.stdout
    else:
        result = run_qarn(stdin=text.encode())
        printed = result.stdout.split(b"instructions.\n", 1)[1]
    assert printed.decode() == output
    assert kinds(result.stderr) == errors


def enter_continued_line(session, keys):
    """Types `keys` and Enter, then waits for the continuation prompt."""
    session.send(keys + b"\r")
    return session.read_until(b"\n" + CONTINUATION_PROMPT)


def test_a_terminal_runs_a_complete_line_at_once(terminal):
    session = terminal()
    session.wait_for_start()
    for line, output in [(b"forall {k in 1..2} { print k; }", b"1\n2\n"),
                         (b"print '{'; # {", b"{\n"),
                         (b"print 'a\"b';", b'a"b\n'),
                         (b"print ([1])'; # it's", b"[[1]]\n")]:
        shown = session.enter_line(line)
        assert CONTINUATION_PROMPT not in shown
        assert shown.endswith(output + PROMPT)
    for line in [b"forall {k in 1..2} {", b"  # { a note", b"  print k;"]:
        enter_continued_line(session, line)
    assert session.enter_line(b"}").endswith(b"1\n2\n" + PROMPT)
    assert session.quit() == 0
    assert session.stderr() == b""


@pytest.mark.parametrize("lines, last, output", [
    ([b"if p == 1 then {", b'  print "one";', b"}", b"elif p == 2 then {", b'  print "two";',
      b"}", b"else {", b'  print "many";', b"}"], b"", b"two\n"),
    ([b'if p == 3 then print "C";', b'else print "D";'], b"", b"D\n"),
    ([b'if p == 2 { print "x"; }'], b'print "y";', b"x\ny\n"),
    ([b'if p == 2 { print "x"; }', b"# a comment line"], b"", b"x\n"),
    ([b"x = 1; if p == 1 then {", b'  print "one";', b"}", b"  # the other case",
      b"else {", b'  print "two";', b"}"], b"", b"two\n"),
    ([b'for i in {1..2} do if i == 1 then { print "one"; }', b'else { print "two"; }'], b"",
     b"one\ntwo\n"),
], ids=["elif_and_else_blocks", "else_after_a_semicolon", "a_next_statement",
        "a_comment_line_keeps_it_waiting", "an_if_after_another_statement",
        "an_if_in_a_loop_body"])
def test_an_if_at_a_terminal_waits_for_its_else(terminal, lines, last, output):
    session = terminal()
    session.wait_for_start()
    session.enter_line(b"param p = 2;")
    shown = b"".join(enter_continued_line(session, line) for line in lines)
    shown += session.enter_line(last)
    assert shown.endswith(output + PROMPT)
    assert session.quit() == 0
    assert session.stderr() == b""
