"""The module as a whole: its attributes, enumerations, exception translation
and docstrings."""
import doctest
import os
import pydoc
import re
import subprocess
import sys

import pandas as pd
import pytest

import qarnpy as qp
from conftest import example_sources
from waiting import hang_limit


def test_version_and_banner():
    assert qp.version == "2.6.0"
    assert qp.banner.startswith("Palvion Evra 2.6.0 | (")
    assert qp.qarnpy.__name__ == "qarnpy.qarnpy"
    # The classes name the package they are used through.
    assert str(qp.Tuple) == "<class 'qarnpy.Tuple'>"


def test_enumerations_compare_as_their_underlying_enums_do():
    # Unscoped enums equal plain ints; the scoped Encode equals only itself.
    assert qp.IntOption.SOLVER_OUTPUT == 1
    assert qp.Integrality(2) == qp.Integrality.BINARY
    assert int(qp.Integrality.AUXILIARY) == 4
    assert qp.Encode.UTF8 != 1 and qp.Encode.GBK != 0
    assert qp.Encode(0) == qp.Encode.GBK and qp.Encode.GBK.value == 0
    assert str(qp.Encode.GBK) == "Encode.GBK"
    assert list(qp.StrOption.__members__.items()) == [
        ("MODEL_NAME", qp.StrOption(1)), ("SOLVER", qp.StrOption(2)),
        ("SOLVER_OPTIONS", qp.StrOption(4)), ("SOLVER_PATH", qp.StrOption(3))]
    assert list(qp.IntOption.__members__) == ["SOLVER_OUTPUT"]
    for name in ("UTF8", "GBK", "SOLVER_OUTPUT", "SOLVER", "CONTINUOUS"):
        assert not hasattr(qp.qarnpy, name)
    with pytest.raises(TypeError):
        qp.IntOption.SOLVER_OUTPUT + 1


EXCEPTIONS = [
    # core::Exception: the kind's name, ": " and the message
    ("core error", lambda m: m.getVariable("nosuch"), RuntimeError, r"^TypeError: symbol is null$"),
    ("std::runtime_error", lambda m: m.setData(qp.DataFrame()), RuntimeError,
     r"^row column names unspecified$"),
    ("std::out_of_range", lambda m: m.getConstraint("Time")[2], IndexError, r"out of range"),
    ("cast failure", lambda m: qp.DataFrame().setValue(0, 0, 2**31), RuntimeError,
     r"^Unable to cast Python instance of type <class 'int'>"),
    ("unmatched arguments", lambda m: m.getConstraint(7), TypeError,
     r"incompatible function arguments"),
    ("find without arguments", lambda m: m.getConstraint("Time").find(), RuntimeError,
     r"^invalid number of indices$"),
    ("find with None", lambda m: m.getVariable("Make").find(None), RuntimeError,
     r"^not support type in Tuple$"),
    ("not a data frame", lambda m: m.setData({"a": [1]}), RuntimeError,
     r"^not support type <class 'dict'> for DataFrame initialization$"),
    ("index value type", lambda m: qp.DataFrame(pd.DataFrame({"a": [1]}, index=[None])),
     RuntimeError, r"^not support type <class 'NoneType'> in index 95$"),
    # a NUL byte in the statement shows, and the report runs on past it
    ("NUL byte in the source", lambda m: m.eval('x = "a\0b" + 1;'), RuntimeError,
     r'\n\*\*\*   x = "a\\x00b" \+ 1;\n {6}\^{16}\nTypeError: unsupported operand'),
    # a source line cut for its length keeps whole characters, so the report decodes
    ("long line of non-ASCII text", lambda m: m.eval("param : K : a =\nk1 '" + "é" * 600 + "'\n;"),
     RuntimeError, r"^\*\*\* File \"<stdin>\", line 2, column 3\n\*\*\*   k1 'é{505}\n {8}\^\^\nSyntaxError: "),
    ("tuple index item", lambda m: qp.DataFrame(pd.DataFrame(
        {"a": [1]}, index=pd.MultiIndex.from_tuples([(b"x", 1)], names=["k", "j"]))),
     RuntimeError, r"^not support type in index$"),
]


