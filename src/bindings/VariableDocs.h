// Docstrings of the class Variable and the enumeration Integrality.
#pragma once

namespace qarnpy {

// Supplies the help texts that bindIntegrality and bind_variable hand to pybind11. The examples
// are in doctest form, and each builds its own model, since names do not carry over from one
// docstring to the next. They go from a symbol to one variable by position and then read or change
// its bounds, initial value or current value. These are linked: fix writes both bounds, unfix
// brings them back, and a solve replaces the current value. The texts for iterating, len, repr and
// find stand beside their bindings.
inline constexpr const char* INTEGRALITY_ENUM_DOC = R"doc(
    The Integrality enum class is used to specify the type of decision variables.
)doc";

// This is the member an undecorated var declaration gets, and the example for integrality prints
// it with the number 0.
inline constexpr const char* INTEGRALITY_CONTINUOUS_DOC = R"doc(
    ``CONTINUOUS`` - Continuous variable.
)doc";

// pybind11 lists the text of each member in the docstring of the enumeration, which is why these
// texts are kept to one line.
inline constexpr const char* INTEGRALITY_INTEGER_DOC = R"doc(
    ``INTEGER`` - Integer variable.
)doc";

// A binary variable takes 0 or 1. Code that looks for whole-number variables has to test for this
// member as well as for INTEGER.
inline constexpr const char* INTEGRALITY_BINARY_DOC = R"doc(
    ``BINARY`` - Binary variable.
)doc";

inline constexpr const char* INTEGRALITY_IMPLICIT_DOC = R"doc(
    ``IMPLICIT`` - Implicit variable.
)doc";

inline constexpr const char* INTEGRALITY_AUXILIARY_DOC = R"doc(
    ``AUXILIARY`` - Auxiliary variable.
)doc";

// Changing a bound through the handle changes the model that is solved. With bands allowed up to
// 5000, they take 5000 / 200 = 25 of the 35 hours, and the 10 left make 1400 coils, above their
// lower bound of 500. An hour of bands earns 5000 against 4200 for coils, so bands end at their
// new limit, 5000.0.
inline constexpr const char* VARIABLE_CLASS_DOC = R"doc(
    Variable - The Variable class is used to bind a decision variable entity in the optimization model.

    Use ``QARN.getVariable`` to get and bind the entity. An entity may be a single
    decision variable or a multi-dimensional one, that is a collection of decision
    variables with the same name and different indexes. The class gives the
    properties of the decision variable such as name, bounds and expression value.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils"}] >= 500 <= 4000; maximize Total_Profit: 25 * Make["bands"] + 30 * Make["coils"];'
    ...        'subto Time: Make["bands"] / 200 + Make["coils"] / 140 <= 35;')
    >>> make = m.getVariable("Make")
    >>> bands = make[0]
    >>> bands.lb = 1500
    >>> bands.ub = 5000
    >>> bands.name = "Make_bands"
    >>> print(bands)
    <Variable Make_bands: real [lb, ub, val] = [1500.000000, 5000.000000, 0.000000]>

    Solving needs the solver palvion in a folder of ``SOLVER_PATH``: doctest skips the lines that need it.

    >>> m.setOption(qp.StrOption.SOLVER, "palvion")
    >>> m.setOption(qp.StrOption.SOLVER_PATH, "/usr/local/bin;/usr/bin")
    >>> m.solve()  # doctest: +SKIP
    >>> bands.value  # doctest: +SKIP
    5000.0
)doc";

// Positions count from 0 in the order of the index set, so make[1] is "coils", the second of
// three. This is a place and not a key; to look up by key, use find.
inline constexpr const char* VARIABLE_GETITEM_DOC = R"doc(
    When the decision variable entity is a collection of decision variables, returns the decision variable at the specified position.

    The square brackets ``[]`` read a decision variable by position.

    Args:
        position (int): Position index value.

    Returns:
        Variable: The decision variable at that position.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> make = m.getVariable("Make")
    >>> make[1].name
    'Make["coils"]'
)doc";

