"""Where the module lives and what it links: the package in the build tree,
the package installed under a prefix, and libqarn beside the module."""
import filecmp
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

import qarnpy
from conftest import env_path

PACKAGE_DIR = pathlib.Path(qarnpy.__file__).parent
MODULE_NAME = "qarnpy" + sysconfig.get_config_var("EXT_SUFFIX")
IMPORT_CHECK = ("import qarnpy, qarnpy.qarnpy as mod; "
                "print(mod.__name__, qarnpy.version, qarnpy.QARN().getVariables(), qarnpy.__file__)")


def dynamic_entries(path, tag):
    text = subprocess.run(["readelf", "-d", str(path)], check=True, capture_output=True,
                          text=True).stdout
    return re.findall(r"\(" + tag + r"\)\s+[^\[]*\[(.*)\]", text)


def import_elsewhere(package_parent, cwd):
    """Imports qarnpy in a new interpreter run from `cwd`, with no library path."""
    env = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "PYTHONPATH")}
    env["PYTHONPATH"] = str(package_parent)
    return subprocess.run([sys.executable, "-c", IMPORT_CHECK], cwd=cwd, env=env,
                          capture_output=True, text=True)


def test_package_in_the_build_tree_imports_from_another_directory(tmp_path):
    result = import_elsewhere(PACKAGE_DIR.parent, tmp_path)
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"qarnpy.qarnpy 2.6.0 [] {PACKAGE_DIR / '__init__.py'}\n"


def test_module_needs_the_versioned_libqarn_beside_it_and_no_libpython():
    module = PACKAGE_DIR / MODULE_NAME
    library = next((pathlib.Path(env_path("QARN_BUILD_DIR")) / "src").glob("libqarn.so.*.*.*"))
    soname = dynamic_entries(library, "SONAME")
    assert soname and soname[0] != "libqarn.so"

    needed = dynamic_entries(module, "NEEDED")
    assert soname[0] in needed
    assert not [name for name in needed if name.startswith("libpython")]
    assert dynamic_entries(module, "RUNPATH") == ["$ORIGIN"]
    assert dynamic_entries(module, "RPATH") == []
    # The copy beside the module is the library just built.
    assert filecmp.cmp(PACKAGE_DIR / soname[0], library, shallow=False)


def test_import_fails_without_libqarn_beside_the_module(tmp_path):
    package = tmp_path / "site" / "qarnpy"
    shutil.copytree(PACKAGE_DIR, package, ignore=shutil.ignore_patterns("libqarn*", "__pycache__"))
    result = import_elsewhere(package.parent, tmp_path)
    assert result.returncode != 0
    assert "ImportError" in result.stderr and "libqarn" in result.stderr


def test_installed_package_imports_from_its_prefix(tmp_path):
    prefix = tmp_path / "prefix"
    install = subprocess.run([env_path("QARN_CMAKE"), "--install", env_path("QARN_BUILD_DIR"),
                              "--prefix", str(prefix)], capture_output=True, text=True)
    assert install.returncode == 0, install.stderr
    site = prefix / env_path("QARN_PYTHON_INSTALL_DIR")
    assert dynamic_entries(site / "qarnpy" / MODULE_NAME, "RUNPATH") == ["$ORIGIN"]

    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    result = import_elsewhere(site, elsewhere)
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"qarnpy.qarnpy 2.6.0 [] {site / 'qarnpy' / '__init__.py'}\n"


def test_module_imports_after_a_library_holding_initial_exec_thread_locals(tmp_path):
    # Such a library leaves little static TLS room: a module that needs some
    # could not be loaded after it.
    holder = env_path("QARN_STATIC_TLS_HOLDER")
    script = (f"import ctypes; ctypes.CDLL({holder!r}); import qarnpy; "
              "print(qarnpy.QARN().getVariables())")
    result = subprocess.run([sys.executable, "-c", script], cwd=tmp_path, capture_output=True,
                            text=True)
    assert result.returncode == 0, result.stderr
    assert result.stdout == "[]\n"
    for library in PACKAGE_DIR.glob("libqarn.so*"):
        assert "STATIC_TLS" not in subprocess.run(["readelf", "-d", str(library)], check=True,
                                                  capture_output=True, text=True).stdout