@pytest.mark.parametrize("call, error, pattern", [row[1:] for row in EXCEPTIONS],
                         ids=[row[0] for row in EXCEPTIONS])
def test_exception_translation(steel, call, error, pattern):
    with pytest.raises(error, match=pattern):
        call(steel)


# Error paths whose text carries what the user wrote: files that the calls
# find (by names given as bytes), the call, and patterns that the texts of the
# error and its causes show. Bytes that are no UTF-8 show as U+FFFD; no other
# part of the error is lost.
USER_TEXT_ERRORS = [
    # the message is cut at 1023 bytes, after the last whole character
    ("read statement field cut for its length", {b"long.txt": "é".encode() * 600 + b"\n"},
     lambda m: m.eval('param p := read "long.txt" as "n+";'),
     [r'\*\*\*   param p := read "long.txt" as "n\+";\n',
      r'\nFatalError: numeric field\. read as "é{499}$']),
    ("read statement field in Latin-1", {b"lat.txt": b"caf\xe9\n"},
     lambda m: m.eval('param p := read "lat.txt" as "n+";'),
     [r'FatalError: numeric field\. read as "caf\ufffd", this is not a number\.\n'
      r'\*{3} {12}File "lat\.txt", line 1$']),
    ("read statement file name", {}, lambda m: m.eval(b'param p := read "caf\xe9.txt" as "n+";'),
     [r'\*\*\*   param p := read "caf\ufffd\.txt"', r"IOReadError: .*caf\ufffd\.txt"]),
    ("read_csv file name and ragged row", {b"caf\xe9.csv": b"k,v\na,1\nb\n"},
     lambda m: m.eval(b'param : K : v = read_csv("caf\xe9.csv");'),
     [r"IOReadError: call read_csv function error",
      r"IOReadError: row size not match in file: caf\ufffd\.csv line 3"]),
    ("read_csv argument", {b"d.csv": b"k,v\na,1\n"},
     lambda m: m.eval(b'param : K : v = read_csv("d.csv", use_col="1,caf\xe9");'),
     [r"ValueError: use_col piece 'caf\ufffd' is not a column number"]),
    ("DataFrame.readCSV file name", {}, lambda m: qp.DataFrame().readCSV(b"caf\xe9.csv"),
     [r"^IOReadError: caf\ufffd\.csv"]),
    ("syntax error in a Latin-1 model file", {b"lat.qrn": b'param p := "caf\xe9" +;\n'},
     lambda m: m.read("lat.qrn"),
     [r'^\*\*\* File "lat\.qrn", line 1, column 20\n\*\*\*   param p := "caf\ufffd" \+;\n {25}\^\n'
      r"SyntaxError: unexpected `;`$"]),
    ("model file name", {b"caf\xe9.qrn": b"param p := 1 +;\n"}, lambda m: m.read(b"caf\xe9.qrn"),
     [r'^\*\*\* File "caf\ufffd\.qrn", line 1, column 15\n']),
    ("included file name", {b"caf\xe9.qrn": b"param p := 1 +;\n"},
     lambda m: m.eval(b'include "caf\xe9.qrn";'), [r'^\*\*\* File "caf\ufffd\.qrn", line 1']),
    ("missing model file", {}, lambda m: m.read(b"caf\xe9.qrn"),
     [r"^FileNotFoundError: caf\ufffd\.qrn does not exist$"]),
    ("invalid character in a name", {}, lambda m: m.eval(b"print x\xe9;"),
     [r"\*\*\*   print x\ufffd;\n {13}\^\nSyntaxError: invalid character \\xe9$"]),
    ("unknown index", {}, lambda m: m.eval(b'param p := "a": 1; print p["x\xe9"];'),
     [r'IndexError: unknown index x\ufffd for symbol "p"$']),
    ("long unknown index", {}, lambda m: m.eval(b'param p := "a": 1; print p["' + b"\xe9" * 600 + b'"];'),
     [r'IndexError: unknown index \ufffd{600} for symbol "p"$']),
    ("data key outside the index set", {},
     lambda m: m.eval(b'set K := {"a"}; param p{K} := "caf\xe9": 1;'),
     [r"NameError: invalid element caf\ufffd for symbol$"]),
    ("solver name", {}, lambda m: m.eval(b'option solver "caf\xe9"; solve;'),
     [r"ValueError: unsupported solver caf\ufffd$"]),
    ("name looked up", {}, lambda m: m.display(b"caf\xe9"),
     [r"^NameError: name `caf\ufffd` is not defined$"]),
    ("directory written to", {}, lambda m: m.write(b"caf\xe9/x", "lp"),
     [r"^FileNotFoundError: caf\ufffd/x does not exist$"]),
]


