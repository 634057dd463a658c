// Docstrings of the class DataFrame and the enumeration Encode.
#pragma once

namespace qarnpy {

// Holds the Python help texts of the table class and its encoding enumeration as compile-time C
// strings; no logic runs here. Each constant is a raw literal ended only by )doc", so quotes,
// parentheses and backslashes inside reach Python exactly as typed. Being inline constexpr, the
// constants can be included in several translation units without duplicate definitions. The
// prompts inside are doctest sessions, which makes indentation and expected output part of the
// content: a result line must start at the same column as its prompt. The member examples import
// what they use and build their own table, so they can run in any order.
inline constexpr const char* ENCODE_ENUM_DOC = R"doc(
    The Encode enumeration class is used to specify the file encoding type when reading ``CSV`` files.
)doc";

// GBK is a superset of GB2312, which is why a file in the narrower encoding can be read under this
// name.
inline constexpr const char* ENCODE_GBK_DOC = R"doc(
    ``gbk`` encoding, used to read files encoded in ``GB2312``.
)doc";

inline constexpr const char* ENCODE_UTF8_DOC = R"doc(
    ``utf-8`` encoding, used to read files encoded in ``UTF-8``.
)doc";

// The set-up moves name and age into the index, so a row is keyed by a pair such as ("Alice", 30),
// and height maps that pair to 165. The set shown as "nameage" is the two index names joined. The
// display output stands in literal blocks after "::" and not under the prompts: doctest captures
// only sys.stdout, so text written to the process's own output would never match an expected
// result. NORMALIZE_WHITESPACE lets the column padding differ, but not the order of the words.
inline constexpr const char* DATAFRAME_CLASS_DOC = R"doc(
    The DataFrame class is used to produce data tables in bulk, with a structure similar to ``excel`` tables.

    Data are added by the native methods of the class, or the table is initialized
    from a ``pandas.DataFrame`` object:

    .. table::

        +-------+-----+-----+--------+
        | name  | age | sex | height |
        +=======+=====+=====+========+
        | Alice | 30  | F   | 165    |
        +-------+-----+-----+--------+
        | Bruno | 41  | M   | 180    |
        +-------+-----+-----+--------+

    The examples of the members assume the following set-up:

    >>> import pandas as pd
    >>> import qarnpy as qp
    >>> pdf = pd.DataFrame({"name": ["Alice", "Bruno"], "age": [30, 41],
    ...                     "sex": ["F", "M"], "height": [165, 180]})
    >>> pdf = pdf.set_index(["name", "age"])
    >>> md = qp.DataFrame(pdf)
    >>> print(md)  # doctest: +NORMALIZE_WHITESPACE
    name  age sex height
    Alice 30 F 165
    Bruno 41 M 180
    >>> m = qp.QARN()
    >>> m.setData(pdf)
    >>> m.display("nameage")

    It prints on the process's standard output (not ``sys.stdout``)::

        Name  : nameage
        Type  : Set
        Index : Pseudo: |0|{}
        Entries:
            Multi: |2|{["Alice", 30], ["Bruno", 41]}

    >>> m.display("height")

    It prints on the process's standard output (not ``sys.stdout``)::

        Name  : height
        Type  : Numb
        Index : Multi: |2|{["Alice", 30], ["Bruno", 41]}
        Entries:
            ["Alice", 30] -> 165
            ["Bruno", 41] -> 180
)doc";

// The session ends in assignments, which echo nothing, so doctest checks only that the conversion
// raises no error. With two of the four columns moved into the index, two data columns remain, sex
// and height.
inline constexpr const char* DATAFRAME_INIT_OBJECT_DOC = R"doc(
    Initialize the data table object from a ``pandas.DataFrame`` object.

    Parameters:
        dataframe (pandas.DataFrame): The pandas data frame to convert.

    >>> import qarnpy as qp
    >>> import pandas as pd
    >>> pdf = pd.DataFrame({"name": ["Alice", "Bruno"], "age": [30, 41],
    ...                     "sex": ["F", "M"], "height": [165, 180]})
    >>> pdf = pdf.set_index(["name", "age"])
    >>> md = qp.DataFrame(pdf)
)doc";

