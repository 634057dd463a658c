"""Test stand-in for pyomo.environ: the components generated scripts use.

It follows the behaviour Pyomo documents where a script's meaning depends on
it: components are built as soon as they are assigned to a ConcreteModel;
rules receive the model and the components of the index, flattened; a Param
dictionary may only use keys of its index set, a missing value falls back to
the default or is an error; Var bounds combine with the domain's; relations
become (lower, body, upper) as Pyomo's constraints store them, constants on
one side moved into the bound; relations and Boolean tests on expressions
with variables are errors. It refuses what Pyomo refuses: a set rule that
returns None (Set.Skip leaves the member out), a RangeSet whose step points
away from its end, a row that resolves to True or False, and a component
named after an attribute of the model. It solves nothing: SolverFactory
gives a solver whose solve() only reports that.
"""

import math

minimize = 1
maximize = -1


# --------------------------------------------------------------------- values

def _unwrap(obj):
    """A scalar variable component as its one member."""
    return obj._scalar() if isinstance(obj, Var) else obj


def value(obj):
    """The number an expression, parameter or variable stands for."""
    obj = _unwrap(obj)
    if isinstance(obj, _Numeric):
        return obj._value()
    return obj


def is_potentially_variable(obj):
    return _has_variables(obj)


def _has_variables(obj):
    obj = _unwrap(obj)
    if isinstance(obj, _VarData):
        return True
    if isinstance(obj, _Expression):
        return any(_has_variables(arg) for arg in obj.args)
    return False


class _Numeric:
    __hash__ = object.__hash__

    def _value(self):
        raise NotImplementedError

    def __add__(self, other):
        return _Expression("+", self, other)

    def __radd__(self, other):
        return _Expression("+", other, self)

    def __sub__(self, other):
        return _Expression("-", self, other)

    def __rsub__(self, other):
        return _Expression("-", other, self)

    def __mul__(self, other):
        return _Expression("*", self, other)

    def __rmul__(self, other):
        return _Expression("*", other, self)

    def __truediv__(self, other):
        return _Expression("/", self, other)

    def __rtruediv__(self, other):
        return _Expression("/", other, self)

    def __neg__(self):
        return _Expression("neg", self)

    def __pos__(self):
        return self

    def __le__(self, other):
        return _Relation(self, "<=", other)

    def __ge__(self, other):
        return _Relation(other, "<=", self)

    def __eq__(self, other):
        return _Relation(self, "==", other)

    def __lt__(self, other):
        return _Relation(self, "<", other)

    def __gt__(self, other):
        return _Relation(other, "<", self)

    def __bool__(self):
        raise TypeError("Cannot convert non-constant Pyomo expression to bool")


class _Expression(_Numeric):
    def __init__(self, op, *args):
        self.op = op
        self.args = args

    def _value(self):
        vals = [value(a) for a in self.args]
        if self.op == "+":
            return vals[0] + vals[1]
        if self.op == "-":
            return vals[0] - vals[1]
        if self.op == "*":
            return vals[0] * vals[1]
        if self.op == "/":
            return vals[0] / vals[1]
        return -vals[0]


class _Relation:
    """lhs <= rhs, lhs < rhs or lhs == rhs between expressions."""

    def __init__(self, lhs, op, rhs):
        self.lhs, self.op, self.rhs = lhs, op, rhs

    def __bool__(self):
        raise TypeError("Cannot convert a relational expression to bool")

    def bounds_and_body(self):
        if self.op == "<":
            raise ValueError("Constraint created with a strict inequality")
        lhs_const = not _has_variables(self.lhs)
        rhs_const = not _has_variables(self.rhs)
        if self.op == "==":
            if rhs_const:
                return value(self.rhs), self.lhs, value(self.rhs)
            if lhs_const:
                return value(self.lhs), self.rhs, value(self.lhs)
            return 0, self.lhs - self.rhs, 0
        if rhs_const:
            return None, self.lhs, value(self.rhs)
        if lhs_const:
            return value(self.lhs), self.rhs, None
        return None, self.lhs - self.rhs, 0


def _finite_or_none(bound):
    if bound is None:
        return None
    bound = value(bound)
    if bound in (math.inf, -math.inf):
        return None
    return bound