def error_chain(error):
    """The error and the errors it was raised from, outermost first."""
    while error is not None:
        yield error
        error = error.__cause__


@pytest.mark.parametrize("files, call, patterns", [row[1:] for row in USER_TEXT_ERRORS],
                         ids=[row[0] for row in USER_TEXT_ERRORS])
def test_errors_keep_user_text_that_is_no_utf8(workdir, files, call, patterns):
    for name, data in files.items():
        (workdir / os.fsdecode(name)).write_bytes(data)
    with pytest.raises(RuntimeError) as raised:
        call(qp.QARN())
    chain = list(error_chain(raised.value))
    assert all(type(error) is RuntimeError for error in chain)
    texts = [str(error) for error in chain]
    for pattern in patterns:
        assert any(re.search(pattern, text) for text in texts), (pattern, texts)


def test_help_shows_the_manual():
    page = pydoc.render_doc(qp, renderer=pydoc.plaintext)
    assert "Python API Reference Manual" in page
    roles = {"Constraint": "Used to manage constraints",
             "DataFrame": "Used for the creation and processing of sets and parameter data",
             "QARN": "Used to initiate and manage QARN instances",
             "Objective": "Used to manage objective functions",
             "Tuple": "Used to represent indexes",
             "Variable": "Used to manage decision variables"}
    lines = [f"        - {name:<10} - {role}" for name, role in roles.items()]
    assert "\n".join(lines) in qp.__doc__
    for line in lines:
        assert line.strip() in page


def test_help_shows_the_classes():
    page = pydoc.render_doc(qp, renderer=pydoc.plaintext)
    for cls in (qp.Constraint, qp.DataFrame, qp.QARN, qp.Objective, qp.Tuple, qp.Variable,
                qp.IntOption, qp.StrOption, qp.Integrality, qp.Encode):
        assert f"class {cls.__name__}(pybind11_builtins.pybind11_object)" in page
    for cls in (qp.Constraint, qp.DataFrame, qp.QARN, qp.Objective, qp.Tuple, qp.Variable):
        assert cls.__doc__.strip().split("\n")[0] in page
    # the names that `from qarnpy import *` gives stay those of the module
    names = {}
    exec("from qarnpy import *", names)
    assert {"QARN", "Tuple", "Encode", "version", "banner"} <= names.keys()


def test_module_example_runs_as_written(workdir):
    namespace = {}
    for example in example_sources(qp.qarnpy.__doc__):
        exec(example.source, namespace)
    assert (workdir / "steel4.qrn").is_file()
    assert len(namespace["m"].getConstraint("Time")) == 2
    assert namespace["qp"] is qp


SIGNATURE = re.compile(r"^(\d+\. )?\w+\(.*\)( -> .*)?$")
ENUM_MEMBER = re.compile(r"^  \w+ : $")


def description_lines(doc):
    """The first line of each docstring in `doc`: of the whole, of each
    overload past pybind11's signature line, of each enumeration member."""
    lines = [line for line in doc.split("\n") if line.strip()]
    return [line for i, line in enumerate(lines)
            if not SIGNATURE.match(line) and line != "Overloaded function."
            and (i == 0 or SIGNATURE.match(lines[i - 1]) or ENUM_MEMBER.match(lines[i - 1]))]


