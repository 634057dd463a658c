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


# Characters of one to four bytes in UTF-8, for keys of every width.
WIDE_KEY = "kÅ中𝄞"


def write_big_csv(path, rows, key="k"):
    """A table "K,v" of `rows` rows (a multiple of 10,000), k1,1.5 and so on
    (the keys beginning with `key`), each key made unique by its block's
    first row."""
    block = "".join(f"@{i},{i}.5\n" for i in range(1, 10001)).encode()
    with open(path, "wb") as out:
        out.write(b"K,v\n")
        for start in range(0, rows, 10000):
            out.write(block.replace(b"@", key.encode() + b"%d_" % start))


# A model whose listings take seconds: a million variables, 1.5 million
# constraints and a parameter of three million entries.
LARGE_MODEL = """a = 5;
    var x{1..1000000}; var y; var z;
    subto c{i in 1..1500000}: y + z <= i;
    param p{i in 1..3000000} := i;"""
