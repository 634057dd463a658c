"""Compiles generated scripts and checks that every name each one reads is
defined in it, without running it.

usage: script_check.py SCRIPT...
A script fails when Python cannot compile it, when a top-level statement
reads a component model.<name> (or inst.<name>, the same model) that no
earlier top-level statement assigns, or when it reads a plain name that
nothing binds: not the script's own globals, loop or function variables,
nor a builtin. Each failure is one line on standard error; the exit status
is 1 when any script fails.
"""

import ast
import builtins
import symtable
import sys

MODEL_NAMES = {"model", "inst"}
# Methods of the model object itself, not components.
MODEL_METHODS = {"create_instance", "pprint", "component_objects"}


def component_accesses(statement):
    """The components a statement reads, as (line, text, name), and the names it assigns."""
    reads, writes = [], set()
    for node in ast.walk(statement):
        if (isinstance(node, ast.Attribute) and isinstance(node.value, ast.Name)
                and node.value.id in MODEL_NAMES and node.attr not in MODEL_METHODS):
            if isinstance(node.ctx, ast.Store):
                writes.add(node.attr)
            else:
                reads.append((node.lineno, f"{node.value.id}.{node.attr}", node.attr))
    return reads, writes


def undefined_components(tree):
    defined, missing = set(), []
    for statement in tree.body:
        reads, writes = component_accesses(statement)
        missing += [f"line {line}: {text}" for line, text, name in sorted(reads)
                    if name not in defined]
        defined |= writes
    return missing


def global_reads(table):
    """Names read in any scope that resolve to the module's globals."""
    names = set()
    at_module = table.get_type() == "module"
    for symbol in table.get_symbols():
        if symbol.is_referenced() and (symbol.is_global() or at_module):
            names.add(symbol.get_name())
    for child in table.get_children():
        names |= global_reads(child)
    return names


def unbound_names(source, path):
    table = symtable.symtable(source, path, "exec")
    bound = {s.get_name() for s in table.get_symbols() if s.is_assigned() or s.is_imported()}
    return sorted(global_reads(table) - bound - set(dir(builtins)))


def check(path):
    with open(path, encoding="utf-8") as script:
        source = script.read()
    try:
        tree = compile(source, path, "exec", ast.PyCF_ONLY_AST)
        compile(tree, path, "exec")
    except SyntaxError as error:
        return [f"does not compile: {error}"]
    problems = [f"reads {what}, which no earlier statement defines"
                for what in undefined_components(tree)]
    problems += [f"reads the name {name}, which nothing binds"
                 for name in unbound_names(source, path)]
    return problems


def main(paths):
    failed = False
    for path in paths:
        for problem in check(path):
            print(f"{path}: {problem}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