// The rows are added before the names are set, and the names still head the printed text. The
// calls chain because addRow gives back an object that takes the next addRow.
inline constexpr const char* DATAFRAME_STR_DOC = R"doc(
    Returns the string representation of the data table object.

    Returns:
        str: Text of the table.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame().addRow("Alice", 30, "F", 165).addRow("Bruno", 41, "M", 180)
    >>> md.headers = ["name", "age", "sex", "height"]
    >>> print(md)  # doctest: +NORMALIZE_WHITESPACE
    name  age sex height
    Alice 30 F 165
    Bruno 41 M 180
)doc";

// The expected (2, 4) comes from two addRow calls of four values each; the line of column names is
// not counted as a row.
inline constexpr const char* DATAFRAME_SHAPE_DOC = R"doc(
    Returns the number of rows and columns of the data table object.

    Returns:
        tuple: The number of rows and the number of columns.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame().addRow("Alice", 30, "F", 165).addRow("Bruno", 41, "M", 180)
    >>> md.headers = ["name", "age", "sex", "height"]
    >>> print(md.shape)
    (2, 4)
)doc";

// Positions count from 0, so [0, 3] picks name and height out of the four columns and leaves out
// age and sex.
inline constexpr const char* DATAFRAME_USE_COLUMNS_DOC = R"doc(
    **Returns** or **sets** the list of column indexes to be used when the data table object is added to the model (column indexes start from 0).

    Returns:
        list: Positions of the columns in use.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame().addRow("Alice", 30, "F", 165).addRow("Bruno", 41, "M", 180)
    >>> md.headers = ["name", "age", "sex", "height"]
    >>> md.use_columns = [0, 3]
    >>> md.use_columns
    [0, 3]
)doc";

inline constexpr const char* DATAFRAME_INDEX_COLUMNS_DOC = R"doc(
    **Returns** or **sets** the list of index columns for the data table object.

    Returns:
        list: Positions of the index columns.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame().addRow("Alice", 30, "F", 165).addRow("Bruno", 41, "M", 180)
    >>> md.headers = ["name", "age", "sex", "height"]
    >>> md.index_columns = [0]
    >>> md.index_columns
    [0]
)doc";

// The letters go by position: "sn" describes a text column followed by a number column, as in a
// row holding Alice and 30.
inline constexpr const char* DATAFRAME_PATTERN_DOC = R"doc(
    **Returns** or **sets** the data matching pattern when reading a ``CSV`` file through the ``read_csv`` interface(default: '', automatic matching).

    - n - Matches numbers
    - s - Matches strings

    Returns:
        str: The pattern, one letter per column.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame()
    >>> md.pattern = "sn"
)doc";

inline constexpr const char* DATAFRAME_DELIMITER_DOC = R"doc(
    **Returns** or **sets** the delimiter for data rows when reading a ``CSV`` file through the ``read_csv`` interface(default: ',').

    Returns:
        str: The delimiter.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame()
    >>> md.delimiter = ";"
)doc";

inline constexpr const char* DATAFRAME_COMMENT_DOC = R"doc(
    **Returns** or **sets** the comment character for data rows when reading a ``CSV`` file through the ``read_csv`` interface(default: '', no comments).

    Returns:
        str: The comment character.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame()
    >>> md.comment = "#"
)doc";

// Row numbers start at 0, so 0 names the first line as the header; that is why "no header" needs a
// value outside the range, -1.
inline constexpr const char* DATAFRAME_HEADER_DOC = R"doc(
    **Returns** or **sets** the row number of the table header when reading a ``CSV`` file through the ``read_csv`` interface(default: -1, no header).

    Returns:
        int: The header row number.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame()
    >>> md.header
    -1
    >>> md.header = 0
)doc";

// The echoed list has single quotes because the prompt shows Python's repr; double quotes in the
// expected line would fail under doctest.
inline constexpr const char* DATAFRAME_HEADERS_DOC = R"doc(
    **Returns** or **sets** the list of column names of the data table when reading a ``CSV`` file through the ``read_csv`` interface.

    When a header line is set, the names are updated while reading.

    Returns:
        list: The column names.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame().addRow("Alice", 30, "F", 165).addRow("Bruno", 41, "M", 180)
    >>> md.headers = ["name", "age", "sex", "height"]
    >>> md.headers
    ['name', 'age', 'sex', 'height']
    >>> md.headers = ["who", "years", "gender", "cm"]
)doc";

// The default can be seen in the class example, where the index columns name and age give
// "nameage".
inline constexpr const char* DATAFRAME_INDEX_NAME_DOC = R"doc(
    **Returns** or **sets** the current index column name. If not set, the default is to use the concatenated string of index column names in the data table.

    Returns:
        str: The index column name.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame()
    >>> md.index_name = "PEOPLE"
)doc";

