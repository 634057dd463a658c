// Docstrings of the class Constraint.
#pragma once

namespace qarnpy {

// Supplies help texts that bind_constraint hands to pybind11 as plain character pointers; being
// inline, each constant is one object however many sources include the header. The raw literals
// keep quotes, backslashes and line breaks as typed, and end at the first closing parenthesis
// followed by doc and a quote. The examples are doctest sessions, so the expected lines have to
// match the module's output exactly. Those on collections index the symbol Time over the set
// STAGE, which gives row Time_1 with bound 35 and row Time_2 with bound 40.
inline constexpr const char* CONSTRAINT_CLASS_DOC = R"doc(
    Constraint - The constraint class is used to bind a constraint entity in the optimization model.

    Use ``QARN.getConstraint`` to get and bind the entity. An entity may be a single
    constraint or a multi-dimensional one: it is a collection of constraints with the same name but different indexes.
    The name, the bounds and the value of the expression of a constraint can be read.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('set STAGE := {"reheat", "roll"}; param avail[STAGE] := <"reheat"> 35, <"roll"> 40;'
    ...        'var bands >= 0; var coils >= 0; subto Time: forall {s in STAGE} bands / 200 + coils / 140 <= avail[s];')
    >>> cons = m.getConstraint("Time")
    >>> cons[1].lbs, cons[1].ubs
    (-1.7976931348623157e+308, 40.0)
    >>> cons[1].name
    'Time_2'
    >>> cons[1].body
    0.0
    >>> cons[1].expr
    '0.00714286*coils +0.005*bands'
)doc";

// Positions count from 0 while row names count from 1, so cons[1] is Time_2. The rows follow the
// order of the set: "reheat" first, "roll" second.
inline constexpr const char* CONSTRAINT_GETITEM_DOC = R"doc(
    When the constraint entity is a collection of constraints, returns the specific constraint at the specified position.

    The square brackets ``[]`` may be used.

    Args:
        position (int): Position index value.

    Returns:
        Constraint: The constraint at that position.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('set STAGE := {"reheat", "roll"}; param avail[STAGE] := <"reheat"> 35, <"roll"> 40;'
    ...        'var bands >= 0; var coils >= 0; subto Time: forall {s in STAGE} bands / 200 + coils / 140 <= avail[s];')
    >>> cons = m.getConstraint("Time")
    >>> con = cons[1]
    >>> con.name
    'Time_2'
)doc";

// Both variables start at 0, which gives 0.0; after setValue the result is 4000/200 + 0/140 = 20,
// with no solve in between. Assigning the result of setValue to a name keeps doctest from seeing
// an echoed object.
inline constexpr const char* CONSTRAINT_BODY_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the value of the constraint expression calculated based on the current variable values.

    Returns:
        float: Value of the constraint expression.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].body
    0.0
    >>> bands = m.getVariable("bands").setValue(4000)
    >>> m.getConstraint("Time")[0].body
    20.0
)doc";

// The wording and the numbers match CONSTRAINT_BODY_DOC, but the property is bound to
// Constraint::value and not to Constraint::body, so a change to one text usually belongs in the
// other too.
inline constexpr const char* CONSTRAINT_VALUE_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the value of the constraint expression calculated based on the current variable values.

    Returns:
        float: Value of the constraint expression.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].value
    0.0
    >>> bands = m.getVariable("bands").setValue(4000)
    >>> m.getConstraint("Time")[0].value
    20.0
)doc";

// The text rounds coefficients to six significant digits: 1/140 = 0.0071428571... appears as
// 0.00714286, and 1/200 as 0.005. It is meant for reading, since the exact coefficients cannot be
// recovered from it. The bound 35 is not part of it, and coils comes before bands although the
// model text has them the other way round.
inline constexpr const char* CONSTRAINT_EXPR_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the string representation of the constraint expression.

    Returns:
        str: Text of the constraint expression.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].expr
    '0.00714286*coils +0.005*bands'
)doc";

// A constraint declared without an index still gets a row number, so the name of its only row is
// Time_1 and not Time.
inline constexpr const char* CONSTRAINT_NAME_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the constraint name.

    Returns:
        str: Constraint name.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].name
    'Time_1'
)doc";

// STAGE has two members and the forall makes one row for each, hence 2. The property calls
// numInstances, while len goes through entityLen, so the two are separate bindings that have to
// agree.
inline constexpr const char* CONSTRAINT_NUM_INSTANCES_DOC = R"doc(
    When the constraint entity is a collection of constraints, returns the number of constraints in the collection.

    The built-in ``len`` gives the same number.

    Returns:
        int: Number of constraints.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('set STAGE := {"reheat", "roll"}; param avail[STAGE] := <"reheat"> 35, <"roll"> 40;'
    ...        'var bands >= 0; var coils >= 0; subto Time: forall {s in STAGE} bands / 200 + coils / 140 <= avail[s];')
    >>> m.getConstraint("Time").num_instances
    2
)doc";

// A row with only an upper side reports the most negative finite double as its lower bound. It is
// not an infinity, so math.isinf gives False for it; compare with -sys.float_info.max instead.
inline constexpr const char* CONSTRAINT_LB_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the lower bound of the constraint.

    Returns:
        float: Lower bound of the constraint.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].lb
    -1.7976931348623157e+308
)doc";

// Gives the same number as lb for this row, through a separate member function; the two texts
// differ only in the property they read.
inline constexpr const char* CONSTRAINT_LBS_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the lower bound of the constraint.

    Returns:
        float: Lower bound of the constraint.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].lbs
    -1.7976931348623157e+308
)doc";

// The integer 35 of the model text comes back as the float 35.0.
inline constexpr const char* CONSTRAINT_UB_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the upper bound of the constraint.

    Returns:
        float: Upper bound of the constraint.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].ub
    35.0
)doc";

// On an indexed constraint each row has its own bound: the class example reads 40.0 from cons[1],
// the parameter value for "roll".
inline constexpr const char* CONSTRAINT_UBS_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the upper bound of the constraint.

    Returns:
        float: Upper bound of the constraint.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].ubs
    35.0
)doc";

// With the expression at 0 the distance is 0 - (-1.7976931348623157e+308), so a row without a
// lower side shows the largest finite double here and not an infinity.
inline constexpr const char* CONSTRAINT_LSLACK_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the amount of improvement(difference) relative to the lower bound of the current constraint value.

    Returns:
        float: Slack relative to the lower bound.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].lslack
    1.7976931348623157e+308
)doc";

// With the expression at 0 the distance is 35 - 0 = 35.
inline constexpr const char* CONSTRAINT_USLACK_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the amount of improvement(difference) relative to the upper bound of the current constraint value.

    Returns:
        float: Slack relative to the upper bound.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].uslack
    35.0
)doc";

// The smaller of 1.7976931348623157e+308 and 35 is 35, so the side without a bound does not decide
// the result.
inline constexpr const char* CONSTRAINT_SLACK_DOC = R"doc(
    When the constraint entity is a specific constraint, returns the minimum amount of improvement (minimum difference) relative to the upper and lower bounds of the current constraint value.

    Returns:
        float: The smaller of the two slacks.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> m.getConstraint("Time")[0].slack
    35.0
)doc";

}  // namespace qarnpy