# --------------------------------------------------------------------- components

class _Component:
    def __init__(self):
        self.name = None
        self.model = None

    def _construct(self, model, name):
        self.model = model
        self.name = name

    def pprint(self):
        print(f"{self.name} : {type(self).__name__}")


def _flat(key):
    """A member as the tuple of its components."""
    return key if isinstance(key, tuple) else (key,)


def _call_rule(rule, model, key):
    if key is None:
        return rule(model)
    return rule(model, *_flat(key))


def _index_members(args):
    """Members of the index set that positional component arguments give."""
    if not args:
        return None
    sets = [_as_set(a) for a in args]
    index = sets[0]
    for other in sets[1:]:
        index = _SetProduct(index, other)
    return list(index)


class _SetBase:
    """An ordered finite set; operations keep the left operand's order."""

    def _members(self):
        raise NotImplementedError

    def __iter__(self):
        return iter(self._members())

    def __len__(self):
        return len(self._members())

    def __contains__(self, item):
        members = self._members()
        if item in members:
            return True
        return isinstance(item, tuple) and len(item) == 1 and item[0] in members

    def __or__(self, other):
        return _SetOperation("|", self, _as_set(other))

    def __ror__(self, other):
        return _SetOperation("|", _as_set(other), self)

    def __and__(self, other):
        return _SetOperation("&", self, _as_set(other))

    def __rand__(self, other):
        return _SetOperation("&", _as_set(other), self)

    def __sub__(self, other):
        return _SetOperation("-", self, _as_set(other))

    def __rsub__(self, other):
        return _SetOperation("-", _as_set(other), self)

    def __xor__(self, other):
        return _SetOperation("^", self, _as_set(other))

    def __rxor__(self, other):
        return _SetOperation("^", _as_set(other), self)

    def __mul__(self, other):
        return _SetProduct(self, _as_set(other))

    def __rmul__(self, other):
        return _SetProduct(_as_set(other), self)


class _ListSet(_SetBase):
    def __init__(self, items):
        self.items = []
        for item in items:
            if item not in self.items:
                self.items.append(item)

    def _members(self):
        return self.items


def _as_set(obj):
    if isinstance(obj, _SetBase):
        return obj
    if isinstance(obj, (list, tuple, set, frozenset, range)):
        return _ListSet(obj)
    raise TypeError(f"cannot use {obj!r} as a set")


class _SetOperation(_SetBase):
    def __init__(self, op, left, right):
        self.op, self.left, self.right = op, left, right

    def _members(self):
        a, b = list(self.left), list(self.right)
        if self.op == "|":
            return a + [m for m in b if m not in a]
        if self.op == "&":
            return [m for m in a if m in b]
        if self.op == "-":
            return [m for m in a if m not in b]
        return [m for m in a if m not in b] + [m for m in b if m not in a]


class _SetProduct(_SetBase):
    def __init__(self, left, right):
        self.left, self.right = left, right

    def _members(self):
        return [_flat(a) + _flat(b) for a in self.left for b in self.right]


class SetOf(_ListSet):
    """An ordered set over the members of a list or range."""


class RangeSet(_SetBase, _Component):
    """RangeSet(end), RangeSet(start, end) or RangeSet(start, end, step), end
    included; its members come in ascending order, as Pyomo orders them."""

    def __init__(self, *args):
        _Component.__init__(self)
        self.args = args

    def _members(self):
        vals = [value(a) for a in self.args]
        start, end, step = 1, vals[0], 1
        if len(vals) >= 2:
            start, end = vals[0], vals[1]
        if len(vals) == 3:
            step = vals[2]
        if step == 0:
            raise ValueError("RangeSet step must not be zero")
        if (end - start) * step < 0:
            raise ValueError("NumericRange: start, end ordering incompatible with step direction "
                             f"(got [{start}:{end}:{step}])")
        members, current = [], start
        while (step > 0 and current <= end) or (step < 0 and current >= end):
            members.append(current)
            current += step
        return sorted(members)


