"""The loop reading statements from piped standard input: what each prints
on standard error, line by line."""
import os
import select
import signal
import subprocess
import time

import pytest

from process_state import worked_for
from qarn_terminal import START, base_environment, qarn_binary
from waiting import hang_limit, wait_until

MISSING_QUOTE = "CommandError: missing \"'\". eg: option palvion_options 'num_iters=10'"
CD_USAGE = "CommandError: must be: cd <path>"

CASES = {
    "cd_without_path": ("cd;", [CD_USAGE]),
    "cd_changes_directory_quietly": ("cd /;\ncd tmp;", []),
    "cd_to_a_missing_directory": ("cd /nowhere1;", ["CommandError: cannot change working "
                                                     "directory to '/nowhere1"]),
    "option_without_value": ("option solver;", ["CommandError: must be: option <arg1> <arg2>. "
                                                "args cant be empty"]),
    "unknown_option": ("option foo bar;", ["CommandError: invalid command 'foo"]),
    "option_name_not_ending_in_options": ("option cbc_opts 'x';",
                                          ["CommandError: invalid command 'cbc_opts"]),
    "solver_options_without_quotes": ("option cbc_options log=1;", [MISSING_QUOTE]),
    "solver_options_with_one_quote": ("option cbc_options ';", [MISSING_QUOTE]),
    "solver_options_in_quotes": ("option cbc_options 'log=1';\noption cbc_options '';", []),
    "options_of_an_unknown_solver": ("option nosuch_options 'x';",
                                     ["CommandError: solver nosuch is not supported"]),
    "unknown_solver": ("option solver nosuch;", ["ValueError: unsupported solver nosuch"]),
    "empty_filepath": ('option filepath "";', ["CommandError: filepath is empty"]),
    "empty_local_path": ('option local_path "";', ["CommandError: local_path is empty"]),
    "solver_path_not_a_directory": ("option solver_path /nowhere2;",
                                    ["CommandError: solver_path must be an existing directory"]),
    "display_before_a_solve": ("display;", ["CommandError: solution is not available"]),
    "display_with_two_names": ("display a b;", ["CommandError: must be: display [symbol]"]),
    "model_without_file": ("model;", ["CommandError: must specify a model file"]),
    "reset_of_an_unknown_part": ("reset foo;\nclear model foo;",
                                 ["CommandError: must be: clean/reset [model|options]"] * 2),
    "semicolons_alone": (";;\n;", []),
    # The first token is "display;": the whole line is language text.
    "two_statements_on_one_line": ("display; display;",
                                   ["RuntimeError: solution is not available"]),
    "tab_after_the_semicolon_ends": ("cd /nowhere3;\t\ncd;", ["CommandError: cannot change "
                                                              "working directory to '/nowhere3",
                                                              CD_USAGE]),
    "blanks_after_the_semicolon_end": ("cd /nowhere4;   ", ["CommandError: cannot change "
                                                           "working directory to '/nowhere4"]),
    "statement_over_two_lines": ("cd\n/nowhere5;", ["CommandError: cannot change working "
                                                   "directory to '/nowhere5"]),
    "semicolon_inside_an_open_bracket": ("cd (;\n);", [CD_USAGE]),
    "bracket_inside_double_quotes": ('print "a(";\ncd;', [CD_USAGE]),
    "comment_lines": ("# a comment;\ncd; # cd;", [CD_USAGE]),
    "hash_in_single_quotes_is_text": ("option cbc_options 'x#y';\ncd /nowhere6;",
                                      ["CommandError: cannot change working directory to "
                                       "'/nowhere6"]),
    "exit_ends_the_loop": ("exit;\ncd;", []),
    # Integer option values follow model text: a quoted value is its text.
    "quoted_whole_numbers": ("option presolve \"0\";\noption debug_level '0';\n"
                             "option solver_output \"1\";", []),
    "option_values_that_are_no_whole_numbers": (
        "option presolve abc;\noption solver_output \"\";\noption debug_level '1;",
        ['option presolve: "abc" is not a whole number',
         'option solver_output: "" is not a whole number',
         "option debug_level: \"'1\" is not a whole number"]),
    "option_values_with_fractions": (
        "option presolve 1.5;\noption presolve 0.5;\noption presolve \"2e3\";\n"
        "option debug_level 2.5;\noption solver_output '1.0';",
        ['option presolve: "1.5" is not a whole number',
         'option presolve: "0.5" is not a whole number',
         'option presolve: "2e3" is not a whole number',
         'option debug_level: "2.5" is not a whole number',
         'option solver_output: "1.0" is not a whole number']),
    "option_value_out_of_range": ("option presolve -99999999999;",
                                  ['option presolve: "-99999999999" is not a whole number '
                                   "from -2147483648 to 2147483647"]),
    "pyomo_generation_options": ("option pygen on;\noption output 'cout';", []),
}


@pytest.mark.parametrize("statements, errors", CASES.values(), ids=CASES.keys())
def test_statement_errors(run_qarn, statements, errors):
    result = run_qarn(stdin=statements.encode() + b"\n")
    assert result.returncode == (1 if errors else 0)
    assert result.stderr.decode().splitlines() == errors
    assert result.stdout.startswith(START)