// The name holds double quotes around the key, so Python shows it in single quotes. After a new
// name is set, repr prints that one, as the class example does with Make_bands.
inline constexpr const char* VARIABLE_NAME_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns or sets the decision variable name.

    Returns:
        str: Decision variable name.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> var = m.getVariable("Make")[1]
    >>> var.name
    'Make["coils"]'
)doc";

// The exception type is RuntimeError, and ValueError is just the start of its message, so except
// ValueError does not catch it. The 600 is converted to a double on the way in and is read back as
// 600.0.
inline constexpr const char* VARIABLE_INIT_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns or sets the initial value of the decision variable.

    Returns:
        float: Initial value.

    Raises:
        RuntimeError: ValueError when the value set is NaN.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> var = m.getVariable("Make")[1]
    >>> var.init = 600
    >>> var.init
    600.0
)doc";

// The bound written once in the declaration holds for each variable of the symbol, so Make[1]
// reports 500.0. After a call of fix this reads the fixed value.
inline constexpr const char* VARIABLE_LB_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns or sets the lower bound of the decision variable.

    Returns:
        float: Lower bound.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> var = m.getVariable("Make")[1]
    >>> var.lb
    500.0
)doc";

// Setting it changes the one variable the handle stands for; in the class example bands goes to
// 5000 while coils keeps 4000.
inline constexpr const char* VARIABLE_UB_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns or sets the upper bound of the decision variable.

    Returns:
        float: Upper bound.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> var = m.getVariable("Make")[1]
    >>> var.ub
    4000.0
)doc";

// Before a solve the value is 0.0 although the lower bound is 500, so it must not be taken for a
// feasible point. The solved figure follows from the hours: 4000 bands take 20 of 35, and the 15
// left make 15 * 140 = 2100 coils.
inline constexpr const char* VARIABLE_VALUE_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns the value of the decision variable at the current variable values.

    Returns:
        float: Value of the decision variable: the last solve's (0 where it loaded none),
        or one set since with ``setValue``.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils"}] >= 500 <= 4000; maximize Total_Profit: 25 * Make["bands"] + 30 * Make["coils"];'
    ...        'subto Time: Make["bands"] / 200 + Make["coils"] / 140 <= 35;')
    >>> m.getVariable("Make")[1].value
    0.0

    Solving needs the solver palvion in a folder of ``SOLVER_PATH``: doctest skips the lines that need it.

    >>> m.setOption(qp.StrOption.SOLVER, "palvion")
    >>> m.setOption(qp.StrOption.SOLVER_PATH, "/usr/local/bin;/usr/bin")
    >>> m.solve()  # doctest: +SKIP
    >>> m.getVariable("Make")[1].value  # doctest: +SKIP
    2100.0
)doc";

// Meant for a symbol; for Make over three products it gives 3, the count of valid positions 0 to 2
// for the square brackets.
inline constexpr const char* VARIABLE_NUM_INSTANCES_DOC = R"doc(
    When the decision variable entity is a collection of decision variables, returns the number of decision variables in the collection.

    The built-in ``len`` gives the same number.

    Returns:
        int: Number of decision variables.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> m.getVariable("Make").num_instances
    3
)doc";

// The declaration names no type, which makes the variable continuous; repr shows the same fact as
// the word real.
inline constexpr const char* VARIABLE_INTEGRALITY_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns the type of the decision variable.

    Returns:
        Integrality: Type of the decision variable.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> m.getVariable("Make")[1].integrality
    <Integrality.CONTINUOUS: 0>
)doc";

// Make has one dimension, so the tuple has a single cell and prints without square brackets.
// copyOfIndex makes a new one at each read, so a change to one copy does not show in the next.
inline constexpr const char* VARIABLE_INDEX_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns the index of the decision variable.

    The ``Tuple`` is a copy: assigning its cells leaves the decision variable unchanged.

    Returns:
        Tuple: Index of the decision variable.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> m.getVariable("Make")[1].index
    <Tuple with ("coils")>
)doc";

