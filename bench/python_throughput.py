#!/usr/bin/env python3
"""Throughput of the Python module vizo against its C++ paths.

Usage: bench/python_throughput.py BUILD-DIR [CASES]

calculate_many(as_arrays=True) on CASES 20-level cases (default 1 000 000) on one thread, from a
dict of columns (spectra as 2-D arrays) beside its C++ core on columns
(BUILD-DIR/bench_python_core), from a DataFrame (spectra as a column of arrays) and, for a tenth
of them, from a list of dicts; then on every core. Then rainflow() on a float64 array
of 10 million samples beside the C++ count of the same array (BUILD-DIR/bench_python_core).
Run it with Debian's python3, on a machine that is otherwise idle.
"""

import json
import os
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
sys.path.insert(0, os.path.join(build, "python"))

import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402

import vizo  # noqa: E402


def best(f, repeat=3):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return min(times)


rng = np.random.default_rng(11)
levels = np.arange(20)
# Loads that rise with the level, as the grid takes them: a jitter below a level's step.
loads = (250 + 25 * levels + rng.uniform(0, 10, (count, 20))) * rng.uniform(0.9, 1.1, (count, 1))
cycles = np.broadcast_to(2e6 - 99000.0 * levels, (count, 20)).copy()
columns = {"EnduranceLimit": 450 * rng.uniform(0.9, 1.1, count),
           "Exponent": 5 * rng.uniform(0.9, 1.1, count),
           "AbsoluteInput": np.full(count, True), "CumulativeInput": np.full(count, True),
           "InputLoads": loads, "InputCycles": cycles}
refused = vizo.calculate_many({k: v[:1000] for k, v in columns.items()}, as_arrays=True)["error"]
assert all(e is None for e in refused), refused[0]



def native_median(benchmark, value, env=None, repetitions=5):
    """The median of a benchmark of BUILD-DIR/bench_python_core, run now, beside this one."""
    run = subprocess.run([os.path.join(build, "bench_python_core"),
                          f"--benchmark_filter={benchmark}", "--benchmark_format=json",
                          f"--benchmark_repetitions={repetitions}"],
                         env=dict(os.environ, **(env or {})), capture_output=True, text=True,
                         check=True)
    return {b["run_name"]: value(b) for b in json.loads(run.stdout)["benchmarks"]
            if b.get("aggregate_name") == "median"}


seconds = best(lambda: vizo.calculate_many(columns, threads=1, as_arrays=True))
# The C++ core of the same call on columns, its floor: what the module adds is the ratio.
cpp = native_median("ColumnsOneThread$", lambda b: b["items_per_second"])["BM_ColumnsOneThread"]
print(f"calculate_many, columns, 1 thread:    {count / seconds / 1e6:6.3f} M cases/s,"
      f" C++ core {cpp / 1e6:6.3f} M cases/s, Python / C++ {count / seconds / cpp:.3f}")
seconds = best(lambda: vizo.calculate_many(columns, threads=None, as_arrays=True))
print(f"calculate_many, columns, every core:  {count / seconds / 1e6:6.3f} M cases/s")

frame = pd.DataFrame({"EnduranceLimit": columns["EnduranceLimit"],
                      "Exponent": columns["Exponent"],
                      "AbsoluteInput": True, "CumulativeInput": True,
                      "InputLoads": list(loads), "InputCycles": list(cycles)})
seconds = best(lambda: vizo.calculate_many(frame, threads=1, as_arrays=True))
print(f"calculate_many, DataFrame, 1 thread:  {count / seconds / 1e6:6.3f} M cases/s")

some = count // 10
dicts = [{"EnduranceLimit": float(columns["EnduranceLimit"][i]),
          "Exponent": float(columns["Exponent"][i]),
          "AbsoluteInput": True, "CumulativeInput": True,
          "InputLoads": loads[i].tolist(), "InputCycles": cycles[i].tolist()}
         for i in range(some)]
seconds = best(lambda: vizo.calculate_many(dicts, threads=1, as_arrays=True))
print(f"calculate_many, dicts, 1 thread:      {some / seconds / 1e6:6.3f} M cases/s")

history = np.cumsum(rng.normal(0, 1, 10_000_000))


def median(f, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return sorted(times)[repeat // 2]


# Medians of many runs, on every core and on one (which the machine's load disturbs less).
with tempfile.NamedTemporaryFile(suffix=".f64") as raw:
    history.tofile(raw.name)
    medians = native_median("Rainflow", lambda b: b["real_time"] / 1e3,  # ms to s
                            {"VIZO_BENCH_HISTORY": raw.name}, 15)
native = {int(name.split("/")[1]): seconds for name, seconds in medians.items()}
for threads, label in ((0, "every core"), (1, "1 thread")):
    seconds = median(lambda: vizo.rainflow(history, levels=8, threads=threads or None), 15)
    cpp = native[threads]
    print(f"rainflow, {label:10}: numpy array {seconds * 1e3:7.1f} ms, C++ path {cpp * 1e3:7.1f} ms,"
          f" Python / C++ {seconds / cpp:.3f}")