inline constexpr const char* DATAFRAME_DATA_NAMES_DOC = R"doc(
    **Returns** or **sets** the list of names of the current data columns. If not set, the default is to use the list of data column names in the data table.

    Returns:
        list: The data column names.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame()
    >>> md.data_names = ["gender", "cm"]
)doc";

// Here -1 is a marker and not a count, so it differs from 0, which asks for no rows to be skipped.
inline constexpr const char* DATAFRAME_SKIP_DOC = R"doc(
    **Returns** or **sets** the number of rows to skip when reading a ``CSV`` file through the ``read_csv`` interface(default: -1, start from the non-header row).

    Returns:
        int: The number of rows to skip.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame()
    >>> md.skip = 1
)doc";

// The example prints the value because print uses str(); a bare expression would echo the repr,
// which for a pybind11 enumeration also carries the number.
inline constexpr const char* DATAFRAME_ENCODE_DOC = R"doc(
    **Returns** or **sets** the encoding to be used when reading a ``CSV`` file through the ``read_csv`` interface(default: ``UTF8``).

    Returns:
        Encode: The encoding.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame()
    >>> print(md.encode)
    Encode.UTF8
    >>> md.encode = qp.Encode.GBK
    >>> print(md.encode)
    Encode.GBK
)doc";

// The settings are assigned before readCSV because the call itself takes only the path. The \n
// sequences must stay two characters in C++ so that Python, not the compiler, turns them into line
// ends. The 123 is what f.write returns, the characters written: 20 for the names line, five rows
// of 15 and two of 14. Changing any sample row changes this number. With skip at 1 the names line
// is passed over, leaving 7 rows, and "snsn" gives one letter to each of the 4 columns.
inline constexpr const char* DATAFRAME_READ_CSV_DOC = R"doc(
    Read csv file. Specify the settings the file needs first: pattern (default: '', automatic matching), header (default: -1, no header), skip (default: -1, start from the non-header row), delimiter (default: ','), comment (default: '', no comments) and encode (default: ``UTF8``).

    Args:
        filepath (str): Path of the file.

    Returns:
        DataFrame: The data table object itself, for chained calls.

    >>> import qarnpy as qp
    >>> with open("people.csv", "w") as f:
    ...     f.write("name age sex height\n"
    ...             "Alice 30 F 165\nBruno 41 M 180\nCarla 35 F 172\nDavid 28 M 176\n"
    ...             "Emma 52 F 160\nFelix 33 M 185\nGina 47 F 168\n")
    123
    >>> table = qp.DataFrame()
    >>> table.skip = 1
    >>> table.delimiter = " "
    >>> table.pattern = "snsn"
    >>> table.readCSV("people.csv").shape
    (7, 4)
)doc";

// The documented skip default is 0 here but -1 in DATAFRAME_READ_CSV_DOC, so the two parameter
// lists are not interchangeable. The sample adds a 12-character comment line to the 123 of the
// other example, hence 135. Skipping one line drops the names and "#" drops the comment, so the
// shape is again (7, 4). Mode "w" replaces any people.csv left by the other example.
inline constexpr const char* DATAFRAME_READ_CSV_ADVANCED_DOC = R"doc(
    Read csv file, you can specify at the same time: pattern (default: '', automatic matching), header (default: -1, no header), skip (default: 0), delimiter (default: ','), comment (default: '', no comments) and encode (default: ``UTF8``).

    Args:
        filepath (str): Path of the file.
        pattern (str): Data matching pattern, one letter per column: n for numbers, s for strings.
        header (int): Row number of the table header, -1 for none.
        skip (int): Number of rows to skip.
        delimiter (str): Delimiter of the data rows.
        comment (str): Comment character of the data rows.
        encode (Encode): Encoding of the file.

    Returns:
        DataFrame: The data table object itself, for chained calls.

    >>> import qarnpy as qp
    >>> with open("people.csv", "w") as f:
    ...     f.write("name age sex height\n# a comment\n"
    ...             "Alice 30 F 165\nBruno 41 M 180\nCarla 35 F 172\nDavid 28 M 176\n"
    ...             "Emma 52 F 160\nFelix 33 M 185\nGina 47 F 168\n")
    135
    >>> table = qp.DataFrame().readCSVAdvanced("people.csv", skip=1, delimiter=" ", comment="#")
    >>> table.shape
    (7, 4)
)doc";

}  // namespace qarnpy
