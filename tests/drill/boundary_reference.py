#!/usr/bin/env python3
"""Regions that differ only along a boundary, held to a plainly written exact reference.

`x*x+y*y<3` is a wrong answer to `x*x+y*y<=3` although no point of that circle has decimal
coordinates. For every pair of the table the verdict of `oblast-cli compare` must be the
expected one, and every counterexample printed (a short decimal, a fraction, or an exact
expression such as `sqrt(3)`, `0.5+sqrt(0.75)`, `pi-1`) must lie inside the square, exactly on
a boundary of one of the two conditions, and there really separate them as its record says.

The reference reads conditions and coordinates with exact_reference.py's reader and evaluates
them in numbers a + b*sqrt(d) with rational a and b (one radicand d a point), and polynomials
of pi over those: a sign is exact where pi is absent, and pi being transcendental, a polynomial
in pi that is not the zero polynomial is not zero, so its sign is then read from 80 digits.

Usage: boundary_reference.py OBLAST_CLI
"""

import decimal
import os
import re
import subprocess
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from exact_reference import Parser  # noqa: E402  (the same reader of Pascal's precedence)

decimal.getcontext().prec = 80
PI = decimal.Decimal("3.14159265358979323846264338327950288419716939937510582097494459230781640628620899")


class Stop(Exception):
    """An undefined operation: the program stops there."""


class Unsupported(Exception):
    """A value this reference does not hold exactly."""


class Num:
    """sum of c * pi**k * sqrt(d)**r over terms {(k, r): c}, r in (0, 1)."""

    def __init__(self, terms, d):
        self.terms = {key: c for key, c in terms.items() if c != 0}
        self.d = d

    @staticmethod
    def of(q, d):
        return Num({(0, 0): Fraction(q)}, d)

    def __add__(self, o):
        t = dict(self.terms)
        for key, c in o.terms.items():
            t[key] = t.get(key, 0) + c
        return Num(t, self.d)

    def __neg__(self):
        return Num({key: -c for key, c in self.terms.items()}, self.d)

    def __sub__(self, o):
        return self + (-o)

    def __mul__(self, o):
        t = {}
        for (k1, r1), c1 in self.terms.items():
            for (k2, r2), c2 in o.terms.items():
                c = c1 * c2 * (self.d if r1 + r2 == 2 else 1)
                key = (k1 + k2, (r1 + r2) % 2)
                t[key] = t.get(key, 0) + c
        return Num(t, self.d)

    def rational(self):
        if any(key != (0, 0) for key in self.terms):
            return None
        return self.terms.get((0, 0), Fraction(0))

    def sign(self):
        if not self.terms:
            return 0
        if all(k == 0 for k, _ in self.terms):
            a = self.terms.get((0, 0), Fraction(0))
            b = self.terms.get((0, 1), Fraction(0))
            if b == 0 or a == 0 or (a > 0) == (b > 0):
                return 1 if (a + b > 0 if a == 0 or b == 0 else a > 0) else -1
            # a and b of opposite signs: compare a*a with b*b*d
            return (1 if a > 0 else -1) * (1 if a * a > b * b * self.d else -1)
        v = sum(decimal.Decimal(c.numerator) / decimal.Decimal(c.denominator) * PI ** k *
                (decimal.Decimal(self.d).sqrt() if r else 1) for (k, r), c in self.terms.items())
        return 1 if v > 0 else -1


def square_free(n):
    """n = s*s*f with f square-free: (s, f)."""
    s, f, p = 1, n, 2
    while p * p <= f:
        while f % (p * p) == 0:
            f //= p * p
            s *= p
        p += 1
    return s, f


def radicand(text):
    """The square-free d of the one sqrt of a non-square rational in a coordinate, or 1."""
    for inside in re.findall(r"sqrt\(([^()]*)\)", text):
        q = Fraction(decimal.Decimal(inside)) if "/" not in inside else Fraction(inside)
        s, f = square_free(q.numerator * q.denominator)
        if f != 1:
            return f
    return 1


