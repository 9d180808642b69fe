"""What comes back for what goes in: arrays of the instants' shape, NumPy
scalars for one instant, inputs left untouched; and threads."""

import sys
import threading
import time

import numpy as np
import pytest

import orvane

JD = np.array([2451545.0, 2455197.5, 2458849.5, 2461041.5, 2461042.25, 2461300.125])


@pytest.fixture(scope="module")
def reference(eph):
    return eph.place("J6", JD)


def test_one_instant_gives_numpy_scalars(eph, reference):
    for given in (float(JD[3]), np.float64(JD[3]), np.array(JD[3]), np.float32(2461041.5), 2461041.5):
        place = eph.place("J6", given)
        assert isinstance(place, orvane.Place)
        for value, column in zip(place, reference):
            assert type(value) is np.float64
            assert value == column[3]


def test_an_integer_date(eph):
    assert eph.place("J8", 2451545) == eph.place("J8", 2451545.0)
    np.testing.assert_array_equal(eph.place("J8", np.array([2451545, 2451546]))[0],
                                  eph.place("J8", np.array([2451545.0, 2451546.0]))[0])


def test_arrays_keep_the_shape_of_the_instants(eph, reference):
    grid = JD.reshape(2, 3)
    place = eph.place("J6", grid)
    for values, column in zip(place, reference):
        assert values.shape == (2, 3) and values.dtype == np.float64
        np.testing.assert_array_equal(values.ravel(), column)
    assert eph.place("J6", JD.reshape(1, 6, 1)).ra_hours.shape == (1, 6, 1)


def test_a_list_and_a_strided_view(eph, reference):
    from_list = eph.place("J6", list(JD))
    np.testing.assert_array_equal(from_list.dec_degrees, reference.dec_degrees)
    wide = np.repeat(JD, 2)[::2]
    assert not wide.flags.c_contiguous
    np.testing.assert_array_equal(eph.place("J6", wide).distance_au, reference.distance_au)
    backwards = JD[::-1]
    np.testing.assert_array_equal(eph.place("J6", backwards).ra_hours, reference.ra_hours[::-1])


def test_no_instant(eph):
    place = eph.place("J6", np.array([]))
    assert all(values.shape == (0,) and values.dtype == np.float64 for values in place)
    assert eph.place("J6", []).ra_hours.shape == (0,)


def test_the_instants_are_not_changed_and_results_are_new_arrays(eph, reference):
    jd = JD.copy()
    place = eph.place("J6", jd, time="UT")
    np.testing.assert_array_equal(jd, JD)
    assert all(values.flags.writeable for values in place)
    assert not any(np.shares_memory(values, jd) for values in place)


def test_a_place_unpacks_into_its_four_columns(eph, reference):
    ra, dec, jovicentric, distance = eph.place("J6", JD)
    np.testing.assert_array_equal(ra, reference.ra_hours)
    np.testing.assert_array_equal(distance, reference.distance_au)
    assert orvane.Place._fields == ("ra_hours", "dec_degrees", "jovicentric_distance_au", "distance_au")
    assert ((ra >= 0) & (ra < 24)).all() and (np.abs(dec) <= 90).all()
    assert ((jovicentric > 0.02) & (jovicentric < 0.2)).all() and ((distance > 3.9) & (distance < 6.5)).all()


def test_data_directory_may_be_a_path_and_relative(data_dir, monkeypatch, tmp_path, reference):
    import pathlib

    parent = pathlib.Path(data_dir).resolve().parent
    monkeypatch.chdir(parent)
    eph = orvane.Ephemeris(pathlib.Path(pathlib.Path(data_dir).resolve().name))
    # The satellite's file opens on first use: after a change of directory too.
    monkeypatch.chdir(tmp_path)
    np.testing.assert_array_equal(eph.place("J6", JD).ra_hours, reference.ra_hours)
    assert eph.data_directory == str(pathlib.Path(data_dir).resolve())


def test_one_object_shared_by_threads(data_dir):
    jd = np.linspace(2455000.5, 2456500.5, 3001)
    satellites = ("J6", "J7", "J8", "J13")
    alone = {s: orvane.Ephemeris(data_dir).place(s, jd) for s in satellites}
    shared = orvane.Ephemeris(data_dir)
    results, failures = {}, []

    def work(satellite):
        try:
            for _ in range(3):
                results[satellite] = shared.place(satellite, jd, site="809" if satellite == "J13" else None)
        except Exception as e:  # reported below
            failures.append(e)

    alone["J13"] = orvane.Ephemeris(data_dir).place("J13", jd, site="809")
    threads = [threading.Thread(target=work, args=(s,)) for s in satellites]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not failures
    for s in satellites:
        for a, b in zip(alone[s], results[s]):
            np.testing.assert_array_equal(a, b, err_msg=s)


def test_other_threads_run_during_a_computation(eph):
    # With a switch interval of 100 s, a thread that keeps the interpreter's
    # lock is never interrupted: another thread's counter can move during the
    # call only when the call releases the lock. The compiled part is called
    # directly: NumPy releases the lock in its own loops, which the checks of
    # the arguments run.
    jd = np.linspace(2455000.5, 2456000.5, 20000)
    counter = [0]
    stop = threading.Event()

    def count():
        while not stop.is_set():
            counter[0] += 1
            time.sleep(0)  # lets the main thread take the lock back

    interval = sys.getswitchinterval()
    sys.setswitchinterval(100.0)
    spinner = threading.Thread(target=count)
    try:
        spinner.start()
        while counter[0] == 0:
            time.sleep(0.001)
        before = counter[0]
        eph._core.place(6, jd, False, False, 0.0, 0.0, 0.0)
        during = counter[0] - before
    finally:
        stop.set()
        spinner.join()
        sys.setswitchinterval(interval)
    assert during > 0
