"""The reports of a stop by a Ctrl-C in a run's standard error or an error's
text: each names the statement it stopped (its file, line and column, and
its first line as shown), as the reports of other errors do."""
import re

STATEMENT_STOPPED = "InterruptedError: statement interrupted"
SOLVER_STOPPED = "InterruptedError: solver interrupted"

_HEADER = re.compile(r'\*\*\* File "(.*)", line (\d+), column (\d+)')
_SHOWN_LINE = "***   "


def stop_reports(text, message=STATEMENT_STOPPED):
    """(file, line, column, first line of the statement) of each report of
    `message` in `text` (bytes or str), in order; None for a report that
    names no statement."""
    if isinstance(text, bytes):
        text = text.decode()
    lines = text.splitlines()
    reports = []
    for at, line in enumerate(lines):
        if line != message:
            continue
        header = _HEADER.fullmatch(lines[at - 3]) if at >= 3 else None
        if header and lines[at - 2].startswith(_SHOWN_LINE):
            reports.append((header[1], int(header[2]), int(header[3]),
                            lines[at - 2][len(_SHOWN_LINE):]))
        else:
            reports.append(None)
    return reports
