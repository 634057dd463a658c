// Docstrings of the class QARN and the enumerations IntOption and StrOption.
#pragma once

namespace qarnpy {

// Supplies the help texts that bind_qarn and its helpers hand to pybind11, which makes them the
// docstrings seen from Python. The examples are in doctest form, so the lines under a prompt must
// match what the library returns, down to spacing and digits. What the library prints itself goes
// past sys.stdout, where doctest cannot see it; such text therefore stands in a literal block
// after a blank line and a sentence, not right under the prompt. Being inline constexpr, the
// constants can be included in several sources without clashing.
inline constexpr const char* INTOPTION_ENUM_DOC = R"doc(
    The IntOption enum class is used to specify integer type options to configure.
)doc";

// Describes the enumeration as a whole; the text of each option stands next to its value in
// bindOptions.
inline constexpr const char* STROPTION_ENUM_DOC = R"doc(
    The StrOption enum class is used to specify string type options to configure.
)doc";

// The figure at the end can be worked out by hand. An hour makes 200 bands worth 5000 or 140 coils
// worth 4200, so bands go to their limit of 4000 and take 20 of the 35 hours. The other 15 hours
// make 2100 coils, and 4000 * 25 + 2100 * 30 = 163000. The setOption lines still run under
// doctest; the skip mark stands on solve and on the value that depends on it.
inline constexpr const char* QARN_CLASS_DOC = R"doc(
    The QARN class is used to represent a model instance. It manages the model's parameters, variables, constraints, objectives, options, etc.

    >>> import qarnpy as qp
    >>> m = qp.QARN("steel")
    >>> m.eval('set PROD := {"bands", "coils"}; param rate[PROD] := <"bands"> 200, <"coils"> 140;'
    ...        'param profit[PROD] := <"bands"> 25, <"coils"> 30; var Make[PROD] >= 0 <= 4000;'
    ...        'maximize Total_Profit: sum {p in PROD} profit[p] * Make[p];'
    ...        'subto Time: sum {p in PROD} Make[p] / rate[p] <= 35;')
    >>> m.display("rate")

    It prints on the process's standard output (not ``sys.stdout``)::

        Name  : rate
        Type  : Numb
        Index : List: |1|{"bands", "coils"}
        Entries:
            ["bands"] -> 200
            ["coils"] -> 140

    >>> m.getConstraint("Time")
    <Constraint Time_1: 0.00714286*Make["coils"] +0.005*Make["bands"] <= 35>
    >>> m.getConstraints()
    [<Constraint Time_1: 0.00714286*Make["coils"] +0.005*Make["bands"] <= 35>]
    >>> m.getVariable("Make")
    <Symbol Make with 2 variables>
    >>> m.getVariables()
    [<Variable Make["bands"]: real [lb, ub, val] = [0.000000, 4000.000000, 0.000000]>, <Variable Make["coils"]: real [lb, ub, val] = [0.000000, 4000.000000, 0.000000]>]
    >>> m.getObjective("Total_Profit")
    <Objective Total_Profit: maximize 30*Make["coils"] +25*Make["bands"]>

    Solving needs the solver palvion in a folder of ``SOLVER_PATH``: doctest skips the lines that need it.

    >>> m.setOption(qp.StrOption.SOLVER, "palvion")
    >>> m.setOption(qp.StrOption.SOLVER_PATH, "/usr/local/bin;/usr/bin")
    >>> m.setOption(qp.StrOption.SOLVER_OPTIONS, "num_threads= 2 print=0")
    >>> m.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
    >>> m.solve()  # doctest: +SKIP
    >>> m.getObjective("Total_Profit").value  # doctest: +SKIP
    163000.0
)doc";

// pybind11 joins the texts of overloads into one docstring with numbered signatures, so this one
// and the next are read together under __init__.
inline constexpr const char* QARN_INIT_DOC = R"doc(
    Initialize a model instance.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
)doc";

// The example passes the name by position, the one way the binding accepts it.
inline constexpr const char* QARN_INIT_NAME_DOC = R"doc(
    Initialize a model instance.

    Parameters:
        name (str): Name of the model instance.

    >>> import qarnpy as qp
    >>> m = qp.QARN("diet_problem")
)doc";

