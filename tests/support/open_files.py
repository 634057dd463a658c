"""What files a process holds open, from /proc."""
import os


def holds_open(pid, path):
    """Whether process `pid` has `path` open (symbolic links resolved); not
    once it has gone."""
    target = os.path.realpath(path)
    directory = f"/proc/{pid}/fd"
    try:
        descriptors = os.listdir(directory)
    except FileNotFoundError:
        return False
    for fd in descriptors:
        try:
            if os.readlink(os.path.join(directory, fd)) == target:
                return True
        except OSError:  # closed meanwhile
            pass
    return False
