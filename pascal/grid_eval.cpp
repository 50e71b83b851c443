// EvaluateGrid: the condition at every point of a grid, row by row in lanes.
//
// A condition computed in Double alone (the usual case: x, y, integer constants, Single
// constants like 0.5, + - * /, abs, sqr, sqrt, comparisons, and/or/xor/not) is evaluated for a
// whole row at once, every operand of and/or included. That is safe because a lane where any
// operation left the finite doubles (an overflow, a division by zero, the square root of a
// negative number) is marked and answered again by the plain evaluation at that point, with
// Pascal's short-circuit and run-time errors; everywhere else nothing faulted, so skipping an
// operand could not change the answer. Parts that depend on x alone are computed once for the
// whole grid, parts that depend on y alone once a row. Other conditions (Extended constants such
// as 0.1, functions computed in Extended, integers) go point by point through Evaluate.

#include <cfloat>
#include <cmath>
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
    case NodeOp::Equal:
    case NodeOp::NotEqual:
    case NodeOp::Less:
    case NodeOp::Greater:
    case NodeOp::LessEqual:
    case NodeOp::GreaterEqual:
    case NodeOp::Abs:
    case NodeOp::Sqr:
    case NodeOp::Sqrt:
      return true;
    default:
      return false;
  }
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
    const bool comparison = n.op == NodeOp::Equal || n.op == NodeOp::NotEqual ||
                            n.op == NodeOp::Less || n.op == NodeOp::Greater ||
                            n.op == NodeOp::LessEqual || n.op == NodeOp::GreaterEqual;
    if (comparison && n.operandType != ValueType::Double) return -1;
    g.a = Lower(tree, n.left, program);
    if (g.a < 0) return -1;
    g.dependence = program.nodes[static_cast<std::size_t>(g.a)].dependence;
    if (n.right >= 0) {
      g.b = Lower(tree, n.right, program);
      if (g.b < 0) return -1;
      g.dependence |= program.nodes[static_cast<std::size_t>(g.b)].dependence;
    }
  }
  program.nodes.push_back(g);
  return static_cast<int>(program.nodes.size() - 1);
}

constexpr double kMax = DBL_MAX;

// One node over lanes [0, w): reals in r, truths in t, operands' lanes at ra/rb, ta/tb.
void Run(const GridNode& g, std::size_t w, double* r, std::uint8_t* t, const double* ra,
         const double* rb, const std::uint8_t* ta, const std::uint8_t* tb, std::uint8_t* bad) {
  switch (g.op) {
    case NodeOp::Negate:
      for (std::size_t j = 0; j < w; ++j) r[j] = -ra[j];
      return;
    case NodeOp::Abs:
      for (std::size_t j = 0; j < w; ++j) r[j] = std::fabs(ra[j]);
      return;
    case NodeOp::Sqr:
      for (std::size_t j = 0; j < w; ++j) {
        r[j] = ra[j] * ra[j];
        bad[j] |= !(std::fabs(r[j]) <= kMax);
      }
      return;
    case NodeOp::Sqrt:
      for (std::size_t j = 0; j < w; ++j) {
        bad[j] |= !(ra[j] >= 0);
        r[j] = std::sqrt(ra[j] >= 0 ? ra[j] : 0.0);
      }
      return;
    case NodeOp::Add:
      for (std::size_t j = 0; j < w; ++j) {
        r[j] = ra[j] + rb[j];
        bad[j] |= !(std::fabs(r[j]) <= kMax);
      }
      return;
    case NodeOp::Subtract:
      for (std::size_t j = 0; j < w; ++j) {
        r[j] = ra[j] - rb[j];
        bad[j] |= !(std::fabs(r[j]) <= kMax);
      }
      return;
    case NodeOp::Multiply:
      for (std::size_t j = 0; j < w; ++j) {
        r[j] = ra[j] * rb[j];
        bad[j] |= !(std::fabs(r[j]) <= kMax);
      }
      return;
    case NodeOp::Divide:
      for (std::size_t j = 0; j < w; ++j) {
        const double d = rb[j] != 0 ? rb[j] : 1.0;
        r[j] = ra[j] / d;
        bad[j] |= (rb[j] == 0) | !(std::fabs(r[j]) <= kMax);
      }
      return;
    case NodeOp::Less:
      for (std::size_t j = 0; j < w; ++j) t[j] = ra[j] < rb[j];
      return;
    case NodeOp::Greater:
      for (std::size_t j = 0; j < w; ++j) t[j] = ra[j] > rb[j];
      return;
    case NodeOp::LessEqual:
      for (std::size_t j = 0; j < w; ++j) t[j] = ra[j] <= rb[j];
      return;
    case NodeOp::GreaterEqual:
      for (std::size_t j = 0; j < w; ++j) t[j] = ra[j] >= rb[j];
      return;
    case NodeOp::Equal:
      if (ta) {
        for (std::size_t j = 0; j < w; ++j) t[j] = ta[j] == tb[j];
      } else {
        for (std::size_t j = 0; j < w; ++j) t[j] = ra[j] == rb[j];
      }
      return;
    case NodeOp::NotEqual:
      if (ta) {
        for (std::size_t j = 0; j < w; ++j) t[j] = ta[j] != tb[j];
      } else {
        for (std::size_t j = 0; j < w; ++j) t[j] = ra[j] != rb[j];
      }
      return;
    case NodeOp::And:
      for (std::size_t j = 0; j < w; ++j) t[j] = ta[j] & tb[j];
      return;
    case NodeOp::Or:
      for (std::size_t j = 0; j < w; ++j) t[j] = ta[j] | tb[j];
      return;
    case NodeOp::Xor:
      for (std::size_t j = 0; j < w; ++j) t[j] = ta[j] ^ tb[j];
      return;
    case NodeOp::Not:
      for (std::size_t j = 0; j < w; ++j) t[j] = ta[j] ^ 1;
      return;
    default:
      return;
  }
}

}  // namespace

