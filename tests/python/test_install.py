"""`cmake --install` puts the package where the interpreter finds it: installed
into a staging directory, it imports from there, away from the build tree,
and computes the same numbers."""

import os
import subprocess
import sys
import sysconfig

import pytest


def test_installed_package_imports_and_computes(tmp_path, data_dir):
    build_dir = os.environ.get("ORVANE_BUILD_DIR")
    cmake = os.environ.get("ORVANE_CMAKE")
    install_dir = os.environ.get("ORVANE_PYTHON_INSTALL_DIR")
    if not (build_dir and cmake and install_dir):
        pytest.fail("ORVANE_BUILD_DIR, ORVANE_CMAKE and ORVANE_PYTHON_INSTALL_DIR are set by CTest")
    # The default directory is the interpreter's own one for local packages.
    assert install_dir == sysconfig.get_path("platlib")
    assert install_dir in sys.path

    stage = tmp_path / "stage"
    env = dict(os.environ, DESTDIR=str(stage))
    run = subprocess.run([cmake, "--install", build_dir, "--component", "python"], env=env,
                         capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stdout + run.stderr
    package = stage / install_dir.lstrip("/") / "orvane"
    assert (package / "__init__.py").is_file()
    assert any(p.name.startswith("_orvane.") and p.suffix == ".so" for p in package.iterdir())

    script = (
        "import sys, orvane\n"
        "print(orvane.__file__)\n"
        "p = orvane.Ephemeris(sys.argv[1]).place('J6', 2461041.5, site='809')\n"
        "print(repr(tuple(float(v) for v in p)))\n"
    )
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = str(package.parent)
    run = subprocess.run([sys.executable, "-c", script, data_dir], env=env, cwd=tmp_path,
                         capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stderr
    where, numbers = run.stdout.splitlines()
    assert where == str(package / "__init__.py")

    import orvane

    expected = orvane.Ephemeris(data_dir).place("J6", 2461041.5, site="809")
    assert numbers == repr(tuple(float(v) for v in expected))
