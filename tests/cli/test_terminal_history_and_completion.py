"""History recall from the history file, and Tab completion."""
import os

import pytest

from qarn_terminal import CONTINUATION_PROMPT, PROMPT, base_environment, cd_error

UP, DOWN = b"\x1b[A", b"\x1b[B"
TAB = b"\t"


def redraw(text, column):
    return b"\r\x1b[0K" + PROMPT + text + b"\r\x1b[%dC" % column


def test_history_file_lines_are_recalled_without_control_characters(terminal, home):
    (home / ".qarn.history").write_bytes(
        b"cd /hist1\ncd /hist\x1bc2\x07\r\n\x1b]0;title\x07\n")
    session = terminal()
    session.wait_for_start()
    session.send(UP)
    session.expect(redraw(b"]0;title", 14))
    session.send(UP)
    session.expect(redraw(b"cd /histc2", 16))
    session.send(UP + UP)
    session.expect(redraw(b"cd /hist1", 15))
    session.send(DOWN)
    session.expect(redraw(b"cd /histc2", 16))
    session.enter_line(b";")
    # The line entered is now the newest entry.
    session.send(UP)
    session.expect(redraw(b"cd /histc2;", 17))
    session.send(DOWN + DOWN)
    session.expect(redraw(b"", 6))
    assert session.quit() == 0
    assert session.stderr() == cd_error(b"/histc2")


def test_without_home_no_history_is_read_from_the_working_directory(terminal, workdir, home):
    (workdir / ".qarn.history").write_bytes(b"cd /planted1\ncd /planted2\n")
    env = base_environment(home)
    del env["HOME"]
    session = terminal(env=env)
    session.wait_for_start()
    session.send(UP + UP + b"\x15" + b"cd /typed;\r")
    consumed = session.read_until(b"\n" + PROMPT)
    assert b"planted" not in consumed
    assert session.quit() == 0
    assert session.stderr() == cd_error(b"/typed")


def test_tab_cycles_through_candidates_and_enter_accepts_the_shown_one(terminal):
    session = terminal()
    session.wait_for_start()
    session.send(b"c")
    session.expect(redraw(b"c", 7))
    for shown, column in ((b"cd", 8), (b"clear", 11), (b"c", 7), (b"cd", 8)):
        session.send(TAB)
        session.expect(redraw(shown, column))
    # Only the return to the typed line rang the bell.
    session.send(b"\r")
    session.expect(b"\n" + CONTINUATION_PROMPT)
    session.send(b"/tab1;\r")
    session.read_until(b"\n" + PROMPT)
    assert session.quit() == 0
    assert session.stderr() == b"\a" + cd_error(b"/tab1")


def test_escape_ends_completion_with_the_typed_line_and_keeps_its_sequence(terminal):
    session = terminal()
    session.wait_for_start()
    session.send(b"c" + TAB)
    session.expect(redraw(b"c", 7) + redraw(b"cd", 8))
    # Right arrow: its Escape shows the typed line again, "[C" is read as the
    # rest of the arrow key, not inserted.
    session.send(b"\x1b[C")
    session.expect(redraw(b"c", 7))
    session.enter_line(b"d /esc;")
    assert session.quit() == 0
    assert session.stderr() == cd_error(b"/esc")


def test_tab_without_candidates_rings_the_bell(terminal):
    session = terminal()
    session.wait_for_start()
    session.send(b"x" + TAB + b"\x15")
    session.expect(redraw(b"x", 7) + redraw(b"", 6))
    assert session.quit() == 0
    assert session.stderr() == b"\a"


LARGEST_HISTORY_FILE = 65535 * 4096  # entries times the bytes of an edited line


@pytest.mark.parametrize("kind, reason", [
    ("endless_device", "not a regular file"),
    ("pipe_without_writer", "not a regular file"),
    ("larger_than_the_history", f"larger than {LARGEST_HISTORY_FILE} bytes"),
])
def test_a_history_file_that_cannot_be_read_sensibly_is_skipped(terminal, home, kind, reason):
    history = home / ".qarn.history"
    if kind == "endless_device":
        history.symlink_to("/dev/zero")
    elif kind == "pipe_without_writer":
        os.mkfifo(history)
    else:
        with open(history, "wb") as sparse:
            sparse.truncate(LARGEST_HISTORY_FILE + 1)
    session = terminal()
    session.wait_for_start()
    assert session.quit() == 0
    assert session.stderr() == f"Warning: history file {history} skipped: {reason}\n".encode()