def sqrt_of(v, d):
    q = v.rational()
    if q is None:
        raise Unsupported("sqrt of an irrational number")
    if q < 0:
        raise Stop()
    # sqrt(n/m) = sqrt(n*m)/m = s*sqrt(f)/m
    s, f = square_free(q.numerator * q.denominator)
    if f == 1:
        return Num.of(Fraction(s, q.denominator), d)
    if f != d:
        raise Unsupported(f"sqrt({q}) beside sqrt({d})")
    return Num({(0, 1): Fraction(s, q.denominator)}, d)


def value(node, x, y, d):
    kind = node[0]
    if kind == "num":
        return Num({(1, 0): Fraction(1)}, d) if node[1] == "pi" else Num.of(node[1], d)
    if kind == "var":
        return x if node[1] == "x" else y
    if kind == "neg":
        return -value(node[1], x, y, d)
    if kind == "call":
        v = value(node[2], x, y, d)
        if node[1] == "sqr":
            return v * v
        if node[1] == "abs":
            return -v if v.sign() < 0 else v
        if node[1] == "sqrt":
            return sqrt_of(v, d)
        raise Unsupported(node[1])
    a, b = value(node[1], x, y, d), value(node[2], x, y, d)
    if kind == "+":
        return a + b
    if kind == "-":
        return a - b
    if kind == "*":
        return a * b
    if kind == "/":
        q = b.rational()
        if q is None:
            raise Unsupported("division by an irrational number")
        if q == 0:
            raise Stop()
        return a * Num.of(1 / q, d)
    raise Unsupported(kind)


COMPARE = {"=": lambda s: s == 0, "<>": lambda s: s != 0, "<": lambda s: s < 0,
           ">": lambda s: s > 0, "<=": lambda s: s <= 0, ">=": lambda s: s >= 0}


def truth(node, x, y, d, on_boundary):
    kind = node[0]
    if kind == "not":
        return not truth(node[1], x, y, d, on_boundary)
    if kind == "and":
        return truth(node[1], x, y, d, on_boundary) and truth(node[2], x, y, d, on_boundary)
    if kind == "or":
        return truth(node[1], x, y, d, on_boundary) or truth(node[2], x, y, d, on_boundary)
    if kind == "xor":
        return truth(node[1], x, y, d, on_boundary) != truth(node[2], x, y, d, on_boundary)
    s = (value(node[1], x, y, d) - value(node[2], x, y, d)).sign()
    if s == 0:
        on_boundary.append(node)
    return COMPARE[kind](s)


def answer(tree, x, y, d, on_boundary):
    try:
        return "yes" if truth(tree, x, y, d, on_boundary) else "no"
    except Stop:
        return "runtime"


def on_some_boundary(tree, x, y, d):
    """Every comparison of the tree, all evaluated (no short-circuit): is one of them equal?"""
    found = []

    def walk(node):
        if node[0] in ("and", "or", "xor"):
            walk(node[1])
            walk(node[2])
        elif node[0] == "not":
            walk(node[1])
        elif node[0] in COMPARE:
            try:
                truth(node, x, y, d, found)
            except Stop:
                pass
    walk(tree)
    return bool(found)


