#!/usr/bin/env python3
"""Writes exact-sum-cases.txt: sums of doubles and their values rounded once from exact rational
arithmetic (fractions.Fraction; int / int rounds correctly to nearest, ties to even).
One case a line: name, the rounded sum, the terms, tab-separated, every number as float.hex()."""
import math
import random
import sys
from fractions import Fraction

MAX = sys.float_info.max
TINY = math.ulp(0.0)  # 2^-1074


def rounded(terms):
    exact = sum((Fraction(t) for t in terms), Fraction(0))
    try:
        return float(exact)
    except OverflowError:
        return math.inf if exact > 0 else -math.inf


def cases(rng):
    yield "damage-like terms over many decades", [
        rng.random() * 10.0 ** rng.randint(-40, 5) for _ in range(400)]
    yield "signs and exponents over the whole range", [
        rng.choice((-1, 1)) * rng.random() * 2.0 ** rng.randint(-1074, 1023) for _ in range(400)]
    big = [rng.uniform(-1, 1) * 2.0 ** rng.randint(0, 60) for _ in range(150)]
    small = [rng.uniform(-1, 1) * 2.0 ** rng.randint(-80, -20) for _ in range(50)]
    terms = big + [-t for t in big] + small
    rng.shuffle(terms)
    yield "cancellation leaving the small terms", terms
    yield "cancellation to zero", [1e300, -1e300, 3.5, -3.5, TINY, -TINY, 1e-300, -1e-300]
    yield "huge terms past the largest double on the way", [MAX, MAX, 0.5e308, -MAX, -MAX]
    yield "past the largest double", [MAX, math.ulp(MAX) / 2]
    yield "below the largest double by a quarter unit", [MAX, math.ulp(MAX) / 4]
    yield "negative past the largest double", [-MAX, -MAX, MAX / 2]
    yield "subnormal terms", [rng.randint(1, 1 << 40) * TINY for _ in range(300)]
    yield "subnormal and normal mixed", [
        rng.choice((-1, 1)) * rng.randint(1, 1 << 52) * TINY * 2.0 ** rng.randint(0, 8)
        for _ in range(300)]
    yield "a tie to even, down", [1.0, 2.0 ** -53]
    yield "a tie to even, up", [1.0 + 2.0 ** -52, 2.0 ** -53]
    yield "just above a tie", [1.0, 2.0 ** -53, 2.0 ** -1000]
    yield "just below a tie", [1.0, 2.0 ** -53, -(2.0 ** -1074)]
    yield "a subnormal sum rounding", [2.0 ** -1022, -(2.0 ** -1022) * (1 - 2.0 ** -52), TINY]
    yield "mantissa carried into the next power of two", [1.0 - 2.0 ** -53, 2.0 ** -54]


def main():
    rng = random.Random(1505)
    with open(sys.argv[1] if len(sys.argv) > 1 else "exact-sum-cases.txt", "w") as out:
        for name, terms in cases(rng):
            out.write("\t".join([name, rounded(terms).hex()] + [t.hex() for t in terms]) + "\n")


if __name__ == "__main__":
    main()
