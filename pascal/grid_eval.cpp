// EvaluateGrid: the condition at every point of a grid, row by row in lanes.
//
// A condition computed in Double alone (the usual case: x, y, integer constants, Single
// constants like 0.5, + - * /, abs, sqr, sqrt, comparisons, and/or/xor/not) is evaluated for a
// whole row at once, every operand of and/or included. That is safe because a lane where any
// operation left the finite doubles (an overflow, a division by zero, the square root of a
// negative number) is marked and answered again by the plain evaluation at that point, with
// Pascal's short-circuit and run-time errors; everywhere else nothing faulted, so skipping an
// operand could not change the answer. Parts that depend on x alone are computed once for the
// whole grid, parts that depend on y alone once a row. A Double compared with an Extended
// constant (x >= 0.3) is decided in lanes too, against the constant's neighbouring doubles. Other
// conditions (Extended constants in arithmetic such as 0.1*x, functions computed in Extended,
// integers) go point by point through Evaluate.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "pascal/compiled.h"

namespace oblast::pascal {

namespace {

enum Dependence : std::uint8_t { kConst = 0, kX = 1, kY = 2, kXY = 3 };

struct GridNode {
  NodeOp op = NodeOp::Const;
  bool boolean = false;
  int a = -1;
  int b = -1;
  double constant = 0;
  bool constantTruth = false;
  std::uint8_t dependence = kConst;
};

}  // namespace

struct GridProgram {
  std::vector<GridNode> nodes;  // operands before their users; the last is the condition
};

namespace {

bool LaneOp(NodeOp op) {
  if (IsComparison(op)) return true;
  switch (op) {
    case NodeOp::Const:
    case NodeOp::Variable:
    case NodeOp::Negate:
    case NodeOp::Not:
    case NodeOp::Add:
    case NodeOp::Subtract:
    case NodeOp::Multiply:
    case NodeOp::Divide:
    case NodeOp::And:
    case NodeOp::Or:
    case NodeOp::Xor:
    case NodeOp::Abs:
    case NodeOp::Sqr:
    case NodeOp::Sqrt:
      return true;
    default:
      return false;
  }
}

int Lower(const Tree& tree, int i, GridProgram& program);

// Appends a node unless the same operation on the same operands is there already (x, y and x*x
// come up often); its index.
int Append(const GridNode& g, GridProgram& program) {
  for (std::size_t k = 0; k < program.nodes.size(); ++k) {
    const GridNode& o = program.nodes[k];
    if (o.op == g.op && o.a == g.a && o.b == g.b && o.boolean == g.boolean &&
        o.dependence == g.dependence && o.constantTruth == g.constantTruth &&
        (g.op != NodeOp::Const ||
         std::bit_cast<std::uint64_t>(o.constant) == std::bit_cast<std::uint64_t>(g.constant))) {
      return static_cast<int>(k);
    }
  }
  program.nodes.push_back(g);
  return static_cast<int>(program.nodes.size() - 1);
}

// A number computed in Double compared with an Extended constant (x*x+y*y < 2.89, x >= 0.3): the
// double is widened exactly, so the comparison is decided in doubles against the constant's
// neighbours. With lo < c < hi the doubles on either side of a constant c that no double holds,
// d < c and d <= c are d <= lo, d > c and d >= c are d >= hi. -1 for any other shape.
int LowerExtendedComparison(const Tree& tree, const Node& n, GridProgram& program) {
  const Node& left = tree.nodes[static_cast<std::size_t>(n.left)];
  const Node& right = tree.nodes[static_cast<std::size_t>(n.right)];
  const bool constantRight = right.op == NodeOp::Const;
  const Node& widened = constantRight ? left : right;
  const Node& constant = constantRight ? right : left;
  if (constant.op != NodeOp::Const || constant.type != ValueType::Extended ||
      widened.op != NodeOp::Convert || widened.operandType != ValueType::Double) {
    return -1;
  }
  NodeOp op = n.op;  // as "d op c"
  if (!constantRight) {
    op = op == NodeOp::Less           ? NodeOp::Greater
         : op == NodeOp::Greater      ? NodeOp::Less
         : op == NodeOp::LessEqual    ? NodeOp::GreaterEqual
         : op == NodeOp::GreaterEqual ? NodeOp::LessEqual
                                      : op;
  }
  const engine::Extended c = constant.constant.real;
  const double nearest = static_cast<double>(c);
  if (!std::isfinite(nearest)) return -1;
  double bound = nearest;
  if (engine::Extended(nearest) != c) {
    if (op == NodeOp::Equal || op == NodeOp::NotEqual) return -1;
    const bool below = op == NodeOp::Less || op == NodeOp::LessEqual;
    const bool nearestAbove = engine::Extended(nearest) > c;
    if (below) {
      bound = nearestAbove ? std::nextafter(nearest, -DBL_MAX) : nearest;
      op = NodeOp::LessEqual;
    } else {
      bound = nearestAbove ? nearest : std::nextafter(nearest, DBL_MAX);
      op = NodeOp::GreaterEqual;
    }
    if (!std::isfinite(bound)) return -1;
  }
  GridNode k;
  k.constant = bound;
  GridNode g;
  g.op = op;
  g.boolean = true;
  g.a = Lower(tree, widened.left, program);
  if (g.a < 0) return -1;
  g.b = Append(k, program);
  g.dependence = program.nodes[static_cast<std::size_t>(g.a)].dependence;
  return Append(g, program);
}

// Appends node i and its operands; -1 where the lanes cannot take it.
int Lower(const Tree& tree, int i, GridProgram& program) {
  const Node& n = tree.nodes[static_cast<std::size_t>(i)];
  const bool boolean = n.type == ValueType::Boolean;
  if (!LaneOp(n.op) || !(boolean || n.type == ValueType::Double)) return -1;
  if (!boolean && n.operandType != ValueType::Double) return -1;
  GridNode g;
  g.op = n.op;
  g.boolean = boolean;
  if (n.op == NodeOp::Const) {
    if (boolean) {
      g.constantTruth = n.constant.boolean;
    } else {
      g.constant = static_cast<double>(n.constant.real);
      if (!std::isfinite(g.constant)) return -1;
    }
  } else if (n.op == NodeOp::Variable) {
    g.dependence = n.slot == 0 ? kX : kY;
  } else {
    if (IsComparison(n.op) && n.operandType == ValueType::Extended) {
      return LowerExtendedComparison(tree, n, program);
    }
    if (IsComparison(n.op) && n.operandType != ValueType::Double) return -1;
    g.a = Lower(tree, n.left, program);
    if (g.a < 0) return -1;
    g.dependence = program.nodes[static_cast<std::size_t>(g.a)].dependence;
    if (n.right >= 0) {
      g.b = Lower(tree, n.right, program);
      if (g.b < 0) return -1;
      g.dependence |= program.nodes[static_cast<std::size_t>(g.b)].dependence;
    }
  }
  return Append(g, program);
}

constexpr double kMax = DBL_MAX;

// out[j] = op(a[j], b[j]) over lanes [0, w); an operand marked scalar is read at 0 for every lane.
template <bool kScalarA, bool kScalarB, typename Out, typename In, typename Op>
void Lanes(std::size_t w, Out* __restrict out, const In* __restrict a, const In* __restrict b,
           Op op) {
  for (std::size_t j = 0; j < w; ++j) out[j] = op(a[kScalarA ? 0 : j], b[kScalarB ? 0 : j]);
}

// As Lanes for a real result, a lane whose result is not a finite double marked bad.
template <bool kScalarA, bool kScalarB, typename Op>
void CheckedLanes(std::size_t w, double* __restrict r, const double* __restrict a,
                  const double* __restrict b, std::uint8_t* __restrict bad, Op op) {
  for (std::size_t j = 0; j < w; ++j) {
    r[j] = op(a[kScalarA ? 0 : j], b[kScalarB ? 0 : j]);
    bad[j] |= !(std::fabs(r[j]) <= kMax);
  }
}

// One node over lanes [0, w): reals in r, truths in t, operands' lanes at ra/rb, ta/tb; an
// operand marked scalar (it depends on y alone, or on nothing) holds one value for all lanes.
template <bool kScalarA, bool kScalarB>
void RunTruth(const GridNode& g, std::size_t w, std::uint8_t* __restrict t,
              const double* __restrict ra, const double* __restrict rb,
              const std::uint8_t* __restrict ta, const std::uint8_t* __restrict tb);

template <bool kScalarA, bool kScalarB>
void Run(const GridNode& g, std::size_t w, double* __restrict r, std::uint8_t* __restrict t,
         const double* __restrict ra, const double* __restrict rb,
         const std::uint8_t* __restrict ta, const std::uint8_t* __restrict tb,
         std::uint8_t* __restrict bad) {
  switch (g.op) {
    case NodeOp::Negate:
      for (std::size_t j = 0; j < w; ++j) r[j] = -ra[kScalarA ? 0 : j];
      return;
    case NodeOp::Abs:
      for (std::size_t j = 0; j < w; ++j) r[j] = std::fabs(ra[kScalarA ? 0 : j]);
      return;
    case NodeOp::Sqr:
      return CheckedLanes<kScalarA, kScalarA>(w, r, ra, ra, bad, std::multiplies<>());
    case NodeOp::Sqrt:
      for (std::size_t j = 0; j < w; ++j) {
        bad[j] |= !(ra[kScalarA ? 0 : j] >= 0);
        r[j] = std::sqrt(ra[kScalarA ? 0 : j] >= 0 ? ra[kScalarA ? 0 : j] : 0.0);
      }
      return;
    case NodeOp::Add:
      return CheckedLanes<kScalarA, kScalarB>(w, r, ra, rb, bad, std::plus<>());
    case NodeOp::Subtract:
      return CheckedLanes<kScalarA, kScalarB>(w, r, ra, rb, bad, std::minus<>());
    case NodeOp::Multiply:
      return CheckedLanes<kScalarA, kScalarB>(w, r, ra, rb, bad, std::multiplies<>());
    case NodeOp::Divide:
      for (std::size_t j = 0; j < w; ++j) {
        const double divisor = rb[kScalarB ? 0 : j];
        const double d = divisor != 0 ? divisor : 1.0;
        r[j] = ra[kScalarA ? 0 : j] / d;
        bad[j] |= (rb[kScalarB ? 0 : j] == 0) | !(std::fabs(r[j]) <= kMax);
      }
      return;
    default:
      return RunTruth<kScalarA, kScalarB>(g, w, t, ra, rb, ta, tb);
  }
}

// The comparisons and the operations on truths, over lanes as Run.
template <bool kScalarA, bool kScalarB>
void RunTruth(const GridNode& g, std::size_t w, std::uint8_t* __restrict t,
              const double* __restrict ra, const double* __restrict rb,
              const std::uint8_t* __restrict ta, const std::uint8_t* __restrict tb) {
  switch (g.op) {
    case NodeOp::Less:
      return Lanes<kScalarA, kScalarB>(w, t, ra, rb, std::less<>());
    case NodeOp::Greater:
      return Lanes<kScalarA, kScalarB>(w, t, ra, rb, std::greater<>());
    case NodeOp::LessEqual:
      return Lanes<kScalarA, kScalarB>(w, t, ra, rb, std::less_equal<>());
    case NodeOp::GreaterEqual:
      return Lanes<kScalarA, kScalarB>(w, t, ra, rb, std::greater_equal<>());
    case NodeOp::Equal:
      if (ta) return Lanes<kScalarA, kScalarB>(w, t, ta, tb, std::equal_to<>());
      return Lanes<kScalarA, kScalarB>(w, t, ra, rb, std::equal_to<>());
    case NodeOp::NotEqual:
      if (ta) return Lanes<kScalarA, kScalarB>(w, t, ta, tb, std::not_equal_to<>());
      return Lanes<kScalarA, kScalarB>(w, t, ra, rb, std::not_equal_to<>());
    case NodeOp::And:
      return Lanes<kScalarA, kScalarB>(w, t, ta, tb, std::bit_and<>());
    case NodeOp::Or:
      return Lanes<kScalarA, kScalarB>(w, t, ta, tb, std::bit_or<>());
    case NodeOp::Xor:
      return Lanes<kScalarA, kScalarB>(w, t, ta, tb, std::bit_xor<>());
    case NodeOp::Not:
      for (std::size_t j = 0; j < w; ++j) t[j] = ta[kScalarA ? 0 : j] ^ 1;
      return;
    default:
      return;
  }
}

void RunAny(const GridNode& g, bool scalarA, bool scalarB, std::size_t w, double* r,
            std::uint8_t* t, const double* ra, const double* rb, const std::uint8_t* ta,
            const std::uint8_t* tb, std::uint8_t* bad) {
  if (scalarA && scalarB) return Run<true, true>(g, w, r, t, ra, rb, ta, tb, bad);
  if (scalarA) return Run<true, false>(g, w, r, t, ra, rb, ta, tb, bad);
  if (scalarB) return Run<false, true>(g, w, r, t, ra, rb, ta, tb, bad);
  Run<false, false>(g, w, r, t, ra, rb, ta, tb, bad);
}

}  // namespace

std::shared_ptr<const GridProgram> BuildGridProgram(const Tree& tree) {
  auto program = std::make_shared<GridProgram>();
  if (tree.type() != ValueType::Boolean || Lower(tree, tree.root, *program) < 0) return nullptr;
  return program;
}

namespace {

// One evaluation of a grid: one buffer of lanes per node for the whole grid, so nothing is
// allocated per point or row.
struct GridRun {
  const CompiledExpression& condition;
  const std::vector<GridNode>& nodes;
  std::span<const double> xs;
  std::span<const double> ys;
  std::size_t w = xs.size();
  std::vector<double> reals = std::vector<double>(nodes.size() * w);
  std::vector<std::uint8_t> truths = std::vector<std::uint8_t>(nodes.size() * w);
  std::vector<std::uint8_t> badX = std::vector<std::uint8_t>(w, 0);
  std::vector<std::uint8_t> bad = std::vector<std::uint8_t>(w, 0);

