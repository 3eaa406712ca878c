"""The Python module against vizo-cli: the same cases give the same numbers to the last bit, the
same refusals the same messages."""

import json
import math
import os
import re
import struct
import subprocess
import tempfile
import unittest

import numpy as np
import pandas

import vizo

CLI = os.environ.get("VIZO_CLI", "vizo-cli")


def cli(*arguments, input=None):
    return subprocess.run([CLI, *arguments], input=input, capture_output=True, text=True,
                          timeout=120)


def cli_json(cases, *options):
    """vizo-cli calc --json on the cases as JSON lines: one object a case, in order."""
    lines = "".join(json.dumps(c) + "\n" for c in cases)
    run = cli("calc", "--json", *options, "-", input=lines)
    return [json.loads(line, parse_int=float) for line in run.stdout.splitlines()]


def usage_message(stderr):
    """A usage refusal's message, without the program's (and command's) name before it."""
    return re.sub(r"^vizo-cli( [a-z]+)?: ", "", stderr.strip())


def bits(x):
    return struct.pack("<d", x)


def same(a, b):
    """Equal to the bit for numbers (so 0.0 and -0.0 differ, NaN equals NaN), else equal."""
    if isinstance(a, float) and isinstance(b, float):
        return bits(a) == bits(b)
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b


# Cases of every damage type, with values no short decimal holds and both spectrum forms.
CASES = [
    {"file": "shaft", "DamageType": "1", "LoadQuantity": "M", "AxisQuantity": "H",
     "Ductile": False, "EnduranceLimit": 1234 / 3, "BaseCycles": 2e6 / 0.7, "Exponent": 5 / 0.97,
     "HaibachExponent": 9.1, "CortenDolanFactor": 0.8 / 1.1, "StaticStrength": 1200 / 0.99,
     "AbsoluteInput": True, "CumulativeInput": True,
     "InputLoads": [300 + 100 * k / 7 for k in range(6)],
     "InputCycles": [222095 / (k + 1) + 0.1 for k in range(6)]},
    {"name": "gear", "DamageType": "2", "RelativeStaticFactor": 1.6 + 1e-9,
     "AbsoluteInput": False, "CumulativeInput": True, "InputLoads": [0.5, 0.75, 1.25],
     "InputCycles": [1e6, 1e5, 1e3]},
    {"DamageType": "3", "AbsoluteInput": True, "CumulativeInput": False,
     "InputLoads": [600, 800, 900.5], "InputCycles": [2e6 / 3, 1e5 / 7, 33]},
    {"DamageType": "4", "EnduranceLimit": 9000, "StaticStrength": 7000, "RatedLoad": 480,
     "AbsoluteInput": True, "CumulativeInput": True, "InputLoads": [3000, 6000.5],
     "InputCycles": [1e7, 1e4]},
    # Every level below the endurance limit: Miner's life is infinite.
    {"EnduranceLimit": 800, "AbsoluteInput": True, "CumulativeInput": True,
     "InputLoads": [300, 400], "InputCycles": [1e5, 1e3]},
]


class TestCalculate(unittest.TestCase):
    def test_same_as_vizo_cli_to_the_last_bit(self):
        expected = cli_json(CASES)
        self.assertEqual(len(expected), len(CASES))
        for case, want in zip(CASES, expected):
            got = vizo.calculate(case)
            self.assertTrue(same(got, want), f"{case}\n{got}\n{want}")
        # numpy arrays and numbers are keys' values as lists and floats are.
        with_arrays = dict(CASES[0], InputLoads=np.array(CASES[0]["InputLoads"]),
                           EnduranceLimit=np.float64(CASES[0]["EnduranceLimit"]))
        self.assertTrue(same(vizo.calculate(with_arrays), expected[0]))

    def test_refusals_raise_the_command_lines_message(self):
        refused = [
            {"Exponnent": 5},
            {"DamageType": "4", "HaibachExponent": 9},
            {"InputLoads": [1, 2], "InputCycles": [3]},
            {"EnduranceLimit": "high"},
            {"EnduranceLimit": 0},
            {"InputLoads": [0, 1], "InputCycles": [1, 1], "AbsoluteInput": True,
             "CumulativeInput": False},
            {"InputLoads": [400, 500], "InputCycles": [1e5, 1e3]},  # no modes
            {"Exponent": -5},  # the entry field refuses it
        ]
        for case, line in zip(refused, cli_json(refused)):
            message = line["error"].split(": ", 1)[1]  # "line N: " comes first
            with self.subTest(case=case):
                with self.assertRaises(ValueError) as raised:
                    vizo.calculate(case)
                self.assertEqual(str(raised.exception), message)
        # JSON has no NaN: such a value is no number, as a text would be.
        with self.assertRaises(ValueError) as raised:
            vizo.calculate({"EnduranceLimit": float("nan")})
        self.assertEqual(str(raised.exception), '"EnduranceLimit" must be a number')
        with self.assertRaises(TypeError):
            vizo.calculate({"EnduranceLimit": object()})


