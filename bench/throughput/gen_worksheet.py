#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes one worksheet and the same computations as a `bc -l` script and a python3 script.
"""Generates a deterministic worksheet for the throughput benchmark.

Kinds:
  mixed        assignments (some with SI prefixes and unit labels), expressions over earlier
               variables, built-in calls, user functions defined and called, a few comments;
  expressions  a handful of assignments, then expressions only (tables stay small).

Every value stays within a few orders of magnitude and inside the domains of sqrt and ln, so
the three programs compute the same thing without failures.
"""

import argparse
import os
import random

PREFIXES = [("k", 1e3), ("M", 1e6), ("m", 1e-3), ("\u03bc", 1e-6), ("n", 1e-9)]
UNITS = ["[\u03a9]", "[V]", "[A]", "[m]", "[s]", "[Hz]"]

# name in the worksheet -> (bc spelling, python spelling); each takes one argument.
UNARY = {
    "sqrt": ("sqrt({0})", "sqrt({0})"),
    "sin": ("s({0})", "sin({0})"),
    "cos": ("c({0})", "cos({0})"),
    "atan": ("a({0})", "atan({0})"),
    "ln": ("l({0})", "log({0})"),
    "exp": ("e({0})", "exp({0})"),
    "abs": ("abs({0})", "abs({0})"),
}

BC_PRELUDE = """scale=20
define abs(x) { if (x < 0) return (-x); return (x); }
define max(x, y) { if (y > x) return (y); return (x); }
"""

PY_PRELUDE = """import sys
from math import sqrt, sin, cos, atan, log, exp
out = []
w = out.append
"""


class Writer:
    def __init__(self, rng):
        self.rng = rng
        self.sheet = []
        self.bc = [BC_PRELUDE]
        self.py = [PY_PRELUDE]

    def literal(self, allow_prefix=True):
        """A positive number as (worksheet text, plain decimal text)."""
        rng = self.rng
        mantissa = round(rng.uniform(0.5, 999.0), rng.choice([0, 1, 2, 3]))
        if mantissa == int(mantissa):
            mantissa = int(mantissa)
        if allow_prefix and rng.random() < 0.3:
            prefix, scale = rng.choice(PREFIXES[:3])
            value = mantissa * scale
            text = f"{mantissa}{prefix}"
            if rng.random() < 0.4:
                text += rng.choice(UNITS)
            plain = f"{value:.12g}"
            assert "e" not in plain, plain
            return text, plain
        return str(mantissa), str(mantissa)

    def add(self, sheet, bc, py):
        self.sheet.append(sheet)
        self.bc.append(bc)
        self.py.append(py)


def bounded(rng, names, functions):
    """An expression over earlier names as (worksheet, bc, python); its value stays moderate."""
    a, b = rng.choice(names), rng.choice(names)
    pick = rng.randrange(9)
    if pick == 0:
        return (f"({a} + {b})/2",) * 3
    if pick == 1:
        return (f"sqrt({a}*{b})", f"sqrt({a}*{b})", f"sqrt({a}*{b})")
    if pick == 2:
        return (f"{a}*(sin({b}) + 2)", f"{a}*(s({b}) + 2)", f"{a}*(sin({b}) + 2)")
    if pick == 3:
        return (f"ln({a} + 1) * {b}", f"l({a} + 1) * {b}", f"log({a} + 1) * {b}")
    if pick == 4:
        return (f"max(ln({a} + 1), ln({b} + 1)) + atan({a})", f"max(l({a} + 1), l({b} + 1)) + a({a})",
                f"max(log({a} + 1), log({b} + 1)) + atan({a})")
    if pick == 5:
        return (f"{a}/({b} + 1) + 0.5", f"{a}/({b} + 1) + 0.5", f"{a}/({b} + 1) + 0.5")
    if pick == 6 and functions:
        f, arity = rng.choice(functions)
        args = ", ".join(rng.choice(names) for _ in range(arity))
        return (f"{f}({args})",) * 3
    if pick == 7:
        return (f"sqrt({a}^2 + {b}^2)", f"sqrt({a}^2 + {b}^2)", f"sqrt({a}**2 + {b}**2)")
    return (f"abs({a} - {b}) + exp(cos({b}))", f"abs({a} - {b}) + e(c({b}))",
            f"abs({a} - {b}) + exp(cos({b}))")


