# The package around the extension module qarnpy.qarnpy: its names, and its
# manual as the package's docstring. `__all__` names the module's public
# classes, enumerations and values, so that help(qarnpy) shows the classes
# beside the manual.
from . import qarnpy as _module
from .qarnpy import *  # noqa: F401,F403
from .qarnpy import __doc__  # noqa: F401

__all__ = sorted(name for name in vars(_module) if not name.startswith("_"))