class Set(_SetBase, _Component):
    Skip = object()

    def __init__(self, *args, initialize=None, **kwargs):
        _Component.__init__(self)
        self.index_args = args
        self.initialize = initialize
        self.data = None

    def _construct(self, model, name):
        _Component._construct(self, model, name)
        index = _index_members(self.index_args)
        if index is None:
            self.data = _ListSet(self._initial(model, None)).items
            return
        self.data = {}
        for key in index:
            members = self._initial(model, key)
            if members is not Set.Skip:
                self.data[key] = _ListSet(members)

    def _initial(self, model, key):
        init = self.initialize
        if callable(init) and not isinstance(init, _SetBase):
            init = _call_rule(init, model, key)
            if init is Set.Skip:
                return init
            if init is None:
                raise ValueError("Set rule or initializer returned None instead of Set.Skip")
        elif isinstance(init, dict):
            init = init.get(key)
            if init is None:
                raise KeyError(f"Index {key!r} is not valid for set {self.name}")
        return [] if init is None else list(init)

    def _members(self):
        if isinstance(self.data, dict):
            raise TypeError(f"indexed set {self.name} has no members of its own")
        return self.data

    def is_indexed(self):
        return isinstance(self.data, dict)

    def keys(self):
        return self.data.keys()

    def __getitem__(self, key):
        return self.data[key]


class Param(_Numeric, _Component):
    _NO_DEFAULT = object()

    def __init__(self, *args, initialize=None, default=_NO_DEFAULT, mutable=False, **kwargs):
        _Component.__init__(self)
        self.index_args = args
        self.initialize = initialize
        self.default = default
        self.values = {}

    def _construct(self, model, name):
        _Component._construct(self, model, name)
        index = _index_members(self.index_args)
        init = self.initialize
        if index is None:
            if callable(init):
                init = init(model)
            if isinstance(init, dict):
                init = init.get(None, self.default)
            if init is not None and init is not self._NO_DEFAULT:
                self.values[None] = init
            return
        if isinstance(init, dict):
            for key, val in init.items():
                if key not in index and _flat(key) not in index:
                    raise KeyError(f"Index '{key}' is not valid for indexed component '{name}'")
                self.values[key] = val
        elif callable(init):
            for key in index:
                self.values[key] = _call_rule(init, model, key)
        elif init is not None:
            for key in index:
                self.values[key] = init

    def __getitem__(self, key):
        if key in self.values:
            return self.values[key]
        if self.default is not self._NO_DEFAULT:
            return self.default
        raise ValueError(f"Error retrieving immutable Param value ({self.name}[{key}]): "
                         "The Param value is undefined and no default value is specified.")

    def _value(self):
        return self[None]

    # An immutable parameter stands for its number in expressions and tests.
    def __add__(self, other):
        return self._value() + other

    def __radd__(self, other):
        return other + self._value()

    def __sub__(self, other):
        return self._value() - other

    def __rsub__(self, other):
        return other - self._value()

    def __mul__(self, other):
        return self._value() * other

    def __rmul__(self, other):
        return other * self._value()

    def __truediv__(self, other):
        return self._value() / other

    def __rtruediv__(self, other):
        return other / self._value()

    def __neg__(self):
        return -self._value()

    def __le__(self, other):
        return self._value() <= other

    def __ge__(self, other):
        return self._value() >= other

    def __lt__(self, other):
        return self._value() < other

    def __gt__(self, other):
        return self._value() > other

    def __eq__(self, other):
        return self._value() == other

    def __float__(self):
        return float(self._value())

    def __bool__(self):
        return bool(self._value())

    __hash__ = object.__hash__


class _Domain:
    def __init__(self, name, lower, upper, integral):
        self.name, self.lower, self.upper, self.integral = name, lower, upper, integral


Reals = _Domain("Reals", None, None, False)
NonNegativeReals = _Domain("NonNegativeReals", 0, None, False)
Integers = _Domain("Integers", None, None, True)
NonNegativeIntegers = _Domain("NonNegativeIntegers", 0, None, True)
Binary = _Domain("Binary", 0, 1, True)


