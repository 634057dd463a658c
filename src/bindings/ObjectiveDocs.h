// Docstrings of the class Objective.
#pragma once

namespace qarnpy {

// Supplies the help texts that the binding attaches to the class Objective and its properties.
// Each text carries its own doctest session, which imports qarnpy and builds a small model in m,
// so none depends on another having run. Doctest compares the printed output as text, so a change
// in how a value prints has to be matched here. The 163000.0 follows from the model: per unit of
// Time bands earn 25 * 200 = 5000 and coils 30 * 140 = 4200, so bands take their 4000 in 20 units,
// coils get 15 * 140 = 2100, and 100000 + 63000 is the profit.
inline constexpr const char* OBJECTIVE_CLASS_DOC = R"doc(
    Objective - The Objective class is used to bind an objective function entity in the optimization model.

    Use ``QARN.getObjective`` to get and bind the entity. An entity may be a single
    objective function or a multi-dimensional one, a collection of objectives with
    the same name but different indexes. The name, the expression and the optimal
    value can be read.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0 <= 4000; var coils >= 0 <= 4000; maximize Total_Profit: 25 * bands + 30 * coils;'
    ...        'subto Time: bands / 200 + coils / 140 <= 35;')
    >>> obj = m.getObjective("Total_Profit")
    >>> obj.expr
    '30*coils +25*bands'
    >>> obj.minimization
    False

    Solving needs the solver palvion in a folder of ``SOLVER_PATH``: doctest skips the lines that need it.

    >>> m.setOption(qp.StrOption.SOLVER, "palvion")
    >>> m.setOption(qp.StrOption.SOLVER_PATH, "/usr/local/bin;/usr/bin")
    >>> m.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
    >>> m.solve()  # doctest: +SKIP
    >>> obj.value  # doctest: +SKIP
    163000.0
)doc";

// Scalar here means free of variable terms, not free of indexes: the example's objective has no
// index, yet its two terms make the answer False.
inline constexpr const char* OBJECTIVE_IS_SCALAR_DOC = R"doc(
    When the objective entity is a specific objective, returns whether the specific objective is a scalar.

    Returns:
        bool: True when the objective has no variable terms.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; maximize Total_Profit: 25 * bands + 30 * coils;')
    >>> m.getObjective("Total_Profit").is_scalar
    False
)doc";

// The expected text lists coils before bands although the model states bands first, so it pins the
// order and spacing of the library's output, not those of the source.
inline constexpr const char* OBJECTIVE_EXPR_DOC = R"doc(
    When the objective entity is a specific objective, returns the string representation of the objective expression.

    Returns:
        str: Text of the objective expression.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; maximize Total_Profit: 25 * bands + 30 * coils;')
    >>> m.getObjective("Total_Profit").expr
    '30*coils +25*bands'
)doc";

inline constexpr const char* OBJECTIVE_NAME_DOC = R"doc(
    When the objective entity is a specific objective, returns the objective name.

    Returns:
        str: Objective name.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; maximize Total_Profit: 25 * bands + 30 * coils;')
    >>> m.getObjective("Total_Profit").name
    'Total_Profit'
)doc";

// No solve is needed: with both variables at 0 the value is 0.0, and after setValue(4000) it is 25
// * 4000 + 30 * 0 = 100000.0. Assigning the setValue call to a name keeps a returned object from
// being echoed as output that doctest would have to match.
inline constexpr const char* OBJECTIVE_VALUE_DOC = R"doc(
    When the objective entity is a specific objective, returns the value of the objective expression calculated based on the current variable values.

    Returns:
        float: Value of the objective expression.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; maximize Total_Profit: 25 * bands + 30 * coils;')
    >>> m.getObjective("Total_Profit").value
    0.0
    >>> bands = m.getVariable("bands").setValue(4000)
    >>> m.getObjective("Total_Profit").value
    100000.0
)doc";

// This status belongs to the objective itself, while sstatus speaks of the solver. The example
// reads it without a solve, so 'in' is the answer for a freshly declared objective.
inline constexpr const char* OBJECTIVE_MSTATUS_DOC = R"doc(
    When the objective entity is a specific objective, returns the status of the objective.

    Returns:
        str: Status of the objective.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; maximize Total_Profit: 25 * bands + 30 * coils;')
    >>> m.getObjective("Total_Profit").mstatus
    'in'
)doc";

// The answer 'none' is a str and not Python's None, so a caller has to compare with the text: as a
// condition it counts as true.
inline constexpr const char* OBJECTIVE_SSTATUS_DOC = R"doc(
    Returns the status of the solver.

    Returns:
        str: Status of the solver.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; maximize Total_Profit: 25 * bands + 30 * coils;')
    >>> m.getObjective("Total_Profit").sstatus
    'none'
)doc";

