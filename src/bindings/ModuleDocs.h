// The docstring of the module qarnpy; its example writes the model that the
// examples of every other docstring use.
#pragma once

namespace qarnpy {

// Holds the text that the module sets as its docstring: a reference index of the classes, then a
// session that writes the model file steel4.qrn and reads it into m. The raw literal matters: each
// \n in the example must reach Python as a backslash and an n, since a real line break inside the
// quoted strings would be a syntax error. The 630 under the with block is what f.write returns,
// the number of characters written, so an edit to the model text has to change that number too.
inline constexpr const char* MODULE_DOC = R"doc(
    Python API Reference Manual
    ----------------------------

    The Python API consists of the following modules:

        - Constraint - Used to manage constraints
        - DataFrame  - Used for the creation and processing of sets and parameter data
        - QARN       - Used to initiate and manage QARN instances
        - Objective  - Used to manage objective functions
        - Tuple      - Used to represent indexes
        - Variable   - Used to manage decision variables

    Each interface comes with corresponding documentation and examples, which can also be viewed using the ``help`` function.
    Before running the examples under the interface documentation, execute the following statements to complete the necessary model initialization.

    >>> with open("steel4.qrn", "w") as f:
    ...     f.write('set PROD := {"bands", "coils", "plate"};\n'
    ...             'set STAGE := {"reheat", "roll"};\n'
    ...             'set D := {"profit", "commit", "market"};\n'
    ...             'param rate[PROD * STAGE] := | "reheat", "roll" | |"bands"| 200, 200 | |"coils"| 200, 140 | |"plate"| 200, 160 |;\n'
    ...             'param data[PROD * D] := | "profit", "commit", "market" | |"bands"| 25, 1000, 6000 | |"coils"| 30, 500, 4000 | |"plate"| 29, 750, 3500 |;\n'
    ...             'param avail[STAGE] := <"reheat"> 35, <"roll"> 40;\n'
    ...             'var Make[p in PROD] >= data[p, "commit"] <= data[p, "market"];\n'
    ...             'maximize Total_Profit: sum {p in PROD} data[p, "profit"] * Make[p];\n'
    ...             'subto Time: forall {s in STAGE} sum {p in PROD} 1/rate[p, s] * Make[p] <= avail[s];\n')
    630
    >>>
    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.read("steel4.qrn")
)doc";

}  // namespace qarnpy