class _VarData(_Numeric):
    def __init__(self, component, key, bounds, domain):
        self.component, self.key = component, key
        self.domain = domain
        self._lb = _finite_or_none(bounds[0])
        self._ub = _finite_or_none(bounds[1])
        self.value = None

    def set_value(self, value, skip_validation=False):
        self.value = value

    def _value(self):
        if self.value is None:
            raise ValueError(f"No value for uninitialized variable {self.component.name}")
        return self.value

    @property
    def lb(self):
        """The tighter of the declared bound and the domain's."""
        candidates = [b for b in (self._lb, self.domain.lower) if b is not None]
        return max(candidates) if candidates else None

    @property
    def ub(self):
        candidates = [b for b in (self._ub, self.domain.upper) if b is not None]
        return min(candidates) if candidates else None


class Var(_Component):
    def __init__(self, *args, bounds=None, domain=Reals, within=None, initialize=None, **kwargs):
        _Component.__init__(self)
        self.index_args = args
        self.bounds = bounds
        self.domain = within if within is not None else domain
        self.data = {}

    def _construct(self, model, name):
        _Component._construct(self, model, name)
        index = _index_members(self.index_args)
        for key in ([None] if index is None else index):
            bounds = self.bounds
            if callable(bounds):
                bounds = _call_rule(bounds, model, key)
            if bounds is None:
                bounds = (None, None)
            self.data[key] = _VarData(self, key, bounds, self.domain)

    def is_indexed(self):
        return None not in self.data

    def items(self):
        return self.data.items()

    def __getitem__(self, key):
        return self.data[key]

    def __iter__(self):
        return iter(self.data)

    def __len__(self):
        return len(self.data)

    # A scalar variable is its own single member.
    def __getattr__(self, attribute):
        if attribute in ("lb", "ub", "value", "_value") and None in self.__dict__.get("data", {}):
            return getattr(self.data[None], attribute)
        raise AttributeError(attribute)

    def _scalar(self):
        if self.is_indexed():
            raise TypeError(f"indexed variable {self.name} used without an index")
        return self.data[None]

    def __add__(self, other):
        return self._scalar() + other

    def __radd__(self, other):
        return other + self._scalar()

    def __sub__(self, other):
        return self._scalar() - other

    def __rsub__(self, other):
        return other - self._scalar()

    def __mul__(self, other):
        return self._scalar() * other

    def __rmul__(self, other):
        return other * self._scalar()

    def __truediv__(self, other):
        return self._scalar() / other

    def __rtruediv__(self, other):
        return other / self._scalar()

    def __neg__(self):
        return -self._scalar()

    def __le__(self, other):
        return self._scalar() <= other

    def __ge__(self, other):
        return self._scalar() >= other

    def __eq__(self, other):
        return self._scalar() == other

    __hash__ = object.__hash__


class Objective(_Component):
    def __init__(self, rule=None, expr=None, sense=minimize, **kwargs):
        _Component.__init__(self)
        self.rule, self.expr, self.sense = rule, expr, sense
        self.active = True

    def deactivate(self):
        self.active = False

    def _construct(self, model, name):
        _Component._construct(self, model, name)
        if self.rule is not None:
            self.expr = self.rule(model)

    def __call__(self):
        return value(self.expr)


def _trivial_boolean(holds):
    return ValueError("Invalid constraint expression. The constraint expression resolved to a "
                      f"trivial Boolean ({holds}) instead of a Pyomo object.")


class _ConstraintData:
    def __init__(self, component, expr):
        if isinstance(expr, bool):
            raise _trivial_boolean(expr)
        if isinstance(expr, tuple):
            if len(expr) != 3:
                raise ValueError("a constraint tuple holds (lower, body, upper)")
            lower, body, upper = expr
            if _has_variables(lower) or _has_variables(upper):
                raise ValueError("the bounds of a ranged constraint may not hold variables")
            self.lower, self.body, self.upper = (
                _finite_or_none(lower), _unwrap(body), _finite_or_none(upper))
        elif isinstance(expr, _Relation):
            lower, body, upper = expr.bounds_and_body()
            self.lower, self.body, self.upper = (
                _finite_or_none(lower), body, _finite_or_none(upper))
        else:
            raise ValueError(f"Constraint '{component.name}' got {expr!r}, not a relation")
        if not _has_variables(self.body):
            body = value(self.body)
            raise _trivial_boolean((self.lower is None or self.lower <= body)
                                   and (self.upper is None or body <= self.upper))

    def slack(self):
        body = value(self.body)
        slacks = []
        if self.lower is not None:
            slacks.append(body - self.lower)
        if self.upper is not None:
            slacks.append(self.upper - body)
        return min(slacks) if slacks else math.inf