// Since -1 stands for several situations, it cannot tell a model never solved from a solve that
// failed; the property result can, with unsolved and failed.
inline constexpr const char* OBJECTIVE_EXITCODE_DOC = R"doc(
    Returns the exit code of the solver: the solve result code of the last solve.

    Returns:
        int: Solve result code; -1 before a solve, after a solve whose solver gave no code,
        and after a solve that failed before its solver answered.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0 <= 4000; var coils >= 0 <= 4000; maximize Total_Profit: 25 * bands + 30 * coils;'
    ...        'subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getObjective("Total_Profit").exitcode
    -1

    Solving needs the solver palvion in a folder of ``SOLVER_PATH``: doctest skips the lines that need it.

    >>> m.setOption(qp.StrOption.SOLVER, "palvion")
    >>> m.setOption(qp.StrOption.SOLVER_PATH, "/usr/local/bin;/usr/bin")
    >>> m.solve()  # doctest: +SKIP
    >>> m.getObjective("Total_Profit").exitcode  # doctest: +SKIP
    0
)doc";

// U+FFFD appears because the binding passes the message through readableStr; a plain conversion to
// str would raise UnicodeDecodeError on such bytes. The example stores the message in log rather
// than showing it, as its wording is up to the solver.
inline constexpr const char* OBJECTIVE_MESSAGE_DOC = R"doc(
    Returns the message the solver gave at the end of the last solve.

    Returns:
        str: Solver's message; empty before a solve. After a solve that failed before
        its solver answered, the error's text. Bytes that are no UTF-8 show as U+FFFD.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0 <= 4000; var coils >= 0 <= 4000; maximize Total_Profit: 25 * bands + 30 * coils;'
    ...        'subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getObjective("Total_Profit").message
    ''

    Solving needs the solver palvion in a folder of ``SOLVER_PATH``: doctest skips the lines that need it.

    >>> m.setOption(qp.StrOption.SOLVER, "palvion")
    >>> m.setOption(qp.StrOption.SOLVER_PATH, "/usr/local/bin;/usr/bin")
    >>> m.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
    >>> m.solve()  # doctest: +SKIP
    >>> log = m.getObjective("Total_Profit").message  # doctest: +SKIP
)doc";

// The words go by hundreds, so 99 is solved, 100 is solved? and 600 is unknown. Two cases come
// before the ranges: before any solve the word is unsolved although exitcode is -1, and code 0
// with no values loaded reads failed, while code 200 without values stays infeasible.
inline constexpr const char* OBJECTIVE_RESULT_DOC = R"doc(
    Returns the word for the solve result code of the last solve.

    Returns:
        str: ``solved`` (codes 0-99), ``solved?`` (100-199), ``infeasible`` (200-299),
        ``unbounded`` (300-399), ``limit`` (400-499), ``failure`` (500-599), ``unknown``
        for any other code, ``unsolved`` before a solve, and ``failed`` for a solve that
        loaded no values and gave no code from 200 on (a crash, an error, a solver that says
        solved and gives no values or values that cannot be loaded).

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0 <= 4000; var coils >= 0 <= 4000; maximize Total_Profit: 25 * bands + 30 * coils;'
    ...        'subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getObjective("Total_Profit").result
    'unsolved'

    Solving needs the solver palvion in a folder of ``SOLVER_PATH``: doctest skips the lines that need it.

    >>> m.setOption(qp.StrOption.SOLVER, "palvion")
    >>> m.setOption(qp.StrOption.SOLVER_PATH, "/usr/local/bin;/usr/bin")
    >>> m.solve()  # doctest: +SKIP
    >>> m.getObjective("Total_Profit").result  # doctest: +SKIP
    'solved'
)doc";

// The example reads the name of each entry because the list holds Variable objects, not strings.
// Here coils precedes bands, as it does in the text of expr.
inline constexpr const char* OBJECTIVE_XREF_DOC = R"doc(
    When the objective entity is a specific objective, returns all variables related to the objective.

    Returns:
        list: The ``Variable`` objects of the objective's terms.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; maximize Total_Profit: 25 * bands + 30 * coils;')
    >>> [var.name for var in m.getObjective("Total_Profit").xref]
    ['coils', 'bands']
)doc";

// False means a maximization, as the maximize in the example shows; the class has no separate
// property for that direction.
inline constexpr const char* OBJECTIVE_MINIMIZATION_DOC = R"doc(
    When the objective entity is a specific objective, returns whether the objective is a minimization objective.

    Returns:
        bool: True for a minimization objective.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; maximize Total_Profit: 25 * bands + 30 * coils;')
    >>> m.getObjective("Total_Profit").minimization
    False
)doc";

}  // namespace qarnpy