class TestCalculateMany(unittest.TestCase):
    def expected(self):
        rows = []
        for case in CASES:
            r = vizo.calculate(case)
            row = []
            for quantity in ("damage", "equivalent_load", "relative_equivalent_load", "life"):
                for h in ("palmgren", "miner", "haibach", "corten_dolan"):
                    v = r[quantity][h]
                    # A hidden hypothesis is null, and so is an infinite life.
                    if v is None:
                        shown = r["damage"][h] is not None
                        v = math.inf if quantity == "life" and shown else math.nan
                    row.append(v)
            rows.append(row + [r["kc"], r["kst"]])
        return rows

    def check(self, arrays, expected, names):
        self.assertEqual(list(arrays["file"]), names)
        for i, row in enumerate(expected):
            got = [float(arrays[k][i]) for k in vizo.RESULT_COLUMNS]
            self.assertTrue(same(got, row), f"case {i}: {got} {row}")
            self.assertIsNone(arrays["error"][i])

    def test_a_list_of_dicts_on_every_thread_count(self):
        expected = self.expected()
        for threads in (1, 3, None):
            arrays = vizo.calculate_many(CASES * 300, threads=threads, as_arrays=True)
            self.assertEqual(len(arrays["kc"]), 5 * 300)
            self.check({k: v[:5] for k, v in arrays.items()}, expected,
                       ["shaft", "gear", None, None, None])
            self.check({k: v[-5:] for k, v in arrays.items()}, expected,
                       ["shaft", "gear", None, None, None])

    def test_a_dataframe_as_the_dicts(self):
        frame = pandas.DataFrame(CASES)
        frame.index = [f"c{i}" for i in range(len(CASES))]
        result = vizo.calculate_many(frame)
        self.assertEqual(list(result.columns), ["file", *vizo.RESULT_COLUMNS, "error"])
        self.assertEqual(list(result.index), list(frame.index))
        arrays = {k: result[k].to_numpy() for k in result.columns}
        self.check(arrays, self.expected(), ["shaft", "gear", None, None, None])

    def test_columns_with_a_two_dimensional_spectrum(self):
        n = 1000
        loads = np.full((n, 20), np.nan)
        cycles = np.full((n, 20), np.nan)
        rng = np.random.default_rng(7)
        levels = rng.integers(1, 21, n)
        cases = []
        for i in range(n):
            p = levels[i]
            loads[i, :p] = np.sort(rng.uniform(100, 900, p))
            cycles[i, :p] = np.sort(rng.uniform(10, 1e6, p))[::-1]
            cases.append({"EnduranceLimit": 300 + i % 7, "InputLoads": list(loads[i, :p]),
                          "InputCycles": list(cycles[i, :p]), "AbsoluteInput": True,
                          "CumulativeInput": True})
        columns = {"EnduranceLimit": np.array([300.0 + i % 7 for i in range(n)]),
                   "InputLoads": loads, "InputCycles": cycles,
                   "AbsoluteInput": np.full(n, True), "CumulativeInput": np.full(n, True)}
        got = vizo.calculate_many(columns, threads=4, as_arrays=True)
        want = vizo.calculate_many(cases, threads=1, as_arrays=True)
        for key in vizo.RESULT_COLUMNS:
            self.assertEqual(got[key].tobytes(), want[key].tobytes(), key)

    def test_flags_as_a_bool_array_as_a_column_of_objects(self):
        # A numpy bool array is read as bytes, a column of objects cell by cell: the same flags,
        # also for a view with a stride.
        n = 200
        rng = np.random.default_rng(5)
        loads = np.sort(rng.uniform(0.3, 1.2, (n, 4)), axis=1)
        cycles = -np.sort(-rng.uniform(10, 1e6, (n, 4)), axis=1)
        absolute = rng.integers(0, 2, 2 * n).astype(bool)
        cumulative = np.full(n, True)
        base = {"EnduranceLimit": np.full(n, 400.0), "RatedLoad": np.full(n, 500.0),
                "InputLoads": loads * 500, "InputCycles": cycles}
        def run(absolute_column, cumulative_column):
            return vizo.calculate_many(dict(base, AbsoluteInput=absolute_column,
                                            CumulativeInput=cumulative_column), as_arrays=True)
        objects = run(np.array(list(absolute[::2]), dtype=object),
                      np.array(list(cumulative), dtype=object))
        for got in (run(absolute[::2], cumulative), run(absolute[::2].copy(), cumulative)):
            for key in (*vizo.RESULT_COLUMNS, "error"):
                self.assertEqual(list(got[key].astype(str)), list(objects[key].astype(str)), key)

    def test_refused_cases_have_the_command_lines_message(self):
        cases = [{"EnduranceLimit": 0}, {"DamageType": "9"}, {"DamageType": "4", "Ductile": True},
                 {}, {"InputLoads": [400, 500], "InputCycles": [1e5, 1e3], "AbsoluteInput": True},
                 # A relative load below 0, which no field refuses, stops the engine.
                 {"AbsoluteInput": False, "CumulativeInput": True, "InputLoads": [-0.5, 1],
                  "InputCycles": [2e5, 1e4]}]
        messages = [line.get("error") for line in cli_json(cases)]
        messages = [m.split(": ", 1)[1] if m else None for m in messages]
        arrays = vizo.calculate_many(cases, as_arrays=True)
        self.assertEqual(list(arrays["error"]), messages)
        self.assertEqual(messages[-1], "Invalid floating point operation")
        self.assertTrue(math.isnan(arrays["kc"][0]))
        # The same from columns; NaN and None are keys not given.
        frame = pandas.DataFrame({"EnduranceLimit": [0, np.nan, np.nan, np.nan, np.nan, np.nan],
                                  "DamageType": ["1", "9", "4", None, None, None],
                                  "Ductile": [None, None, True, None, None, None],
                                  "AbsoluteInput": [None, None, None, None, True, False],
                                  "CumulativeInput": [None, None, None, None, None, True],
                                  "InputLoads": [None, None, None, None, [400, 500], [-0.5, 1]],
                                  "InputCycles": [None, None, None, None, [1e5, 1e3],
                                                  [2e5, 1e4]]})
        self.assertEqual(list(vizo.calculate_many(frame)["error"]), messages)
        # A case without a spectrum beside one with: NaN in the spectrum columns.
        mixed = pandas.DataFrame([{"EnduranceLimit": 400.0}, CASES[2]])
        arrays = vizo.calculate_many(mixed, as_arrays=True)
        self.assertEqual(list(arrays["error"]), [None, None])
        self.assertTrue(same(float(arrays["kc"][0]), vizo.calculate({"EnduranceLimit": 400})["kc"]))
        self.assertTrue(same(float(arrays["kc"][1]), vizo.calculate(CASES[2])["kc"]))
        with self.assertRaises(ValueError) as raised:
            vizo.calculate_many(cases, errors="raise")
        self.assertEqual(str(raised.exception), "case 0: " + messages[0])
        with self.assertRaises(ValueError) as raised:
            vizo.calculate_many({"Speed": [1.0]})
        self.assertEqual(str(raised.exception), 'unknown key "Speed"')


