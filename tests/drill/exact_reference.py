#!/usr/bin/env python3
"""The verdict of `oblast-cli compare` held to a plainly written exact reference.

The reference reads a condition on its own (Pascal's precedence: not; * / div mod and;
+ - or xor; comparisons; left to right, and/or short-circuit) and evaluates it with Python's
fractions: every number the exact decimal it is written as, + - * / exact, sqrt exact where
the root is rational and to 80 digits elsewhere. For every pair of the table the verdict must
be the expected one, every counterexample a short decimal inside the square where the two
conditions really differ, and a `correct` pair must agree at every point of a decimal grid and
on the lines through the numbers written.

Usage: exact_reference.py OBLAST_CLI
"""

import decimal
import re
import subprocess
import sys
from fractions import Fraction

decimal.getcontext().prec = 80


class Stop(Exception):
    """An undefined operation: the program stops there."""


TOKEN = re.compile(r"\s*(\d+(?:\.\d+)?(?:[eE][+-]?\d+)?|[A-Za-z_]\w*|<=|>=|<>|[-+*/()<>=])")


def tokens(text):
    out, pos = [], 0
    while pos < len(text):
        if text[pos:].strip() == "":
            break
        m = TOKEN.match(text, pos)
        if not m:
            raise ValueError("cannot read " + text[pos:])
        out.append(m.group(1).lower())
        pos = m.end()
    return out


class Parser:
    def __init__(self, text):
        self.t = tokens(text)
        self.i = 0

    def peek(self):
        return self.t[self.i] if self.i < len(self.t) else None

    def take(self):
        tok = self.t[self.i]
        self.i += 1
        return tok

    def parse(self):
        tree = self.expression()
        assert self.peek() is None, "left over: " + " ".join(self.t[self.i:])
        return tree

    def expression(self):
        left = self.simple()
        while self.peek() in ("=", "<>", "<", ">", "<=", ">="):
            op = self.take()
            left = (op, left, self.simple())
        return left

    def simple(self):
        if self.peek() in ("+", "-"):
            sign = self.take()
            left = self.term()
            if sign == "-":
                left = ("neg", left)
        else:
            left = self.term()
        while self.peek() in ("+", "-", "or", "xor"):
            op = self.take()
            left = (op, left, self.term())
        return left

    def term(self):
        left = self.factor()
        while self.peek() in ("*", "/", "div", "mod", "and"):
            op = self.take()
            left = (op, left, self.factor())
        return left

    def factor(self):
        tok = self.take()
        if tok == "(":
            inner = self.expression()
            assert self.take() == ")"
            return inner
        if tok == "not":
            return ("not", self.factor())
        if tok == "-":
            return ("neg", self.factor())
        if tok in ("x", "y"):
            return ("var", tok)
        if tok == "pi":
            return ("num", "pi")
        if re.match(r"\d", tok):
            return ("num", Fraction(decimal.Decimal(tok)))
        assert self.take() == "("
        arg = self.expression()
        assert self.take() == ")"
        return ("call", tok, arg)


def approx(v):
    if isinstance(v, Fraction):
        return decimal.Decimal(v.numerator) / decimal.Decimal(v.denominator)
    return v


def exact_sqrt(v):
    if isinstance(v, Fraction):
        if v < 0:
            raise Stop()
        n, d = v.numerator, v.denominator
        rn, rd = isqrt(n), isqrt(d)
        if rn * rn == n and rd * rd == d:
            return Fraction(rn, rd)
        return approx(v).sqrt()
    if v < 0:
        raise Stop()
    return v.sqrt()


def isqrt(n):
    import math
    return math.isqrt(n)


def compare(op, a, b):
    if isinstance(a, Fraction) and isinstance(b, Fraction):
        d = a - b
    else:
        d = approx(a) - approx(b)
        if abs(d) < decimal.Decimal("1e-60"):
            d = 0
    return {"=": d == 0, "<>": d != 0, "<": d < 0, ">": d > 0, "<=": d <= 0, ">=": d >= 0}[op]


def evaluate(node, x, y):
    kind = node[0]
    if kind == "num":
        return approx(decimal.Decimal("3.14159265358979323846264338327950288419716939937510582097494459230781640628620899")) if node[1] == "pi" else node[1]
    if kind == "var":
        return x if node[1] == "x" else y
    if kind == "neg":
        return -evaluate(node[1], x, y)
    if kind == "not":
        return not evaluate(node[1], x, y)
    if kind == "call":
        v = evaluate(node[2], x, y)
        name = node[1]
        if name == "sqr":
            return v * v
        if name == "abs":
            return abs(v)
        if name == "sqrt":
            return exact_sqrt(v)
        raise ValueError("no reference for " + name)
    op, a = node[0], evaluate(node[1], x, y)
    if op == "and":
        return a and evaluate(node[2], x, y)
    if op == "or":
        return a or evaluate(node[2], x, y)
    b = evaluate(node[2], x, y)
    if op in ("=", "<>", "<", ">", "<=", ">="):
        return compare(op, a, b)
    if op == "xor":
        return a != b
    if op == "+":
        return a + b if isinstance(a, Fraction) and isinstance(b, Fraction) else approx(a) + approx(b)
    if op == "-":
        return a - b if isinstance(a, Fraction) and isinstance(b, Fraction) else approx(a) - approx(b)
    if op == "*":
        return a * b if isinstance(a, Fraction) and isinstance(b, Fraction) else approx(a) * approx(b)
    if op == "/":
        if b == 0:
            raise Stop()
        return a / b if isinstance(a, Fraction) and isinstance(b, Fraction) else approx(a) / approx(b)
    raise ValueError("no reference for " + op)