class Constraint(_Component):
    Skip = object()

    def __init__(self, *args, rule=None, expr=None, **kwargs):
        _Component.__init__(self)
        self.index_args = args
        self.rule, self.expr = rule, expr
        self.rows = {}

    def values(self):
        return self.rows.values()

    def _construct(self, model, name):
        _Component._construct(self, model, name)
        index = _index_members(self.index_args)
        if index is None:
            expr = self.expr if self.rule is None else self.rule(model)
            if expr is not Constraint.Skip:
                self.rows[None] = _ConstraintData(self, expr)
            return
        for key in index:
            expr = _call_rule(self.rule, model, key)
            if expr is not Constraint.Skip:
                self.rows[key] = _ConstraintData(self, expr)


class ConstraintList(Constraint):
    def __init__(self, **kwargs):
        Constraint.__init__(self)

    def _construct(self, model, name):
        _Component._construct(self, model, name)

    def add(self, expr):
        key = len(self.rows) + 1
        self.rows[key] = _ConstraintData(self, expr)
        return self.rows[key]


# --------------------------------------------------------------------- models

# Attributes of every Pyomo model: no component may take their names.
_RESERVED = frozenset("""
    Skip activate active active_blocks active_component_data active_components add_component
    all_blocks all_component_data all_components block_data_objects clear clear_suffix_value
    clone cname collect_ctypes component component_data_iterindex component_data_objects
    component_map component_objects compute_statistics config construct contains_component
    create_instance ctype deactivate del_component dim display doc find_component fix_all_vars
    get_suffix_value getname id_index_map index index_set is_component_type is_constructed
    is_expression_type is_indexed is_logical_type is_named_expression_type is_numeric_type
    is_parameter_type is_reference is_variable_type items iteritems iterkeys itervalues keys
    load local_name model name nconstraints nobjectives nvariables parent_block parent_component
    pprint preprocess private_data reclassify_component_type reconstruct
    register_private_data_initializer root_block set_suffix_value set_value solutions statistics
    to_dense_data transfer_attributes_from type unfix_all_vars valid_model_component
    valid_problem_types values write""".split())


class ConcreteModel:
    def __init__(self, name="unknown"):
        object.__setattr__(self, "_components", {})
        object.__setattr__(self, "_replaced", [])

    def __setattr__(self, name, component):
        if isinstance(component, _Component):
            if name in _RESERVED:
                raise ValueError("Attempting to declare a block component using the name of a "
                                 f"reserved attribute:\n\t{name}")
            if name in self._components:
                # Pyomo warns and replaces the component; the old one is gone.
                self._replaced.append(name)
                del self._components[name]
            component._construct(self, name)
            self._components[name] = component
        object.__setattr__(self, name, component)

    def component_objects(self, kind, active=None):
        return [c for c in self._components.values()
                if isinstance(c, kind) and (active is None or getattr(c, "active", True) == active)]

    def create_instance(self):
        return self

    def pprint(self):
        for component in self._components.values():
            component.pprint()


def summation(*components, index=None):
    """Sum over the index of the first component of the products of components."""
    first = components[0]
    keys = list(first) if index is None else list(index)
    total = 0
    for key in keys:
        term = 1
        for component in components:
            term = term * component[key]
        total = total + term
    return total


class _Results:
    def write(self):
        print("# stand-in solver: nothing was solved")


class _Solver:
    def __init__(self, name):
        self.name = name

    def solve(self, instance, **kwargs):
        if len(instance.component_objects(Objective, active=True)) > 1:
            raise ValueError("More than one active objective defined for input model 'unknown'; "
                             "Cannot write legal LP file")
        return _Results()


def SolverFactory(name, **kwargs):
    return _Solver(name)