std::shared_ptr<const GridProgram> BuildGridProgram(const Tree& tree) {
  auto program = std::make_shared<GridProgram>();
  if (tree.type() != ValueType::Boolean || Lower(tree, tree.root, *program) < 0) return nullptr;
  return program;
}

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
  const auto& nodes = program->nodes;
  const std::size_t count = nodes.size();
  // One buffer of lanes per node, for the whole grid: nothing is allocated per point or row.
  std::vector<double> reals(count * w);
  std::vector<std::uint8_t> truths(count * w);
  std::vector<std::uint8_t> badX(w, 0);
  std::vector<std::uint8_t> bad(w, 0);
  auto realsOf = [&](int k) { return k < 0 ? nullptr : reals.data() + static_cast<std::size_t>(k) * w; };
  auto truthsOf = [&](int k) {
    return k < 0 || !nodes[static_cast<std::size_t>(k)].boolean
               ? nullptr
               : truths.data() + static_cast<std::size_t>(k) * w;
  };
  auto runNode = [&](std::size_t k, std::uint8_t* badLanes, double y) {
    const GridNode& g = nodes[k];
    double* r = reals.data() + k * w;
    std::uint8_t* t = truths.data() + k * w;
    if (g.op == NodeOp::Const) {
      for (std::size_t j = 0; j < w; ++j) r[j] = g.constant;
      for (std::size_t j = 0; j < w; ++j) t[j] = g.constantTruth;
    } else if (g.op == NodeOp::Variable) {
      if (g.dependence == kX) {
        for (std::size_t j = 0; j < w; ++j) r[j] = xs[j];
      } else {
        for (std::size_t j = 0; j < w; ++j) r[j] = y;
      }
      for (std::size_t j = 0; j < w; ++j) badLanes[j] |= !(std::fabs(r[j]) <= kMax);
    } else {
      Run(g, w, r, t, realsOf(g.a), realsOf(g.b), truthsOf(g.a), truthsOf(g.b), badLanes);
    }
  };
  // Constants and what depends on x alone: once.
  for (std::size_t k = 0; k < count; ++k) {
    if (nodes[k].dependence == kConst || nodes[k].dependence == kX) runNode(k, badX.data(), 0);
  }
  const std::uint8_t* result = truths.data() + (count - 1) * w;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    bad = badX;
    for (std::size_t k = 0; k < count; ++k) {
      if (nodes[k].dependence & kY) runNode(k, bad.data(), ys[i]);
    }
    std::uint8_t* row = out.data() + i * w;
    for (std::size_t j = 0; j < w; ++j) row[j] = result[j];
    for (std::size_t j = 0; j < w; ++j) {
      if (bad[j]) row[j] = static_cast<std::uint8_t>(Evaluate(condition, xs[j], ys[i]).kind);
    }
  }
}

}  // namespace oblast::pascal
