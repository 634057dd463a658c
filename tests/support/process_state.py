"""The state of a process as the kernel shows it."""


def process_state(pid):
    """The one-letter state of process `pid`: "R" running, "S" sleeping (as
    in a wait for a pipe), "Z" ended and not yet reaped, ..."""
    with open(f"/proc/{pid}/stat") as stat:
        # The name in parentheses may hold blanks and parentheses itself.
        return stat.read().rsplit(")", 1)[1].split()[0]
