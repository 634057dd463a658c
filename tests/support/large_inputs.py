"""Large inputs for tests, made fast and kept small on disk."""
import gzip


def write_repeated_gzip(path, head, members, tail=b""):
    """A gzip file of `head`, then `members` copies of one member of 800,000
    data lines "k v", then `tail`: hundreds of megabytes of text in a few
    megabytes of file."""
    chunk = b"".join(b"%d %d.5\n" % (i, i % 97) for i in range(1, 2001))
    member = gzip.compress(chunk * 400)
    with open(path, "wb") as out:
        out.write(gzip.compress(head))
        for _ in range(members):
            out.write(member)
        out.write(gzip.compress(tail))