DESCRIPTIONS = [
    (qp.Constraint, "Constraint - The constraint class is used to bind a constraint entity in the optimization model."),
    (qp.Constraint.__getitem__, "When the constraint entity is a collection of constraints, returns the specific constraint at the specified position."),
    (qp.Constraint.__iter__, "When the constraint entity is a collection of constraints, iterates over the constraint collection."),
    (qp.Constraint.__len__, "When the constraint entity is a collection of constraints, returns the size of the constraint collection."),
    (qp.Constraint.__repr__, "Returns the string representation of the constraint collection."),
    (qp.Constraint.body, "When the constraint entity is a specific constraint, returns the value of the constraint expression calculated based on the current variable values."),
    (qp.Constraint.find, "When the constraint entity is a collection of constraints, returns the specific constraint indexed by ``Tuple``."),
    (qp.Constraint.lslack, "When the constraint entity is a specific constraint, returns the amount of improvement(difference) relative to the lower bound of the current constraint value."),
    (qp.Constraint.slack, "When the constraint entity is a specific constraint, returns the minimum amount of improvement (minimum difference) relative to the upper and lower bounds of the current constraint value."),
    (qp.Objective, "Objective - The Objective class is used to bind an objective function entity in the optimization model."),
    (qp.Objective.message, "Returns the message the solver gave at the end of the last solve."),
    (qp.Objective.result, "Returns the word for the solve result code of the last solve."),
    (qp.Objective.xref, "When the objective entity is a specific objective, returns all variables related to the objective."),
    (qp.Variable, "Variable - The Variable class is used to bind a decision variable entity in the optimization model."),
    (qp.Integrality, "The Integrality enum class is used to specify the type of decision variables."),
    (qp.Integrality, "``BINARY`` - Binary variable."),
    (qp.Tuple, "The Tuple class is used to represent indexes, which can be integers, strings, or floats."),
    (qp.Tuple.__init__, "Initialize the Tuple class."),
    (qp.QARN, "The QARN class is used to represent a model instance. It manages the model's parameters, variables, constraints, objectives, options, etc."),
    (qp.QARN.__init__, "Initialize a model instance."),
    (qp.QARN.getVariable, "Get a decision variable entity by the specified name from the model instance."),
    (qp.QARN.eval, "Read modeling instructions from a string and execute them."),
    (qp.QARN.setData, "Create corresponding param or set parameters for the model from a ``qarnpy.DataFrame`` data table."),
    (qp.QARN.setData, "Create corresponding param or set parameters for the model from a ``pandas.DataFrame`` data table."),
    (qp.QARN.setOption, "Set a string option for the model instance."),
    (qp.QARN.write, "Write the model file to the specified directory."),
    (qp.QARN.display, "If no output name is specified, outputs the solutions of all models."),
    (qp.QARN.startCmd, "Execute the interactive command line."),
    (qp.QarnModel.start_cmd, "Execute the interactive command line, deprecated interface."),
    (qp.IntOption, "The IntOption enum class is used to specify integer type options to configure."),
    (qp.StrOption, "The StrOption enum class is used to specify string type options to configure."),
    (qp.Encode, "The Encode enumeration class is used to specify the file encoding type when reading ``CSV`` files."),
    (qp.Encode, "``utf-8`` encoding, used to read files encoded in ``UTF-8``."),
    (qp.DataFrame, "The DataFrame class is used to produce data tables in bulk, with a structure similar to ``excel`` tables."),
    (qp.DataFrame.__init__, "Initialize the data table object from a ``pandas.DataFrame`` object."),
    (qp.DataFrame.shape, "Returns the number of rows and columns of the data table object."),
    (qp.DataFrame.addRow, "Adds a row of data to the data table object."),
    (qp.DataFrame.use_columns, "**Returns** or **sets** the list of column indexes to be used when the data table object is added to the model (column indexes start from 0)."),
    (qp.DataFrame.skip, "**Returns** or **sets** the number of rows to skip when reading a ``CSV`` file through the ``read_csv`` interface(default: -1, start from the non-header row)."),
    (qp.DataFrame.readCSVAdvanced, "Read csv file, you can specify at the same time: pattern (default: '', automatic matching), header (default: -1, no header), skip (default: 0), delimiter (default: ','), comment (default: '', no comments) and encode (default: ``UTF8``)."),
]


