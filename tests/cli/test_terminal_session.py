"""A qarn session on a terminal: start-up, ending it, plain terminals."""
import signal
import termios

import pytest

from qarn_terminal import BANNER, CONTINUATION_PROMPT, PROMPT, base_environment, cd_error


def test_start_shows_banner_hint_and_prompt_and_ctrl_d_ends_with_status_0(terminal):
    session = terminal()
    session.wait_for_start()
    # Printed output reaches the terminal before the next prompt.
    session.send(b"version;\r")
    session.read_until(b"version;\r\x1b[14C")
    session.expect(b"\n" + BANNER + b"\n" + PROMPT)
    session.send(b"\x04")
    session.expect(b"\n")
    assert session.wait() == 0
    assert session.stderr() == b""


def test_statement_over_two_lines_shows_the_continuation_prompt_once(terminal):
    session = terminal()
    session.wait_for_start()
    session.send(b"cd\r")
    session.read_until(b"\n" + CONTINUATION_PROMPT)
    session.send(b"/cont1;\r")
    consumed = session.read_until(b"\n" + PROMPT)
    assert b"\n" + CONTINUATION_PROMPT not in consumed
    assert session.quit() == 0
    assert session.stderr() == cd_error(b"/cont1")


def test_closing_the_terminal_ends_with_status_0(terminal):
    session = terminal(ignore_hangup=True)
    session.wait_for_start()
    session.send(b"cd /typed")
    session.read_until(b"/typed\r\x1b[15C")
    session.close_master()
    assert session.wait() == 0


# The modes of a fresh terminal that the editor turns off at its prompt:
# carriage returns read as line ends, flow control, then echo, line editing,
# the signal keys and the extended keys.
INPUT_MODES = termios.ICRNL | termios.IXON
LOCAL_MODES = termios.ECHO | termios.ICANON | termios.ISIG | termios.IEXTEN


@pytest.mark.parametrize("name", ["SIGTERM", "SIGHUP", "SIGINT"])
def test_a_signal_that_ends_qarn_at_its_prompt_gives_the_terminal_its_modes_back(terminal, name):
    signal_number = getattr(signal, name)
    session = terminal()
    session.wait_for_start()
    assert termios.tcgetattr(session.master)[3] & LOCAL_MODES == 0
    session.process.send_signal(signal_number)
    assert session.wait() == -signal_number
    modes = termios.tcgetattr(session.master)
    assert (modes[0] & INPUT_MODES, modes[3] & LOCAL_MODES) == (INPUT_MODES, LOCAL_MODES)


def test_ctrl_c_quits(terminal):
    session = terminal()
    session.wait_for_start()
    session.send(b"cd /x\x03")
    assert session.wait() == 0
    assert session.stderr() == b""


def test_dumb_terminal_gets_the_prompt_as_it_is_and_no_editing(terminal, home):
    env = base_environment(home)
    env["TERM"] = "DuMb"
    session = terminal(env=env)
    session.wait_for_start()
    # The terminal echoes and edits: the editor does not redraw.
    session.send(b"cd /dumb1;\n")
    session.expect(b"cd /dumb1;\n" + PROMPT)
    session.send(b"\x04")
    assert session.wait() == 0
    assert session.stderr() == cd_error(b"/dumb1")

