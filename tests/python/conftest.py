"""Fixtures of the qarnpy suite: the example model of the module docstring in
a temporary directory, and the stand-in solver that solves it."""
import doctest
import os
import sys
from pathlib import Path

import pytest

import qarnpy as qp


def env_path(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set; run the suite through CTest")
    return value


def example_sources(doc):
    """The statements of the >>> examples in a docstring, with their expected output."""
    return doctest.DocTestParser().get_examples(doc)


# Helpers shared with the other suites.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
pytest_plugins = ["case_limit"]


@pytest.fixture
def workdir(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return tmp_path


def example_model():
    """The model of the module docstring, written into the working directory
    and read as its example does."""
    namespace = {}
    for example in example_sources(qp.qarnpy.__doc__):
        exec(example.source, namespace)
    return namespace["m"]


@pytest.fixture
def steel(workdir):
    return example_model()


@pytest.fixture
def printed(capfd):
    """printed(model, text): what evaluating `text` prints (a probe of what
    the model holds: nothing where it lacks a name the text needs)."""
    def run(model, text):
        capfd.readouterr()
        try:
            model.eval(text)
        except RuntimeError:
            pass
        return capfd.readouterr().out
    return run


@pytest.fixture
def standin_dir():
    return env_path("QARN_STANDIN_DIR")


def use_standin(model, standin_dir, name):
    """Solves with palvion from the stand-in directory, files named after `name`."""
    model.setOption(qp.StrOption.MODEL_NAME, str(name))
    model.setOption(qp.StrOption.SOLVER_PATH, standin_dir)
    model.setOption(qp.StrOption.SOLVER, "palvion")
    model.setOption(qp.IntOption.SOLVER_OUTPUT, 0)
