"""scripts/build-coorsat: the cutting of the list's lines, and the shipped
data/coorsat.db being the table built from data/sources/ObsCodes.html.

Usage: test_build_coorsat.py SOURCE_DIR
"""

import importlib.machinery
import importlib.util
import os
import sqlite3
import sys
import tempfile
import unittest

SOURCE_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
SCRIPT = os.path.join(SOURCE_DIR, "scripts", "build-coorsat")
SHIPPED = os.path.join(SOURCE_DIR, "data", "coorsat.db")
LIST = os.path.join(SOURCE_DIR, "data", "sources", "ObsCodes.html")

loader = importlib.machinery.SourceFileLoader("build_coorsat", SCRIPT)
spec = importlib.util.spec_from_loader("build_coorsat", loader)
build = importlib.util.module_from_spec(spec)
loader.exec_module(build)


def rows(path):
    connection = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        return connection.execute("SELECT * FROM coorsat").fetchall()
    finally:
        connection.close()


def fields(path):
    connection = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        return [row[1] for row in connection.execute("PRAGMA table_info(coorsat)")]
    finally:
        connection.close()


class CutLines(unittest.TestCase):
    def test_lines_are_cut_by_column(self):
        cases = [
            # fields apart
            ("000   0.0000 0.62411 +0.77873 Greenwich", ("000", "Greenwich", "0.0000", "+0.77873", "0.62411")),
            # fields touching
            ("007   2.336750.659470+0.749223Paris", ("007", "Paris", "2.33675", "+0.749223", "0.659470")),
            ("Z87 357.102100.608005+0.791293Stanley Laver Observatory, Pontesbury",
             ("Z87", "Stanley Laver Observatory, Pontesbury", "357.10210", "+0.791293", "0.608005")),
            # a southern site: the sign of rho sin phi' kept
            ("809 289.26626 0.87559 -0.48261 European Southern Observatory, La Silla",
             ("809", "European Southern Observatory, La Silla", "289.26626", "-0.48261", "0.87559")),
            # a bare ampersand stays, a character reference is read
            ("H32 263.6334 0.86174 +0.50567 Texas A&M Physics", ("H32", "Texas A&M Physics", "263.6334", "+0.50567", "0.86174")),
            ("H33 263.6334 0.86174 +0.50567 W &amp; B", ("H33", "W & B", "263.6334", "+0.50567", "0.86174")),
            # no coordinates
            ("250                           Hubble Space Telescope", ("250", "Hubble Space Telescope", "", "", "")),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(build.parse_line(line, 1), expected)

    def test_malformed_lines_are_refused(self):
        for line in ["007   2.33675 0.6594x0 +0.749223Paris", "07", "007   2.33675                 Paris"]:
            with self.subTest(line=line):
                with self.assertRaises(build.ListError):
                    build.parse_line(line, 1)


class ShippedTable(unittest.TestCase):
    def test_shipped_table_is_the_one_built_from_the_list(self):
        with tempfile.TemporaryDirectory() as directory:
            output = os.path.join(directory, "coorsat.db")
            self.assertEqual(build.main(["--source", LIST, "--output", output, "--quiet"]), 0)
            self.assertEqual(fields(output), ["Code", "Nom", "Longitude", "Rosinphi", "Rocosphi"])
            self.assertEqual(rows(output), rows(SHIPPED))

    def test_sites_without_coordinates_are_left_out(self):
        sites, left_out = build.read_list(LIST)
        self.assertEqual(len(sites) + len(left_out), 2662)
        self.assertEqual(len(left_out), 24)
        self.assertIn(("250", "Hubble Space Telescope"), left_out)
        self.assertNotIn("250", {site[0] for site in sites})
        self.assertTrue(all(site[2] and site[3] and site[4] for site in sites))


if __name__ == "__main__":
    unittest.main()