# Bodies of user functions over x (and y); values stay positive and moderate.
BODIES = [
    ("x*x/(x + 1) + 1", "x*x/(x + 1) + 1", "x*x/(x + 1) + 1"),
    ("sqrt(x) + 3", "sqrt(x) + 3", "sqrt(x) + 3"),
    ("ln(x + 1) + x/10", "l(x + 1) + x/10", "log(x + 1) + x/10"),
    ("2*sin(x) + 4", "2*s(x) + 4", "2*sin(x) + 4"),
]
BODIES2 = [
    ("sqrt(x*y) + 1", "sqrt(x*y) + 1", "sqrt(x*y) + 1"),
    ("(x + y)/2 + atan(x)", "(x + y)/2 + a(x)", "(x + y)/2 + atan(x)"),
    ("max(ln(x + 1), ln(y + 1)) + x/(y + 1)", "max(l(x + 1), l(y + 1)) + x/(y + 1)",
     "max(log(x + 1), log(y + 1)) + x/(y + 1)"),
]


def define(w, rng, name):
    if rng.random() < 0.6:
        sheet, bc, py = rng.choice(BODIES)
        w.add(f"{name}(x) = {sheet}", f"define {name}(x) {{ return ({bc}); }}",
              f"def {name}(x): return {py}")
        return (name, 1)
    sheet, bc, py = rng.choice(BODIES2)
    w.add(f"{name}(x, y) = {sheet}", f"define {name}(x, y) {{ return ({bc}); }}",
          f"def {name}(x, y): return {py}")
    return (name, 2)


def assign(w, name, expression):
    sheet, bc, py = expression
    w.add(f"{name} = {sheet}", f"{name} = {bc}", f"{name} = {py}")


def show(w, expression):
    sheet, bc, py = expression
    w.add(sheet, bc, f"w({py})")


def generate(kind, lines, seed):
    rng = random.Random(seed)
    w = Writer(rng)
    names = []
    functions = []
    pool = 12 if kind == "expressions" else 150
    while len(w.sheet) < lines:
        n = len(w.sheet)
        if kind == "expressions" and len(names) >= pool:
            show(w, bounded(rng, names, functions))
            continue
        if len(names) < 4 or (kind == "expressions" and len(names) < pool):
            name = f"v{len(names)}"
            text, plain = w.literal()
            w.add(f"{name} = {text}", f"{name} = {plain}", f"{name} = {plain}")
            names.append(name)
            continue
        r = rng.random()
        if r < 0.01:
            w.add(f"; section {n}", f"/* section {n} */", f"# section {n}")
        elif r < 0.02 and len(functions) < 40:
            functions.append(define(w, rng, f"f{len(functions)}"))
        elif r < 0.20:
            name = f"v{rng.randrange(pool)}" if len(names) >= pool else f"v{len(names)}"
            text, plain = w.literal()
            w.add(f"{name} = {text}", f"{name} = {plain}", f"{name} = {plain}")
            if name not in names:
                names.append(name)
        elif r < 0.45:
            name = f"v{rng.randrange(pool)}" if len(names) >= pool else f"v{len(names)}"
            assign(w, name, bounded(rng, names, functions))
            if name not in names:
                names.append(name)
        else:
            show(w, bounded(rng, names, functions))
    return w


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines", type=int, default=100_000)
    parser.add_argument("--kind", choices=["mixed", "expressions"], default="mixed")
    parser.add_argument("--seed", type=int, default=20261222)
    parser.add_argument("--out", required=True, help="folder for worksheet.txt, .bc and .py")
    args = parser.parse_args()
    w = generate(args.kind, args.lines, args.seed)
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "worksheet.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(w.sheet) + "\n")
    with open(os.path.join(args.out, "worksheet.bc"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(w.bc) + "\nquit\n")
    with open(os.path.join(args.out, "worksheet.py"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(w.py) + "\nsys.stdout.write('\\n'.join(map(repr, out)) + '\\n')\n")


if __name__ == "__main__":
    main()