// The constraint is asked for as Time but printed as Time_1. The coefficients are the divisions
// worked out, 1 / 200 = 0.005 and 1 / 140 = 0.00714286, and coils comes first although the
// statement names bands first, so the expected line follows the library's order of terms.
inline constexpr const char* QARN_GETCONSTRAINT_DOC = R"doc(
    Get a constraint entity by the specified name from the model instance.

    Args:
        name (str): Constraint name.

    Returns:
        Constraint: Constraint entity object.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> print(m.getConstraint("Time"))
    <Constraint Time_1: 0.00714286*coils +0.005*bands <= 35>
)doc";

// A model without constraints gives an empty list, not None, so callers can loop over the result
// without a test.
inline constexpr const char* QARN_GETCONSTRAINTS_DOC = R"doc(
    Get all constraint entities from the model instance.

    Returns:
        list: List of constraint entity objects.

    >>> import qarnpy as qp
    >>> print(qp.QARN().getConstraints())
    []
)doc";

// Unlike the constraint Time, the objective is printed under the very name it was declared with,
// without a number added.
inline constexpr const char* QARN_GETOBJECTIVE_DOC = R"doc(
    Get an objective entity by the specified name from the model instance.

    Args:
        name (str): Objective name.

    Returns:
        Objective: Objective entity object.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; maximize Total_Profit: 25 * bands + 30 * coils;')
    >>> print(m.getObjective("Total_Profit"))
    <Objective Total_Profit: maximize 30*coils +25*bands>
)doc";

// The example needs no name for the model, since an empty list holds no handle that would have to
// keep it alive.
inline constexpr const char* QARN_GETOBJECTIVES_DOC = R"doc(
    Get all objective entities from the model instance.

    Returns:
        list: List of objective entity objects.

    >>> import qarnpy as qp
    >>> print(qp.QARN().getObjectives())
    []
)doc";

// One name gives one handle, even for an indexed declaration: Make over three products comes back
// as a single symbol that holds 3 variables, to be opened by position, by find or in a loop.
inline constexpr const char* QARN_GETVARIABLE_DOC = R"doc(
    Get a decision variable entity by the specified name from the model instance.

    Args:
        name (str): Decision variable name.

    Returns:
        Variable: Decision variable entity object.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> print(m.getVariable("Make"))
    <Symbol Make with 3 variables>
)doc";

// Here the entries are single variables, not symbols: in the class example Make over two products
// gives a list of two.
inline constexpr const char* QARN_GETVARIABLES_DOC = R"doc(
    Get all decision variable entities from the model instance.

    Returns:
        list: List of decision variable entity objects.

    >>> import qarnpy as qp
    >>> print(qp.QARN().getVariables())
    []
)doc";

// The with block has to end before read is called, because closing the file is what makes sure the
// line is on disk. The bound was written as 4000 and comes back as the float 4000.0.
inline constexpr const char* QARN_READ_DOC = R"doc(
    Read a model file.

    Args:
        file_path (str): Path to the model file.

    >>> import qarnpy as qp
    >>> with open("bands.qrn", "w") as f:
    ...     print("var bands >= 0 <= 4000;", file=f)
    >>> m = qp.QARN()
    >>> m.read("bands.qrn")
    >>> m.getVariable("bands").ub
    4000.0
)doc";

// The printed 3 is the number of elements in PROD. Moved right under the prompt it would make the
// doctest fail, as doctest would capture nothing there.
inline constexpr const char* QARN_EVAL_DOC = R"doc(
    Read modeling instructions from a string and execute them.

    Args:
        text (str): Modeling instructions

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('set PROD := {"bands", "coils", "plate"}; print card(PROD);')

    It prints on the process's standard output (not ``sys.stdout``)::

        3
)doc";