class TestAssess(unittest.TestCase):
    def test_same_as_vizo_cli(self):
        options = {"frequency": 25.0, "survival": 90.0, "scatter": 1.5, "target_life": 2000.0,
                   "target_unit": "hours", "allowable_damage": 0.5}
        cases = [c for c in CASES if c.get("AxisQuantity", "C") == "C"]
        expected = cli_json(cases, "--frequency", "25", "--survival", "90", "--scatter", "1.5",
                            "--target-life", "2000", "--target-unit", "hours",
                            "--allowable-damage", "0.5")
        for case, want in zip(cases, expected):
            got = vizo.assess(case, **options)
            self.assertTrue(same(got, want), f"{got}\n{want}")

    def test_refusals(self):
        run = cli("calc", "--json", "--survival", "100", "-", input="{}\n")
        self.assertEqual(run.returncode, 2)
        message = usage_message(run.stderr)
        with self.assertRaises(ValueError) as raised:
            vizo.assess({}, survival=100)
        self.assertEqual(str(raised.exception), message)
        # A rate that a spectrum in hours does not use: what vizo-cli says of it, also here.
        run = cli("calc", "--json", "--frequency", "5", "-", input='{"AxisQuantity":"H"}\n')
        want = json.loads(run.stdout, parse_int=float)
        self.assertTrue(same(vizo.assess({"AxisQuantity": "H"}, frequency=5), want))
        # A case vizo-cli refuses for the assessment.
        run = cli("calc", "--json", "--target-life", "1000", "--target-unit", "hours", "-",
                  input='{"AxisQuantity":"K"}\n')
        refused = json.loads(run.stdout)["error"].split(": ", 1)[1]
        with self.assertRaises(ValueError) as raised:
            vizo.assess({"AxisQuantity": "K"}, target_life=1000, target_unit="hours")
        self.assertEqual(str(raised.exception), refused)


class TestCaseFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def test_round_trip_through_vizo_cli(self):
        for i, case in enumerate(CASES):
            path = self.path(f"case-{i}.vizo")
            vizo.write_case(path, case, assessment={"survival": 90, "scatter": 1.5})
            run = cli("calc", "--json", path)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            want = json.loads(run.stdout, parse_int=float)
            saved = vizo.read_case(path)
            self.assertEqual(saved["format"], "vizo-case")
            self.assertEqual(saved["assessment"]["survival"], 90)
            got = vizo.calculate(saved)
            del got["file"], want["file"]
            self.assertTrue(same(got, want))
            self.assertTrue(same(vizo.calculate(case) | {"file": None}, got | {"file": None}))
            # Written again from what was read, it is the same file.
            again = self.path(f"again-{i}.vizo")
            vizo.write_case(again, saved)
            with open(path, encoding="utf-8") as a, open(again, encoding="utf-8") as b:
                self.assertEqual(a.read(), b.read())
            # Its assessment is assess's default.
            assessed = vizo.assess(saved)
            self.assertEqual(assessed["assessment"]["survival"], 90)

    def test_random_cases_round_trip_through_vizo_cli(self):
        # Cases no test names, of every damage type and both spectrum forms: saved from Python,
        # calculated by vizo-cli, they give Python's own results to the last bit.
        rng = np.random.default_rng(5)
        cases, paths = [], []
        for i in range(200):
            p = int(rng.integers(1, 21))
            loads = np.sort(rng.uniform(200, 900, p))
            counts = rng.uniform(1, 1e6, p)
            cumulative = bool(rng.integers(0, 2))
            case = {"DamageType": str(rng.integers(1, 5)), "EnduranceLimit": rng.uniform(300, 600),
                    "AbsoluteInput": True, "CumulativeInput": cumulative,
                    "InputLoads": loads.tolist(),
                    "InputCycles": (np.cumsum(counts[::-1])[::-1] if cumulative else counts).tolist()}
            if case["DamageType"] == "4":
                case["EnduranceLimit"] *= 20
                case["InputLoads"] = (loads * 10).tolist()
            cases.append(case)
            paths.append(self.path(f"random-{i}.vizo"))
            vizo.write_case(paths[-1], case)
        run = cli("calc", "--json", *paths)
        lines = [json.loads(line, parse_int=float) for line in run.stdout.splitlines()]
        self.assertEqual(len(lines), len(cases))
        for case, path, want in zip(cases, paths, lines):
            got = vizo.calculate(case)
            self.assertEqual(want["file"], path)
            del want["file"], got["file"]
            self.assertTrue(same(got, want), f"{case}\n{got}\n{want}")
            self.assertTrue(same(vizo.calculate(vizo.read_case(path)) | {"file": None},
                                 got | {"file": None}))

    def test_a_refused_case_file(self):
        path = self.path("bad.vizo")
        with open(path, "w", encoding="utf-8") as f:
            f.write('{"format":"vizo-case","version":1,"EnduranceLimit":"high"}')
        run = cli("calc", "--json", path)
        message = json.loads(run.stdout)["error"]
        with self.assertRaises(ValueError) as raised:
            vizo.read_case(path)
        self.assertEqual(str(raised.exception), message)