def test_print_version_and_help_write_to_standard_output_in_order(run_qarn):
    result = run_qarn(stdin=b'print "a(";\nversion;\nhelp;\n')
    assert result.returncode == 0
    banner = START.split(b"\n")[0]
    assert result.stdout.startswith(START + b"a(\n" + banner + b"\n\nDescription of command line")


def test_model_paths_keep_the_sub_directory_and_clearing(run_qarn, workdir):
    sub = workdir / "sub"
    sub.mkdir()
    (sub / "a.qrn").write_text('print "A";\n')
    (sub / "b.qrn").write_text('print "B";\n')
    result = run_qarn(stdin=b"model sub/a.qrn;\nmodel b.qrn;\n")
    assert result.stdout == START + b"A\nB\n"
    assert result.stderr == b""

    # clear model keeps the file path; reset options drops it.
    result = run_qarn(stdin=b"option filepath sub;\nclear model;\nmodel a.qrn;\n"
                            b"reset options;\nmodel b.qrn;\n")
    assert result.stdout == START + b"A\n"
    assert result.stderr == (b'*** File "<stdin>", line 5, column 1\n***   model b.qrn\n'
                             b"      ^^^^^^^^^^^\nFileNotFoundError: b.qrn does not exist\n")


def test_piped_lines_are_read_as_from_a_file_wherever_they_are_cut(run_qarn, workdir):
    """Lines of every length and line end, a byte order mark first, and one
    error at the end: piped in pieces that cut lines, line ends and the
    reader's buffer anywhere, they run as the same text given with -f."""
    ends = [b"\n", b"\r\n", b"\r"]
    lines = [b"\xef\xbb\xbfset K := 0..2999;", b"param v[K] :="]
    for k in range(3000):
        # Runs of entries up to several thousand bytes long on one line.
        lines.append(b"%d: %d.5%s" % (k, k % 7, b"," if k < 2999 else b";"))
        if k % 500 == 0:
            lines[-1] = lines[-1] + b" " * (4090 + k % 13)
    lines += [b"print sum {k in K} v[k];", b"print 1/0;", b'print "after";']
    text = b"".join(line + ends[i % 3] for i, line in enumerate(lines))
    (workdir / "lines.qrn").write_bytes(text)
    from_file = run_qarn(["-f", "lines.qrn"])

    process = subprocess.Popen([qarn_binary()], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd=workdir,
                               env=base_environment(workdir.parent / "home"))
    for start in range(0, len(text), 1021):
        process.stdin.write(text[start:start + 1021])
        process.stdin.flush()
    out, err = process.communicate(timeout=hang_limit(60))
    assert out == START + from_file.stdout
    assert from_file.stdout == b"10494\nafter\n"
    assert err == from_file.stderr.replace(b'"lines.qrn"', b'"<stdin>"')
    assert b"ZeroDivisionError" in err


@pytest.mark.parametrize("line_end", [b"\n", b"\r\n", b"\r"])
def test_a_piped_statement_runs_once_its_line_ends_while_the_pipe_stays_open(workdir, line_end):
    """The reader takes what the pipe holds and waits for nothing more: not
    for a full buffer, nor for a line feed after a carriage return."""
    process = subprocess.Popen([qarn_binary()], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd=workdir,
                               env=base_environment(workdir.parent / "home"))
    try:
        process.stdin.write(b"print 1/0;" + line_end)
        process.stdin.flush()
        error = b""
        deadline = time.monotonic() + hang_limit(10)
        while b"ZeroDivisionError" not in error and time.monotonic() < deadline:
            if select.select([process.stderr], [], [], 0.1)[0]:
                error += os.read(process.stderr.fileno(), 4096)
        assert b"ZeroDivisionError" in error
    finally:
        process.kill()
        process.communicate()


def read_bytes(pipe, count):
    """The next `count` bytes of an unbuffered read from the pipe, fewer at its end."""
    data = b""
    while len(data) < count:
        chunk = os.read(pipe.fileno(), count - len(data))
        if not chunk:
            break
        data += chunk
    return data


def test_a_ctrl_c_during_a_long_shaped_declaration_leaves_both_names_free(workdir, home):
    """The declaration would make three million variables, half a second of
    processor time here; a Ctrl-C a twentieth of a second into it stops it,
    and both names can be declared. The count of its work starts once qarn
    waits for its first statement: a Ctrl-C at that prompt would end qarn."""
    process = subprocess.Popen([qarn_binary()], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd=workdir, env=base_environment(home))
    try:
        assert read_bytes(process.stdout, len(START)) == START
        process.stdin.write(b"var a(3000000), b;\n")
        process.stdin.flush()
        wait_until(worked_for(0.05, process.pid), "the declaration did not run")
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(b'var b >= 1;\nvar a;\nprint "free";\n',
                                       timeout=hang_limit(60))
    finally:
        if process.poll() is None:
            process.kill()
            process.communicate()
    assert err.decode().splitlines()[-1:] == ["InterruptedError: statement interrupted"]
    assert out == b"free\n"
