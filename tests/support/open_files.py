"""What files a process holds open, from /proc."""
import os


def holds_open(pid, path):
    """Whether process `pid` has `path` open (symbolic links resolved)."""
    target = os.path.realpath(path)
    directory = f"/proc/{pid}/fd"
    for fd in os.listdir(directory):
        try:
            if os.readlink(os.path.join(directory, fd)) == target:
                return True
        except OSError:  # closed meanwhile
            pass
    return False
