"""Two builds of qarn side by side on random data sections: every case runs
through -f, -m and piped input in both, and their output (standard output
and standard error together, and the exit status) must be the same byte for
byte. The cases hold every kind of cell (numbers with signs and exponents,
names, quoted texts, refused numbers and bytes), CRLF and lone CR line ends,
byte order marks, short and long rows, comments, errors placed mid-table,
tables long enough to cross the scanner's buffer many times, and lookups of
the parameters declared.

    /usr/bin/python3 bench/compare_data_sections.py OLD_QARN NEW_QARN [FIRST_SEED [COUNT]]

A case that differs is kept as data-section-SEED.qrn in the current folder.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile


class Case:
    """The text of one random case, made from its seed."""

    def __init__(self, seed):
        self.r = random.Random(seed)
        self.out = bytearray()
        self.names = iter(['p%d' % i for i in range(1000)])

    def write(self, text):
        self.out.extend(text.encode('latin-1') if isinstance(text, str) else text)

    def line_end(self):
        return self.r.choice(['\n'] * 6 + ['\r\n'] * 3 + ['\r'])

    def digits(self, most):
        return ''.join(self.r.choice('0123456789') for _ in range(self.r.randrange(1, most + 1)))

    def refused_number(self):
        return self.r.choice([
            '1e400', '1.', '.5', '.5e+3', '.5e3', '1.5e', '1.5e+', '0x1', '2a', '1..5', '1.5.5',
            '2D3', '2d-3', '.5e+-3', '-', '+', '- 3', '+ 3', '--3', '+-3', '-+3', '1-2', '1e5x'])

    def number(self):
        r, kind = self.r, self.r.randrange(40)
        if kind < 10:
            return str(r.randrange(-5, 2000))
        if kind < 20:
            return '%.6f' % r.random()
        if kind < 22:
            return self.digits(24)
        if kind < 24:
            return self.digits(3) + '.' + self.digits(19)
        if kind < 26:
            return self.digits(2) + r.choice('eE') + r.choice(['', '+', '-']) + self.digits(3)
        if kind < 27:
            return r.choice([
                '-0', '0.0', '-0.0', '00012', '+0', '9007199254740993', '4.9e-324', '1e22', '1e23',
                '123456789012345678901234567890', '2.2250738585072014e-308', '0.1', '1e-22',
                '8.5e-23', '179769313486231570000000000000e279'])
        if kind < 31:
            return '-' + r.choice([str(r.randrange(0, 100)), '%.4f' % r.random(),
                                   self.digits(2) + 'e-' + self.digits(1)])
        if kind < 33:
            return '+' + str(r.randrange(0, 100))
        if kind < 34 and r.random() < 0.02:
            return self.refused_number()
        return str(r.randrange(0, 100000))

    def text(self, clean):
        r = self.r
        kind = r.randrange(7 if clean else 10)
        body = ''.join(r.choice('ab ,#;:\t=\\x"\'9') for _ in range(r.randrange(0, 8)))
        if kind < 4:
            return '"' + body.replace('"', '') + '"'
        if kind < 7:
            return "'" + body.replace("'", '') + "'"
        if kind == 7:
            return r.choice(['"open', "'open", '"a""b"', "'a''b'", '"x"y', "f'x'", '"\xe9t\xe9"'])
        return r.choice(['x', 'abc', 'K', 'sum', 'in', 'set', 'print', 'let', 'e3', '_a', 'x1'])

    def odd(self):
        return self.r.choice(['$', '?', '`', '~', '&', '@x', '@', '(', ')', '[1]', '{', ';', ':',
                              ':=', '=', '\x7f', '\x01', '\x00', '\xff', '<1>', '#', '..', "'", '"'])

    def cell(self, numbers, texts, clean):
        roll = self.r.random()
        if roll < numbers:
            return self.number()
        if roll < texts:
            return self.text(clean)
        return self.odd()

    def separator(self, clean):
        r, roll = self.r, self.r.random()
        if roll < 0.75 or (clean and roll >= 0.995):
            return r.choice([' ', ' ', ' ', '\t', '  ', ' \t '])
        if roll < 0.995:
            return r.choice([',', ', ', ' ,', ' , ', ',\t'])
        return r.choice([',,', ', ,', '', ';', ' # c' + self.line_end()])

    def row(self, width, numbers, texts, clean):
        r = self.r
        parts = [r.choice(['', '', ' ', '\t'] if clean else ['', ' ', ' , ', ', '])]
        for i in range(width):
            if i:
                parts.append(self.separator(clean))
            parts.append(self.cell(numbers, texts, clean))
        if r.random() < 0.03:
            parts.append(r.choice([' ', '\t', ' # note', '#', ' #x,1 2', ' #"'] +
                                  ([] if clean else [','])))
        return ''.join(parts)

    def section(self):
        r = self.r
        keyed = r.random() < 0.8
        values = [next(self.names) for _ in range(r.choice([1, 1, 2, 3]))]
        keys = r.choice([1, 1, 1, 2, 3]) if keyed else 0
        set_name = next(self.names)
        head = ('param : %s : %s :=' % (set_name, ' '.join(values)) if keyed else
                'param : %s :=' % ' '.join(values))
        if r.random() < 0.1:
            head = head.replace(' ', '')
        if r.random() < 0.05:
            head += r.choice([' # head', ' 1 2', ''])
        self.write(head + self.line_end())
        rows = r.choice([1, 2, 5, 50, 400, 2000, 6000]) if r.random() < 0.9 else r.randrange(1, 20000)
        width = keys + len(values)
        in_order = r.random() < 0.5
        with_texts = r.random() < 0.3
        # Four tables in ten hold a fault or two: a bad cell, a bad separator,
        # a row too short or too long.
        faults = set(r.randrange(rows) for _ in range(r.choice([1, 1, 2]))) if r.random() < 0.4 else set()
        for i in range(rows):
            if r.random() < 0.01:
                self.write(r.choice(['', ' ', '\t', '# comment', ' # x']) + self.line_end())
            if i in faults:
                kind = r.randrange(3)
                size = width if kind else max(1, width + r.choice([-1, 1, 5]))
                self.write(self.row(size, 0.8 if kind == 2 else 0.95, 0.9 if kind == 2 else 1.0, False))
            elif in_order and r.random() < 0.97:
                cells = [str(i // 37), str(i % 37)] if keys == 2 else [str(j) for j in range(i, i + keys)]
                cells += [self.text(True) if with_texts and r.random() < 0.3 else self.number()
                          for _ in values]
                self.write(r.choice([' ', ' ', ', ', '\t']).join(cells))
            else:
                size = width if r.random() < 0.999 else r.choice([r.randrange(50, 400), 3000])
                self.write(self.row(size, 0.8 if with_texts else 1.0, 1.0, True))
            self.write(self.line_end())
        if r.random() < 0.1:
            self.write(self.line_end() * r.randrange(1, 3))
        if r.random() < 0.03:
            return  # the text ends inside the table
        self.write(r.choice([';', ';', ' ;', ';\t', '; # end']) + self.line_end())
        for name in ([set_name] if keyed else []) + values:
            self.write('print %s;%s' % (name, self.line_end()))
        probes = []
        if keys == 1:
            probes = ['0', '3', '-0', '1999', '1.0000000000000002', '7.5', '"a"']
        elif keys == 2:
            probes = ['0, 0', '1, 36', '-0, 5', '3, 37', '2.0000000000000004, 1', '0, "a"']
        if probes and r.random() < 0.5:
            for probe in probes:
                self.write('print %s[%s];%s' % (values[-1], probe, self.line_end()))
        if keyed and r.random() < 0.3:
            self.write('print sum {k in %s} 1;%s' % (set_name, self.line_end()))

    def text_of_case(self):
        r = self.r
        if r.random() < 0.1:
            self.write(b'\xef\xbb\xbf')
        if r.random() < 0.02:
            self.write('print 1;\x00' + self.line_end())
        for _ in range(r.choice([1, 1, 2, 3])):
            self.section()
        if r.random() < 0.3:
            self.write('print "done";')
        return bytes(self.out)


def run(qarn, how, folder):
    """What qarn prints for case.qrn in `folder`, and its exit status."""
    command = {'f': [qarn, '-f', 'case.qrn'], 'm': [qarn, '-m', 'case.qrn'], 'pipe': [qarn]}[how]
    with open(os.path.join(folder, 'case.qrn'), 'rb') as case:
        done = subprocess.run(command, cwd=folder, stdin=case if how == 'pipe' else subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    return done.stdout + b'\nexit %d\n' % done.returncode


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    first = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 100
    runs = differences = 0
    for seed in range(first, first + count):
        text = Case(seed).text_of_case()
        # Each build in a folder of its own: -m writes files beside the model.
        folders = [tempfile.mkdtemp(), tempfile.mkdtemp()]
        try:
            for folder in folders:
                with open(os.path.join(folder, 'case.qrn'), 'wb') as case:
                    case.write(text)
            for how in ('f', 'm', 'pipe'):
                runs += 1
                if run(old, how, folders[0]) != run(new, how, folders[1]):
                    differences += 1
                    print('seed %d differs through %s' % (seed, how), flush=True)
                    with open('data-section-%d.qrn' % seed, 'wb') as kept:
                        kept.write(text)
        finally:
            for folder in folders:
                shutil.rmtree(folder)
    print('%d cases, %d runs of each build, %d differences' % (count, runs, differences))
    sys.exit(1 if differences else 0)


if __name__ == '__main__':
    main()