  const double* RealsOf(int k) const {
    return k < 0 ? nullptr : reals.data() + static_cast<std::size_t>(k) * w;
  }
  const std::uint8_t* TruthsOf(int k) const {
    return k < 0 || !nodes[static_cast<std::size_t>(k)].boolean
               ? nullptr
               : truths.data() + static_cast<std::size_t>(k) * w;
  }

  // Node k over lanes [from, from + n).
  void RunNode(std::size_t k, std::size_t from, std::size_t n, std::uint8_t* badLanes, double y) {
    const GridNode& g = nodes[k];
    double* r = reals.data() + k * w + from;
    std::uint8_t* t = truths.data() + k * w + from;
    if (g.op == NodeOp::Const) {
      for (std::size_t j = 0; j < n; ++j) r[j] = g.constant;
      for (std::size_t j = 0; j < n; ++j) t[j] = g.constantTruth;
    } else if (g.op == NodeOp::Variable) {
      if (g.dependence == kX) {
        for (std::size_t j = 0; j < n; ++j) r[j] = xs[from + j];
      } else {
        for (std::size_t j = 0; j < n; ++j) r[j] = y;
      }
      for (std::size_t j = 0; j < n; ++j) badLanes[j] |= !(std::fabs(r[j]) <= kMax);
    } else {
      // Operands that depend on y alone or on nothing are one value for the whole row.
      auto scalar = [&](int o) {
        return o >= 0 && (nodes[static_cast<std::size_t>(o)].dependence & kX) == 0;
      };
      const bool sa = scalar(g.a);
      const bool sb = scalar(g.b);
      auto at = [from](auto* p, bool s) { return p == nullptr || s ? p : p + from; };
      RunAny(g, sa, sb, n, r, t, at(RealsOf(g.a), sa), at(RealsOf(g.b), sb), at(TruthsOf(g.a), sa),
             at(TruthsOf(g.b), sb), badLanes);
    }
  }

