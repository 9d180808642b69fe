"""Paths the tests of the Python module need, from the environment CTest sets:
ORVANE_TABLE (the orvane-table program to compare with) and ORVANE_DATA (the
shipped data directory)."""

import os
import pathlib

import pytest

HERE = pathlib.Path(__file__).resolve().parent


def _required(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run these tests through CTest (cd build && ctest -R python)")
    return value


@pytest.fixture(scope="session")
def table_program():
    return _required("ORVANE_TABLE")


@pytest.fixture(scope="session")
def data_dir():
    return os.path.abspath(os.environ.get("ORVANE_DATA") or str(HERE.parent.parent / "data"))


@pytest.fixture(scope="session")
def eph(data_dir):
    import orvane

    return orvane.Ephemeris(data_dir)