// Belongs to the overload for qarnpy.DataFrame; the pandas one has its text beside its binding.
// Index column 0 makes PEOPLE the key, so the column height becomes a parameter with one entry per
// person, such as 165 for Alice.
inline constexpr const char* QARN_SETDATA_MD_DOC = R"doc(
    Create corresponding param or set parameters for the model from a ``qarnpy.DataFrame`` data table.

    Parameters:
        dataframe (DataFrame): Data table object.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> md = qp.DataFrame()
    >>> md.headers = ["PEOPLE", "height"]
    >>> md.index_columns = [0]
    >>> md = md.addRow("Alice", 165).addRow("Bruno", 180)
    >>> m.setData(md)
    >>> m.display("height")

    It prints on the process's standard output (not ``sys.stdout``)::

        Name  : height
        Type  : Numb
        Index : List: |1|{"Alice", "Bruno"}
        Entries:
            ["Alice"] -> 165
            ["Bruno"] -> 180
)doc";

// The value must fit the kind of option: an IntOption with a text matches neither overload and
// raises a TypeError. The 0 in the example turns the solver logs off, where the default is 1.
inline constexpr const char* QARN_SETOPTION_INTOPTION_DOC = R"doc(
    Set an integer option for the model instance.

    Parameters:
        option (IntOption): Option to be set.
        value (int): Value for the option.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
)doc";

// Several solver settings travel in one text, parted by spaces: the last line of the example sets
// both num_threads and print.
inline constexpr const char* QARN_SETOPTION_STROPTION_DOC = R"doc(
    Set a string option for the model instance.

    Parameters:
        option (StrOption): Option to be set.
        value (str): Value for the option.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.setOption(qp.StrOption.MODEL_NAME, "diet_problem")
    >>> m.setOption(qp.StrOption.SOLVER, "palvion")
    >>> m.setOption(qp.StrOption.SOLVER_OPTIONS, "num_threads= 2 print=0")
)doc";

// The folder is made before the call, and exist_ok lets the example run again in the same place.
// The default format named here is set in bind_qarn by py::arg, so the two have to be changed
// together.
inline constexpr const char* QARN_WRITE_DOC = R"doc(
    Write the model file to the specified directory.

    Args:
        dir_path (str): Directory to write to(default is the current directory).
        format (str): Format of the model file: nl (default), mps, lp, flat or qrn.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0; var coils >= 0; subto Time: bands / 200 + coils / 140 <= 35;')
    >>> import os
    >>> os.makedirs("model", exist_ok=True)
    >>> m.write("model/")
    >>> os.path.isfile("model/qarn_default_name.nl")
    True
)doc";

// The two prompt blocks form one doctest and share m, so the sentence between them does not start
// a new model. The numbers are those of the class example with two plain variables: 4000 bands and
// 2100 coils give 163000.
inline constexpr const char* QARN_SOLVE_DOC = R"doc(
    Invoke the solver to solve the model.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var bands >= 0 <= 4000; var coils >= 0 <= 4000; maximize Total_Profit: 25 * bands + 30 * coils;'
    ...        'subto Time: bands / 200 + coils / 140 <= 35;')

    Solving needs the solver palvion in a folder of ``SOLVER_PATH``: doctest skips the lines that need it.

    >>> m.setOption(qp.StrOption.SOLVER, "palvion")
    >>> m.setOption(qp.StrOption.SOLVER_PATH, "/usr/local/bin;/usr/bin")
    >>> m.solve()  # doctest: +SKIP
    >>> m.getObjective("Total_Profit").value  # doctest: +SKIP
    163000.0
)doc";

// The call has two modes, and the example shows the one with a name because it needs no solver:
// parameter values are there as soon as eval has run.
inline constexpr const char* QARN_DISPLAY_DOC = R"doc(
    If no output name is specified, outputs the solutions of all models.
    If an output name is specified, outputs the information of the specified symbol.

    Args:
        name (str): Output name.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('param rate[{"bands", "coils"}] := <"bands"> 200, <"coils"> 140;')
    >>> m.display("rate")

    It prints on the process's standard output (not ``sys.stdout``)::

        Name  : rate
        Type  : Numb
        Index : List: |1|{"bands", "coils"}
        Entries:
            ["bands"] -> 200
            ["coils"] -> 140
)doc";

}  // namespace qarnpy
