# The package around the extension module qarnpy.qarnpy: its names, and its
# manual as the package's docstring.
from .qarnpy import *  # noqa: F401,F403
from .qarnpy import __doc__  # noqa: F401
