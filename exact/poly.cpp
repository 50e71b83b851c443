/*
 * Turns a number subtree built only of constants, x, y, sums, differences, products, squares and
 * division by a constant into a polynomial in x and y with exact rational coefficients, keyed by
 * (power of x, power of y). PolyOf is the entry point. ComparisonPoly builds both sides of a
 * comparison through it and scales their difference into a canonical boundary. AlongLine restricts
 * such a polynomial to a line where one coordinate is fixed.
 */
#include "exact/poly.h"

namespace oblast::exact {

namespace {

// Any product term whose total degree exceeds kMaxPolyDegree makes the whole product nullopt.
std::optional<Poly> Times(const Poly& a, const Poly& b) {
  Poly out;
  for (const auto& [pa, ca] : a) {
    for (const auto& [pb, cb] : b) {
      const std::pair<int, int> p{pa.first + pb.first, pa.second + pb.second};
      if (p.first + p.second > kMaxPolyDegree) return std::nullopt;
      out[p] += ca * cb;
    }
  }
  return out;
}

void Prune(Poly& p) {
  std::erase_if(p, [](const auto& term) { return term.second == 0; });
}

// Each visited node spends one unit of the budget of 256 set in PolyOf, so a larger tree yields
// nullopt. Boolean constants and every other operation also yield nullopt.
std::optional<Poly> Of(const Expr& e, int i, int& budget) {
  if (--budget < 0 || i < 0) return std::nullopt;
  const Node& n = e.nodes[static_cast<std::size_t>(i)];
  switch (n.op) {
    case Op::Const:
      if (n.type == Type::Boolean) return std::nullopt;
      return Poly{{{0, 0}, n.value}};
    case Op::X:
      return Poly{{{1, 0}, Rational(1)}};
    case Op::Y:
      return Poly{{{0, 1}, Rational(1)}};
    case Op::Identity:
      return Of(e, n.left, budget);
    case Op::Negate: {
      auto a = Of(e, n.left, budget);
      if (a) {
        for (auto& term : *a) term.second = -term.second;
      }
      return a;
    }
    case Op::Add:
    case Op::Subtract: {
      auto a = Of(e, n.left, budget);
      auto b = a ? Of(e, n.right, budget) : std::nullopt;
      if (!b) return std::nullopt;
      for (const auto& [p, c] : *b) (*a)[p] += n.op == Op::Add ? c : Rational(-c);
      return a;
    }
    case Op::Multiply:
    case Op::Sqr: {
      auto a = Of(e, n.left, budget);
      // Sqr squares its single operand by using it as both factors.
      auto b = !a ? std::nullopt : n.op == Op::Sqr ? a : Of(e, n.right, budget);
      if (!b) return std::nullopt;
      return Times(*a, *b);
    }
    case Op::Divide: {
      auto a = Of(e, n.left, budget);
      auto b = a ? Of(e, n.right, budget) : std::nullopt;
      if (!b) return std::nullopt;
      // Pruning first lets a divisor such as x - x + 2 count as the constant 2.
      Prune(*b);
      if (b->size() != 1 || b->begin()->first != std::pair{0, 0}) return std::nullopt;
      const Rational d = b->begin()->second;
      for (auto& term : *a) term.second /= d;
      return a;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Poly> PolyOf(const Expr& expr, int node) {
  int budget = 256;
  auto p = Of(expr, node, budget);
  if (p) Prune(*p);
  return p;
}

std::optional<Poly> ComparisonPoly(const Expr& expr, int node) {
  const Node& n = expr.nodes[static_cast<std::size_t>(node)];
  if (n.op < Op::Equal || n.op > Op::GreaterEqual || n.left < 0 || n.right < 0 ||
      expr.nodes[static_cast<std::size_t>(n.left)].type == Type::Boolean)
    return std::nullopt;
  auto l = PolyOf(expr, n.left);
  auto r = l ? PolyOf(expr, n.right) : std::nullopt;
  if (!r) return std::nullopt;
  for (const auto& [p, c] : *r) (*l)[p] -= c;
  Prune(*l);
  // A difference that is zero or a pure constant describes no boundary.
  if (l->empty() || (l->size() == 1 && l->begin()->first == std::pair{0, 0})) return std::nullopt;
  // Dividing by the coefficient of the greatest key makes equivalent comparisons agree: 2x - 2y
  // and y - x both become x - y.
  const Rational last = l->rbegin()->second;
  for (auto& term : *l) term.second /= last;
  return l;
}

// With y fixed at 2 and x free, x*y^2 + 3 gives c[1] = 4 and c[0] = 3.
std::vector<Rational> AlongLine(const Poly& poly, const Rational& v, bool freeIsY) {
  std::vector<Rational> c(kMaxPolyDegree + 1);
  for (const auto& [p, coefficient] : poly) {
    const int fixedPower = freeIsY ? p.first : p.second;
    const int freePower = freeIsY ? p.second : p.first;
    Rational term = coefficient;
    for (int k = 0; k < fixedPower; ++k) term *= v;
    c[static_cast<std::size_t>(freePower)] += term;
  }
  return c;
}

}  // namespace oblast::exact
