// Docstrings of the class Tuple.
#pragma once

namespace qarnpy {

// Supplies the help texts that bind_tuple attaches to the class and its methods, with examples in
// doctest form. The class text shows the two ways a tuple is used: filled cell by cell after its
// size is set, and passed to find as the key of one variable.
inline constexpr const char* TUPLE_CLASS_DOC = R"doc(
    The Tuple class is used to represent indexes, which can be integers, strings, or floats.

    A Tuple is used like a list, except that its size is set first and its values
    are assigned afterwards. An index serves to extract a single variable,
    constraint or objective from an entity.

    >>> import qarnpy as qp
    >>> t = qp.Tuple(3)
    >>> t[0] = "bands"
    >>> t[1] = 1
    >>> t[2] = 2.5
    >>> print(t)
    <Tuple with (["bands", 1, 2.5])>
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils"}];')
    >>> make = m.getVariable("Make")
    >>> key = qp.Tuple(1)
    >>> key[0] = "coils"
    >>> make.find(key).name
    'Make["coils"]'
)doc";

// The size fixes the number of cells at once; their values come later through assignment by
// position.
inline constexpr const char* TUPLE_INIT_SIZE_DOC = R"doc(
    Initialize the Tuple class.

    Parameters:
        size (int): Size of the ``Tuple``.

    >>> import qarnpy as qp
    >>> t = qp.Tuple(3)
)doc";

// The example passes a Python tuple because pybind11 fills a vector from other sequences than
// lists too. A str is not taken as a sequence of letters, so a single text needs brackets:
// Tuple(["coils"]).
inline constexpr const char* TUPLE_INIT_VALUES_DOC = R"doc(
    Initialize the Tuple class.

    Parameters:
        values (list): Initial values of the ``Tuple``, each an int, a float or a str.

    >>> import qarnpy as qp
    >>> t = qp.Tuple(("bands", 1, 2.5))
)doc";

// The value comes back as a plain Python object of the cell's own type, hence the quotes around
// 'bands'.
inline constexpr const char* TUPLE_GETITEM_DOC = R"doc(
    Gets the value at the specified index in the ``Tuple`` class.

    The built-in ``[]`` reads a value by position.

    Args:
        index (int): Position of the value.

    Returns:
        int|float|str: The value at that position.

    >>> import qarnpy as qp
    >>> t = qp.Tuple(("bands", 1, 2.5))
    >>> t[0]
    'bands'
)doc";

// The printed result shows that the other two cells keep their values and types.
inline constexpr const char* TUPLE_SETITEM_DOC = R"doc(
    Sets the value at the specified index in the ``Tuple`` class.

    The built-in ``[]`` assigns a value by position.

    Args:
        index (int): Position of the value.
        value (int|float|str): The new value.

    Returns:
        None

    >>> import qarnpy as qp
    >>> t = qp.Tuple(("bands", 1, 2.5))
    >>> t[0] = "coils"
    >>> print(t)
    <Tuple with (["coils", 1, 2.5])>
)doc";

// Cells count whether or not they have been assigned: the example gives 3 with none filled.
inline constexpr const char* TUPLE_LEN_DOC = R"doc(
    Returns the length of the ``Tuple`` class.

    The built-in ``len`` can be used.

    Returns:
        int: The length of the ``Tuple``.

    >>> import qarnpy as qp
    >>> len(qp.Tuple(3))
    3
)doc";

// One cell is printed without square brackets, as (7), and several with them, as in (["bands", 1,
// 2.5]). print comes here because bind_tuple defines no __str__.
inline constexpr const char* TUPLE_REPR_DOC = R"doc(
    Returns the string representation of the ``Tuple`` class.

    The object can be printed directly.

    Returns:
        str: The text of the ``Tuple``.

    >>> import qarnpy as qp
    >>> print(qp.Tuple([7]))
    <Tuple with (7)>
)doc";

}  // namespace qarnpy