class TestHistories(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.file = os.path.join(cls.dir.name, "rig.csv")
        rng = np.random.default_rng(3)
        cls.force = np.cumsum(rng.normal(0, 10, 5000))
        with open(cls.file, "w") as f:
            f.write("time;force\n")
            for i, v in enumerate(cls.force):
                f.write(f"{i};{v!r}\n")

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_read_history(self):
        force = vizo.read_history(self.file, columns="force")
        self.assertEqual(force.dtype, np.float64)
        self.assertEqual(force.tobytes(), self.force.tobytes())
        both = vizo.read_history(self.file, columns=[1, "force"])
        self.assertEqual(both[1].tolist(), list(range(5000)))
        self.assertEqual(both["force"].tobytes(), self.force.tobytes())
        run = cli("rainflow", "--json", "--column", "speed", self.file)
        with self.assertRaises(ValueError) as raised:
            vizo.read_history(self.file, columns="speed")
        self.assertEqual(str(raised.exception), json.loads(run.stdout)["error"])

    def test_rainflow_as_vizo_cli(self):
        for levels, gate, residue in ((8, 0.0, "repeat"), (13, 5.0, "half"), (1, 0.0, "repeat")):
            run = cli("rainflow", "--json", "--column", "force", "--levels", str(levels),
                      "--gate", str(gate), "--residue", residue, self.file)
            want = json.loads(run.stdout)
            for source in (self.force, self.file):
                got = vizo.rainflow(source, levels=levels, gate=gate, residue=residue,
                                    column="force")
                for key in ("samples", "turning_points", "cycles", "max_amplitude",
                            "min_amplitude", "exact"):
                    self.assertEqual(got[key], want[key], key)
                for key in ("load", "count", "lower", "upper"):
                    self.assertEqual(got["levels"][key].tolist(),
                                     [level[key] for level in want["levels"]], key)
                matrix = want["matrix"]
                self.assertEqual(got["matrix"]["counts"].tolist(), matrix["counts"])
                self.assertEqual(got["matrix"]["range_upper"].tolist(), matrix["range_upper"])
                self.assertEqual(got["matrix"]["mean_upper"].tolist(), matrix["mean_upper"])
                self.assertEqual(got["matrix"]["mean_lower"], matrix["mean_lower"])

    def test_rainflow_takes_any_array(self):
        # A read-only array is read where it lies; a strided one and a list are converted.
        frozen = self.force.copy()
        frozen.flags.writeable = False
        want = vizo.rainflow(self.force)
        for values in (frozen, np.repeat(self.force, 2)[::2], list(self.force),
                       self.force.astype(np.float32).astype(np.float64)):
            self.assertEqual(vizo.rainflow(values)["cycles"],
                             vizo.rainflow(np.ascontiguousarray(values, dtype=float))["cycles"])
        self.assertEqual(vizo.rainflow(frozen)["levels"]["count"].tolist(),
                         want["levels"]["count"].tolist())
        # On one thread or on every core, the same count.
        one = vizo.rainflow(self.force, threads=1)
        self.assertEqual(one["levels"]["count"].tolist(), want["levels"]["count"].tolist())
        self.assertEqual(one["matrix"]["counts"].tolist(), want["matrix"]["counts"].tolist())

    def test_rainflow_refusals(self):
        with self.assertRaises(ValueError) as raised:
            vizo.rainflow(self.force, gate=-1)
        run = cli("rainflow", "--gate", "-1", self.file)
        self.assertEqual(str(raised.exception), usage_message(run.stderr))
        with self.assertRaises(ValueError):
            vizo.rainflow(np.array([1.0, 1.0, 1.0]))
        with self.assertRaises(ValueError):
            vizo.rainflow(self.force, levels=21)
        with self.assertRaises(ValueError):
            vizo.rainflow(np.array([[1.0, 2.0], [3.0, 4.0]]))


class TestDocumentation(unittest.TestCase):
    def test_every_function_is_documented_and_typed(self):
        stub = os.path.join(os.path.dirname(vizo.__file__), "__init__.pyi")
        with open(stub, encoding="utf-8") as f:
            typed = f.read()
        for name in vizo.__all__:
            if callable(getattr(vizo, name)):
                self.assertTrue(getattr(vizo, name).__doc__, name)
                self.assertIn(f"def {name}(", typed)

    def test_the_module_example(self):
        import doctest

        failures, _ = doctest.testmod(vizo)
        self.assertEqual(failures, 0)


if __name__ == "__main__":
    unittest.main()