  // Row i of the answers; lanes that left the finite doubles answered again point by point.
  void Row(std::size_t i, std::uint8_t* row) {
    const std::size_t count = nodes.size();
    // What depends on y alone: once, in lane 0.
    std::uint8_t badY = 0;
    for (std::size_t k = 0; k < count; ++k) {
      if (nodes[k].dependence == kY) RunNode(k, 0, 1, &badY, ys[i]);
    }
    std::copy(badX.begin(), badX.end(), bad.begin());
    if (badY) std::fill(bad.begin(), bad.end(), 1);
    // The rest in blocks of lanes small enough for all the nodes' lanes to stay in cache.
    constexpr std::size_t kBlock = 512;
    for (std::size_t from = 0; from < w; from += kBlock) {
      const std::size_t n = std::min(kBlock, w - from);
      for (std::size_t k = 0; k < count; ++k) {
        if (nodes[k].dependence == kXY) RunNode(k, from, n, bad.data() + from, ys[i]);
      }
    }
    const std::uint8_t* result = truths.data() + (count - 1) * w;
    if (nodes.back().dependence != kXY) {
      // The condition does not depend on x and y together: its lane 0 holds the answer.
      std::fill(row, row + w, result[0]);
      if (nodes.back().dependence == kX) std::copy(result, result + w, row);
    } else {
      std::copy(result, result + w, row);
    }
    std::uint8_t anyBad = 0;
    for (std::size_t j = 0; j < w; ++j) anyBad |= bad[j];
    if (anyBad == 0) return;
    for (std::size_t j = 0; j < w; ++j) {
      if (bad[j]) row[j] = static_cast<std::uint8_t>(Evaluate(condition, xs[j], ys[i]).kind);
    }
  }
};

}  // namespace

void EvaluateGrid(const CompiledExpression& condition, std::span<const double> xs,
                  std::span<const double> ys, std::span<std::uint8_t> out) {
  const std::size_t w = xs.size();
  const GridProgram* program = condition.grid.get();
  if (program == nullptr || w == 0) {
    for (std::size_t i = 0; i < ys.size(); ++i) {
      for (std::size_t j = 0; j < w; ++j) {
        out[i * w + j] = static_cast<std::uint8_t>(Evaluate(condition, xs[j], ys[i]).kind);
      }
    }
    return;
  }
  GridRun run{condition, program->nodes, xs, ys};
  // Constants and what depends on x alone: once.
  for (std::size_t k = 0; k < program->nodes.size(); ++k) {
    const std::uint8_t d = program->nodes[k].dependence;
    if (d == kConst || d == kX) run.RunNode(k, 0, w, run.badX.data(), 0);
  }
  for (std::size_t i = 0; i < ys.size(); ++i) run.Row(i, out.data() + i * w);
}

}  // namespace oblast::pascal