// doctest compares the exception's type and message and passes over the indented lines below the
// Traceback header, so the dots there stand for the stack.
inline constexpr const char* VARIABLE_LRC_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns the amount of improvement (difference) of its value relative to the lower bound.

    Returns:
        float: Reduced cost relative to the lower bound.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> m.getVariable("Make")[1].lrc
    Traceback (most recent call last):
        ...
    RuntimeError: NotImplementedError: unsupported number suffix for variable
)doc";

// As this is a property, the exception comes out of a plain attribute read. hasattr, and getattr
// with a default, swallow AttributeError alone, so they let this RuntimeError through.
inline constexpr const char* VARIABLE_URC_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns the amount of improvement (difference) of its value relative to the upper bound.

    Returns:
        float: Reduced cost relative to the upper bound.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> m.getVariable("Make")[1].urc
    Traceback (most recent call last):
        ...
    RuntimeError: NotImplementedError: unsupported number suffix for variable
)doc";

// The three reduced-cost texts expect the same message word for word, so a change of its wording
// has to be made in all three.
inline constexpr const char* VARIABLE_RC_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns the minimum amount of improvement (minimum difference) of its value relative to the lower and upper bounds.

    Returns:
        float: Reduced cost.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> m.getVariable("Make")[1].rc
    Traceback (most recent call last):
        ...
    RuntimeError: NotImplementedError: unsupported number suffix for variable
)doc";

// The answer 'none' is a str and not Python's None: it counts as true in a test and has to be
// compared with "none". In the example the objective uses coils alone, so position 1 gives 'none'
// and position 0, bands, gives 'unused'.
inline constexpr const char* VARIABLE_STATUS_DOC = R"doc(
    When the decision variable entity is a specific decision variable, returns its status, telling whether it is used.

    Returns:
        str: "none" for a decision variable that the model uses, "unused" for one it does not.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils"}] >= 500 <= 4000; maximize Total_Profit: 30 * Make["coils"];')
    >>> m.getVariable("Make")[1].status
    'none'
    >>> m.getVariable("Make")[0].status
    'unused'
)doc";

// The initial value has to be set before the call, since that is what both bounds are taken from:
// init = 600 followed by fix() makes lb and ub 600.0, in place of 500 and 4000.
inline constexpr const char* VARIABLE_FIX_DOC = R"doc(
    Fixes the current decision variable value.

    Both bounds take the initial value; ``unfix`` restores the bounds.

    Returns:
        Variable: The decision variable itself, for chained calls.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> var = m.getVariable("Make")[1]
    >>> var.init = 600
    >>> var.fix().lb
    600.0
)doc";

// The value is not held to the declared bounds: 5000 lies above the limit of 4000, and ub reads
// 5000.0 afterwards. The initial value plays no part in this overload.
inline constexpr const char* VARIABLE_FIX_VALUE_DOC = R"doc(
    Fixes the decision variable to the specified value.

    Parameters:
        value (float): The value to fix the decision variable at.

    Returns:
        Variable: The decision variable itself, for chained calls.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> var = m.getVariable("Make")[1]
    >>> var.fix(5000).ub
    5000.0
)doc";

// The bounds from before the fix are remembered: fix(5000) moves ub from 4000 to 5000, and unfix
// brings back 4000.0.
inline constexpr const char* VARIABLE_UNFIX_DOC = R"doc(
    Unfixes the decision variable.

    Returns:
        Variable: The decision variable itself, for chained calls.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> var = m.getVariable("Make")[1]
    >>> var.fix(5000).unfix().ub
    4000.0
)doc";

// A value set here is lost even when the next solve fails, so it has to be set again after each
// solve. It is separate from init, which has a property of its own.
inline constexpr const char* VARIABLE_SET_VALUE_DOC = R"doc(
    Sets the current value of the decision variable.

    The value holds until the next solve, which first sets every value to 0 again,
    whether it then loads values or fails.

    Args:
        value (float): The new value.

    Returns:
        Variable: The decision variable itself, for chained calls.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> var = m.getVariable("Make")[1]
    >>> var.setValue(2400).value
    2400.0
)doc";

}  // namespace qarnpy
