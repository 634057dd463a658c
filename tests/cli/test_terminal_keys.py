"""Editing keys on a terminal: each group edits a `cd` line whose error
message shows the line the editor returned."""
import pytest

from qarn_terminal import PROMPT, cd_error

CTRL = {letter: bytes([ord(letter) - ord("A") + 1]) for letter in "ABDEFHKLTUW"}
BACKSPACE = b"\x7f"
LEFT, RIGHT = b"\x1b[D", b"\x1b[C"
DELETE = b"\x1b[3~"
E_ACUTE = "e\u0301".encode()  # e and a combining acute accent

KEY_GROUPS = {
    "ctrl_a_e": (b"d /ab" + CTRL["A"] + b"c" + CTRL["E"] + b"c", b"/abc"),
    "ctrl_b_f_and_arrows": (b"cd /ac" + CTRL["B"] + b"b" + CTRL["F"] + b"d" + LEFT + LEFT
                            + RIGHT + b"x", b"/abcxd"),
    "ctrl_t": (b"cd /abc" + CTRL["B"] + CTRL["T"] + CTRL["A"] + CTRL["T"], b"/acb"),
    "ctrl_u": (b"garbage" + CTRL["U"] + b"cd /u", b"/u"),
    "ctrl_k": (b"cd /kxyz" + CTRL["B"] * 3 + CTRL["K"], b"/k"),
    "ctrl_w": (b"cd /w1 /w2  " + CTRL["W"], b"/w1"),
    "backspace_over_combining_mark": (b"cd /x" + E_ACUTE + BACKSPACE + b"y" + E_ACUTE
                                      + CTRL["H"] + b"z", b"/xyz"),
    "ctrl_b_over_combining_mark": (b"cd /" + E_ACUTE + CTRL["B"] + b"z", b"/z" + E_ACUTE),
    "delete": (b"cd /dx" + E_ACUTE + b"y" + CTRL["B"] * 3 + DELETE + DELETE, b"/dy"),
    "ctrl_d_deletes_inside_a_line": (b"cd /dq" + CTRL["B"] + CTRL["D"], b"/d"),
    "home_and_end": (b" /h" + b"\x1bOH" + b"d" + b"\x1b[H" + b"c" + b"\x1bOF" + b"2" + b"\x1b[F"
                     + b"3", b"/h23"),
}


@pytest.mark.parametrize("keys, path", KEY_GROUPS.values(), ids=KEY_GROUPS.keys())
def test_editing_keys(terminal, keys, path):
    session = terminal()
    session.wait_for_start()
    session.enter_line(keys + CTRL["E"] + b";")
    assert session.quit() == 0
    assert session.stderr() == cd_error(path)


# Bytes that are no UTF-8, as a paste of binary text or a terminal in another
# encoding sends them: overlong forms of Ctrl-C and Ctrl-D, a byte that leads
# nothing before a lead byte that the next key cuts short, a surrogate, a code
# point past U+10FFFF and a stray continuation byte.
ILL_FORMED = {
    "overlong_ctrl_c": b"\xc0\x83",
    "overlong_ctrl_d": b"\xc0\x84",
    "three_byte_overlong_ctrl_c": b"\xe0\x80\x83",
    "lead_cut_short": b"\xc0\xc3",
    "surrogate": b"\xed\xa0\x80",
    "past_u10ffff": b"\xf4\x90\x80\x80",
    "stray_continuation": b"\x80",
}


@pytest.mark.parametrize("keys", ILL_FORMED.values(), ids=ILL_FORMED.keys())
def test_ill_formed_utf8_rings_the_bell_and_the_line_goes_on(terminal, keys):
    session = terminal()
    session.wait_for_start()
    assert b"\n12\n" in session.enter_line(keys + b"print 1" + keys + b"2;")
    assert session.quit() == 0
    assert session.stderr() == b"\a\a"


def test_ctrl_l_clears_the_screen_and_redraws(terminal):
    session = terminal()
    session.wait_for_start()
    session.send(b"cd /l1")
    session.read_until(b"/l1\r\x1b[12C")
    session.send(CTRL["L"])
    session.expect(b"\x1b[H\x1b[2J" + b"\r\x1b[0K" + PROMPT + b"cd /l1\r\x1b[12C")
    session.enter_line(b";")
    assert session.quit() == 0
    assert session.stderr() == cd_error(b"/l1")


def test_redraw_of_a_line_that_wraps_in_ten_columns(terminal):
    session = terminal(columns=10)
    session.wait_for_start()
    # The prompt takes 6 columns: the fourth character fills the first row.
    steps = [
        (b"a", b"\r\x1b[0K" + PROMPT + b"a\r\x1b[7C"),
        (b"b", b"\r\x1b[0K" + PROMPT + b"ab\r\x1b[8C"),
        (b"c", b"\r\x1b[0K" + PROMPT + b"abc\r\x1b[9C"),
        (b"d", b"\r\x1b[0K" + PROMPT + b"abcd\n\r\r"),
        (b"e", b"\r\x1b[0K\x1b[1A\r\x1b[0K" + PROMPT + b"abcde\r\x1b[1C"),
    ]
    for key, redraw in steps:
        session.send(key)
        session.expect(redraw)
    session.send(CTRL["U"])
    session.expect(b"\r\x1b[0K\x1b[1A\r\x1b[0K" + PROMPT + b"\r\x1b[6C")
    assert session.quit() == 0


def test_two_column_characters_move_the_cursor_by_two_columns(terminal):
    session = terminal()
    session.wait_for_start()
    wide = "中文".encode()
    session.send("中".encode())
    session.expect(b"\r\x1b[0K" + PROMPT + "中".encode() + b"\r\x1b[8C")
    session.send("文".encode())
    session.expect(b"\r\x1b[0K" + PROMPT + wide + b"\r\x1b[10C")
    session.send(CTRL["B"])
    session.expect(b"\r\x1b[0K" + PROMPT + wide + b"\r\x1b[8C")
    session.send(CTRL["A"] + b"cd /" + CTRL["E"] + b";\r")
    session.read_until(b"\n" + PROMPT)
    assert session.quit() == 0
    assert session.stderr() == cd_error(b"/" + wide)