# range, target, condition, expected verdict, what the first point must be
CASES = [
    (3, "(x*x+y*y<=3)", "(x*x+y*y<3)", "wrong", "sqrt"),
    (3, "x*x+y*y<=7", "x*x+y*y<7", "wrong", "sqrt"),
    (3, "x*x+y*y>=3", "x*x+y*y>3", "wrong", "sqrt"),
    (3, "(x*x+y*y<=3)and(y>=1)", "(x*x+y*y<3)and(y>=1)", "wrong", "sqrt"),
    (3, "x*x/4+y*y<=1.5", "x*x/4+y*y<1.5", "wrong", "sqrt"),
    (4, "y<=pi-x", "y<pi-x", "wrong", "pi"),
    (3, "x<=1/3", "x<1/3", "wrong", "/"),
    (3, "(x*x+y*y<=2)and(y>=1.3)", "(x*x+y*y<2)and(y>=1.3)", "wrong", "decimal"),
    (3, "(x*x+y*y<=5)and(x>=2.1)", "(x*x+y*y<5)and(x>=2.1)", "wrong", "decimal"),
    (3, "((x-0.5)*(x-0.5)+y*y<=1)and(y>=0.7)and(y<=0.9)",
     "((x-0.5)*(x-0.5)+y*y<1)and(y>=0.7)and(y<=0.9)", "wrong", "decimal"),
    (3, "(x*x+y*y>=2)and(y>=1.3)and(y<=2)", "(x*x+y*y>2)and(y>=1.3)and(y<=2)", "wrong", "decimal"),
    (3, "y<=0.5*x*x-1.3", "y<0.5*x*x-1.3", "wrong", "decimal"),
    (3, "y<=sqrt(3-x*x)", "y<sqrt(3-x*x)", "wrong", "sqrt"),
    (3, "(y<=pi-x)", "(x+y<=pi)", "correct", None),
    (3, "x*x+y*y<=3", "3>=y*y+x*x", "correct", None),
    (3, "(x*x+y*y<3)and(y>=1)", "(y>=1)and(x*x+y*y<3)", "correct", None),
    (3, "y<=sqrt(3-x*x)", "(x*x<=3)and(y<=sqrt(3-x*x))", "correct", None),
]

SHORT = re.compile(r"^-?\d+(\.\d{1,12})?$")


def check_point(where, r, t_tree, s_tree, kind, xs, ys):
    d = radicand(xs + " " + ys)
    x = value(Parser(xs).parse(), None, None, d)
    y = value(Parser(ys).parse(), None, None, d)
    problems = []
    for c in (x, y):
        if (c - Num.of(r, d)).sign() > 0 or (c + Num.of(r, d)).sign() < 0:
            problems.append(f"outside the square: {xs} {ys}")
    if not (on_some_boundary(t_tree, x, y, d) or on_some_boundary(s_tree, x, y, d)):
        problems.append(f"{xs} {ys} lies on no boundary")
    t, s = answer(t_tree, x, y, d, []), answer(s_tree, x, y, d, [])
    want = {"missing": [("yes", "no")], "extra": [("no", "yes"), ("runtime", "yes")]}.get(kind, [])
    if (t, s) not in want:
        problems.append(f"{kind} {xs} {ys} is not one: answer {t}, condition {s}")
    return [where + p for p in problems]


def main():
    cli = sys.argv[1]
    failures = []
    for r, target, cond, expected, first in CASES:
        out = subprocess.run([cli, "compare", "--range", str(r), "--no-funcs", "--target", target,
                              "--cond", cond], capture_output=True, text=True, check=True).stdout
        lines = out.splitlines()
        where = f"{target} / {cond}: "
        if lines[0] != expected:
            failures.append(where + f"verdict {lines[0]}, expected {expected}")
            continue
        examples = [line.split("\t") for line in lines[1:] if not line.startswith("note\t")]
        if expected == "correct":
            if examples:
                failures.append(where + "counterexamples after correct")
            continue
        if not 1 <= len(examples) <= 5:
            failures.append(where + f"{len(examples)} counterexamples")
            continue
        xs, ys = examples[0][1], examples[0][2]
        decimal_point = SHORT.match(xs) and SHORT.match(ys)
        if (first == "decimal") != bool(decimal_point) or (first != "decimal" and first not in xs + ys):
            failures.append(where + f"the first point {xs} {ys} is not written with {first}")
        t_tree, s_tree = Parser(target).parse(), Parser(cond).parse()
        for e in examples:
            try:
                failures += check_point(where, r, t_tree, s_tree, e[0], e[1], e[2])
            except (Unsupported, ValueError, AssertionError) as error:
                failures.append(where + f"cannot read {e[1]} {e[2]}: {error}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(CASES)} pairs, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