@pytest.mark.parametrize("target, description", DESCRIPTIONS,
                         ids=[f"{getattr(t, '__qualname__', t)}-{i}" for i, (t, _) in enumerate(DESCRIPTIONS)])
def test_docstrings_open_with_their_description(target, description):
    assert "    " + description in description_lines(target.__doc__)


def documented():
    """Every docstring of the module that holds >>> examples, by the name
    doctest gives it."""
    yield "qarnpy", qp.qarnpy.__doc__
    for cls in (qp.Tuple, qp.QARN, qp.QarnModel, qp.Variable, qp.Constraint, qp.Objective,
                qp.DataFrame, qp.IntOption, qp.StrOption, qp.Integrality, qp.Encode):
        if ">>>" in (cls.__doc__ or ""):
            yield f"qarnpy.{cls.__name__}", cls.__doc__
        for name, member in vars(cls).items():
            doc = getattr(member, "__doc__", None)
            wrapped = callable(member) or isinstance(member, property)
            if wrapped and isinstance(doc, str) and ">>>" in doc:
                yield f"qarnpy.{cls.__name__}.{name}", doc


def doctests():
    """The docstrings with examples that doctest.testmod finds in the package, by name."""
    return {test.name: test for test in doctest.DocTestFinder().find(qp) if test.examples}


def test_doctest_finds_the_classes_and_their_members_in_the_package():
    assert all(cls.__module__ == "qarnpy" for cls in (qp.QARN, qp.Tuple, qp.Encode))
    found = doctests()
    for name, doc in documented():
        assert name in found and found[name].docstring == doc, name


def test_plain_doctest_passes_every_docstring_example(workdir):
    """doctest.testmod(qarnpy) with its default flags, in a fresh interpreter
    and an empty folder: every docstring makes what its examples use."""
    script = ("import doctest, sys, qarnpy\n"
              "results = doctest.testmod(qarnpy)\n"
              "sys.exit(results.failed > 0 or results.attempted == 0)\n")
    run = subprocess.run([sys.executable, "-c", script], cwd=workdir, capture_output=True,
                         text=True, timeout=hang_limit(120))
    assert run.returncode == 0, run.stdout + run.stderr


# The solver directory that the examples name.
DOCUMENTED_SOLVER_PATH = "/usr/local/bin;/usr/bin"
# What a docstring says where doctest skips its lines that need a solver.
SOLVER_SKIP_NOTE = "doctest skips the lines that need it"
# What an example prints on the process's standard output, which doctest does
# not see, is shown after it as a literal block of text.
PRINTED_BLOCK = re.compile(
    r"^    It prints on the process's standard output \(not ``sys.stdout``\)::\n\n"
    r"((?:        .*\n)+)", re.MULTILINE)


def printed_blocks(doc):
    return [re.sub(r"^        ", "", block, flags=re.MULTILINE)
            for block in PRINTED_BLOCK.findall(doc)]


@pytest.mark.parametrize("name", sorted(doctests()))
def test_docstring_examples_pass_with_a_solver(standin_dir, workdir, capfd, name):
    """Each docstring's examples pass as doctest.testmod runs them, with the
    stand-in solver in the directory the examples name, so that the lines
    that plain doctest skips for want of a solver run as well. What the
    library prints is the text shown for it."""
    test = doctests()[name]
    for example in test.examples:
        example.source = example.source.replace(DOCUMENTED_SOLVER_PATH, standin_dir)
        if example.options.pop(doctest.SKIP, False):
            assert SOLVER_SKIP_NOTE in test.docstring, f"{name}: a skip that says no why"
    report = []
    capfd.readouterr()
    runner = doctest.DocTestRunner()
    runner.run(test, out=report.append)
    assert runner.failures == 0, "".join(report)
    printed = capfd.readouterr().out
    for block in printed_blocks(test.docstring):
        assert block in printed


def test_member_examples_use_their_member():
    # A member's examples read or call that member, not a neighbour whose
    # docstring it shares.
    for name, doc in documented():
        owner, _, member = name.rpartition(".")
        # Members only: the owner of a class is the module.
        if "." in owner and not member.startswith("__"):
            sources = "".join(example.source for example in example_sources(doc))
            assert f".{member}" in sources, name
