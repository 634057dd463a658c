"""Statements of several kinds for the tests of a Ctrl-C in a statement's
last moments, each a few tenths of a second of work in a Release build: the
statements that set up the model for it, the statement, and a probe that
prints what the statement leaves (a name it did not leave prints nothing but
an error)."""

# kind: (setup, statement with the number of members as {n}, members, probe)
_STATEMENTS = {
    "objective": ("var x[1..4];", "minimize ob: sum {{i in 1..{n}}} x[(i mod 4) + 1] * (i mod 3);",
                  800000, "print ob;"),
    "assignment": ("", "q0 = card({{i in 1..{n} | i mod 7 == 0 : i}});", 2500000, "print q0;"),
    "set assignment": ("S0 = {0};", "S0 = S0 + {{i in 1..{n} | i mod 5 == 0 : i}};", 1500000,
                       "print card(S0);"),
    "parameter": ("", "param pb{{i in 1..{n}}} := i * 2;", 3000000, "print pb[1];"),
    "let": ("", "let t := card({{i in 1..{n} | i mod 3 == 0 : i}});", 1500000, "print t;"),
    "assignment list": ("", "a1 = 5, a2 = card({{i in 1..{n} | i mod 3 == 0 : i}});", 1500000,
                        "print a1; print a2;"),
    "constraint list": ("var x[1..4];",
                        "subto {{ x[1] + x[2] >= 1; "
                        "sum {{i in 1..{n}}} x[(i mod 4) + 1] * (i mod 3) >= 2; }}",
                        800000, "print _con;"),
}


def late_statements(scale=1):
    """kind: (setup, statement, probe), the statements over a `scale`-th of
    their members (for a sanitized build, many times slower)."""
    return {kind: (setup, statement.format(n=members // scale), probe)
            for kind, (setup, statement, members, probe) in _STATEMENTS.items()}


# The moments of the signal, as parts of the processor time the statement
# takes: its last fifth, and its end.
LATE_MOMENTS = [0.8, 0.85, 0.9, 0.95, 1.0]
