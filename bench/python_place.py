#!/usr/bin/python3
"""Time of one call of the Python module for 100,000 instants, on one core.

Usage: PYTHONPATH=build/python bench/python_place.py [--data DIR] [--runs N] [--count N]

Pins the process to one processor core, then times Ephemeris.place for a
year of J6 at 100,000 evenly spaced instants, geocentric in TT, in UT, and
topocentric, each `runs` times, and prints the best and the median time of a
call (wall clock, and the process's processor time, which other programs
sharing the core do not inflate) and the time per place.
"""

import argparse
import os
import statistics
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(HERE, "..", "data"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--count", type=int, default=100_000)
    args = parser.parse_args()

    import orvane

    core = sorted(os.sched_getaffinity(0))[0]
    os.sched_setaffinity(0, {core})
    eph = orvane.Ephemeris(args.data)
    jd = np.linspace(2461041.5, 2461406.5, args.count, endpoint=False)  # 2026
    calls = [
        ("geocentric, TT", dict()),
        ("geocentric, UT", dict(time="UT")),
        ("topocentric (3 numbers), TT", dict(site=(289.26626, -0.486052, 0.873440))),
        ("topocentric (site code), UT", dict(site="809", time="UT")),
    ]
    print(f"orvane {orvane.__file__}, {args.count} instants a call, {args.runs} runs, core {core}")
    eph.place("J6", jd[:1000])  # opens the satellite's file and parses its first blocks
    for name, arguments in calls:
        wall, cpu = [], []
        for _ in range(args.runs):
            start, start_cpu = time.perf_counter(), time.process_time()
            eph.place("J6", jd, **arguments)
            wall.append(time.perf_counter() - start)
            cpu.append(time.process_time() - start_cpu)
        median = statistics.median(cpu)
        print(f"{name:28s} wall best {min(wall):.3f} s median {statistics.median(wall):.3f} s;"
              f" processor best {min(cpu):.3f} s median {median:.3f} s, {median / args.count * 1e6:.2f} us a place")
    return 0


if __name__ == "__main__":
    sys.exit(main())