def answer(tree, x, y):
    try:
        return "yes" if evaluate(tree, x, y) else "no"
    except Stop:
        return "runtime"


# range, target, condition, expected verdict
CASES = [
    # Right rearrangements with decimal coefficients.
    (3, "(y<=0.2*x+0.4)", "(5*y<=x+2)", "correct"),
    (3, "(y>=0.1*x)", "(10*y>=x)", "correct"),
    (3, "(y>=-0.6*x+1.8)", "(3*x+5*y>=9)", "correct"),
    (3, "(y<=1.1-x)", "(x+y<=1.1)", "correct"),
    (3, "(x*x+y*y<=2.89)", "(sqr(x)+sqr(y)<=2.89)", "correct"),
    (3, "(y>=0.5*x*x-1.5)", "(2*y+3>=x*x)", "correct"),
    (4, "(y<=sqrt(x+2.25))and(x>=-2.25)", "(x>=-2.25)and(y<=sqrt(x+2.25))", "correct"),
    (3, "(abs(x)<=1.3)", "(x>=-1.3)and(x<=1.3)", "correct"),
    # Wrong strictness on decimal boundaries.
    (3, "(x>=0.3)", "(x>0.3)", "wrong"),
    (3, "(x*x+y*y<=2.89)", "(x*x+y*y<2.89)", "wrong"),
    (3, "(y<=1.1-x)", "(x+y<1.1)", "wrong"),
    (3, "(y>=0.5*x*x-1.5)", "(2*y+3>x*x)", "wrong"),
    (5, "(x>=-1.25)and(y<2.5)", "(x>-1.25)and(y<2.5)", "wrong"),
    (3, "(y<=sqrt(2.89-x*x))and(x*x<=2.89)", "(x*x<2.89)and(y<=sqrt(2.89-x*x))", "wrong"),
    # Thin wrong areas.
    (5, "(y<=1)", "(y<=1.001)", "wrong"),
    (3, "(x+y<=1.1)", "(x+y<=1.1000001)", "wrong"),
    (5, "(x>=1)", "(x>=1)or(abs(x-0.3)<0.001)and(abs(y-0.3)<0.001)", "wrong"),
    # Guarded and unguarded roots.
    (3, "(x>=0.5)and(y<=sqrt(x-0.5))", "(x>=0.5)and(y<=sqrt(x-0.5))", "correct"),
    (3, "(x>=0.5)and(y<=sqrt(x-0.5))", "(y<=sqrt(x-0.5))", "wrong"),
    (3, "(x<>0.5)and(y<=1/(x-0.5))", "(y<=1/(x-0.5))", "wrong"),
]

SHORT = re.compile(r"^-?\d+(\.\d{1,12})?$")


def numbers(text):
    return [Fraction(decimal.Decimal(n)) for n in re.findall(r"\d+(?:\.\d+)?", text)]


def main():
    cli = sys.argv[1]
    failures = []
    for r, target, cond, expected in CASES:
        out = subprocess.run([cli, "compare", "--range", str(r), "--no-funcs", "--target", target,
                              "--cond", cond], capture_output=True, text=True, check=True).stdout
        lines = out.splitlines()
        where = f"{target} / {cond}: "
        t_tree, s_tree = Parser(target).parse(), Parser(cond).parse()
        if lines[0] != expected:
            failures.append(where + f"verdict {lines[0]}, expected {expected}")
            continue
        examples = [line.split("\t") for line in lines[1:] if not line.startswith("note\t")]
        if expected == "wrong":
            if not 1 <= len(examples) <= 5:
                failures.append(where + f"{len(examples)} counterexamples")
            for e in examples:
                kind, xs, ys = e[0], e[1], e[2]
                if not (SHORT.match(xs) and SHORT.match(ys)):
                    failures.append(where + f"not a short decimal: {xs} {ys}")
                    continue
                x, y = Fraction(decimal.Decimal(xs)), Fraction(decimal.Decimal(ys))
                if abs(x) > r or abs(y) > r:
                    failures.append(where + f"outside the square: {xs} {ys}")
                t, s = answer(t_tree, x, y), answer(s_tree, x, y)
                want = {"missing": ("yes", "no"), "extra": ("no", "yes")}.get(kind)
                ok = (t, s) == want if want else (kind == "runtime" and s == "runtime" and t != "runtime")
                if not ok:
                    failures.append(where + f"{kind} {xs} {ys} is not one: answer {t}, condition {s}")
        else:
            if examples:
                failures.append(where + "counterexamples after correct")
            # A decimal grid and the lines through the numbers written.
            coords = [Fraction(k, 10) for k in range(-10 * r, 10 * r + 1)]
            lines_through = set(numbers(target) + numbers(cond))
            lines_through |= {-v for v in lines_through}
            lines_through = [v for v in lines_through if abs(v) <= r]
            points = [(a, b) for a in coords for b in coords]
            points += [(c, v) for c in lines_through for v in coords]
            points += [(v, c) for c in lines_through for v in coords]
            for x, y in points:
                t = answer(t_tree, x, y)
                if t != "runtime" and t != answer(s_tree, x, y):
                    failures.append(where + f"called correct, but they differ at {x} {y}")
                    break
    # The first counterexample of the commonest mistake lies exactly on x = 0.3.
    out = subprocess.run([cli, "compare", "--range", "3", "--no-funcs", "--target", "(x>=0.3)",
                          "--cond", "(x>0.3)"], capture_output=True, text=True, check=True).stdout
    if not out.startswith("wrong\nmissing\t0.3\t"):
        failures.append("x>0.3: " + out)
    for f in failures:
        print("FAIL", f)
    print(f"{len(CASES)} pairs, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
