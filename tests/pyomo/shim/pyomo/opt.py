# Test stand-in for pyomo.opt: a solver factory whose solvers never run.
from pyomo.environ import SolverFactory  # noqa: F401
