"""Runs ended by a signal whose default action dumps core (SIGQUIT,
SIGXCPU) write no core file into the folders the tests look at."""
import resource


def no_core_files():
    """A preexec_fn for subprocess: the child writes no core file."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
