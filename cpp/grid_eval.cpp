// The grid, a row at a time: every node of the tree computed over the whole row in one plain
// loop (both sides of && and ||, both branches of ?:, which cannot trap unless an integer
// division does, and whose traps count only where the program evaluates them).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cpp/tree.h"

namespace oblast::cpp {

// The usual condition: doubles, + - * /, comparisons, && || ! and sqrt/fabs only. Nothing in it
// can trap, so both sides of && and || are computed over lanes, truths as bytes; a part that
// reads x alone is computed once for the grid, a part that reads y alone once a row (a scalar).
struct FastNode {
  Op op = Op::Const;
  Func func = Func::Sqrt;
  bool truth = false;        // a bool: its lane is bytes
  std::uint8_t reads = 0;    // 1: x, 2: y, 3: both
  std::int32_t a = -1, b = -1;
  double constant = 0;
  std::uint8_t var = 0;
};

struct GridProgram {
  std::vector<FastNode> fast;        // the fast form, or empty
  std::vector<std::int32_t> order;   // reachable nodes, children first
  std::vector<std::int32_t> slot;    // node -> its lane
  std::vector<bool> mayTrap;         // node -> a division under it can stop the program
  std::vector<bool> readsY;          // node -> y under it: computed again for each row
  std::int32_t lanes = 0;
};

namespace {

bool TrapsItself(const Node& n) {
  return (n.op == Op::Div || n.op == Op::Mod) && n.type != Type::Double && n.fold == DivFold::None;
}

void Reach(const Tree& tree, std::int32_t i, std::vector<bool>& seen) {
  if (i < 0 || seen[static_cast<std::size_t>(i)]) return;
  seen[static_cast<std::size_t>(i)] = true;
  const Node& n = tree.nodes[static_cast<std::size_t>(i)];
  Reach(tree, n.a, seen);
  Reach(tree, n.b, seen);
  Reach(tree, n.c, seen);
}

// One lane: doubles, or integral values (bool, int, long) as 64-bit integers; a bool is always
// 0 or 1, so && and || are & and | over lanes.
struct Lane {
  double* d;
  std::int64_t* i;
  std::uint8_t* trap;  // null where nothing under the node can trap
};

template <class F>
void Each(std::size_t n, F f) {
  for (std::size_t k = 0; k < n; ++k) f(k);
}

// The hot loops over plain restricted pointers, so that the compiler vectorizes them.
template <class R, class A, class B, class F>
void Lanes(std::size_t n, R* __restrict r, const A* __restrict a, const B* __restrict b, F f) {
  for (std::size_t k = 0; k < n; ++k) r[k] = f(a[k], b[k]);
}

}  // namespace

namespace {

bool FastOp(const Tree& tree, const Node& n) {
  auto type = [&](std::int32_t k) { return tree.nodes[static_cast<std::size_t>(k)].type; };
  switch (n.op) {
    case Op::Const:
      return true;
    case Op::Var:
      return true;
    case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Neg:
      return n.type == Type::Double;
    case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: case Op::Eq: case Op::Ne:
      return type(n.a) == Type::Double;
    case Op::And: case Op::Or: case Op::Not:
      return true;
    case Op::Call:
      return n.type == Type::Double && (n.func == Func::Sqrt || n.func == Func::Fabs || n.func == Func::Abs);
    default:
      return false;
  }
}

// The same operation on the same operands (x, y and a part written twice, as y<=2-x*x in the
// two halves of a condition) is computed once.
bool SameWork(const FastNode& u, const FastNode& v) {
  return u.op == v.op && u.func == v.func && u.truth == v.truth && u.a == v.a && u.b == v.b &&
         u.var == v.var &&
         std::bit_cast<std::uint64_t>(u.constant) == std::bit_cast<std::uint64_t>(v.constant);
}

// The fast form, children first, with what each node reads; empty where a node is not fast.
std::vector<FastNode> Lower(const Tree& tree, const std::vector<std::int32_t>& order,
                            std::vector<std::int32_t>& index) {
  std::vector<FastNode> fast;
  index.assign(tree.nodes.size(), -1);
  for (std::int32_t k : order) {
    const Node& n = tree.nodes[static_cast<std::size_t>(k)];
    if (!FastOp(tree, n)) return {};
    FastNode f;
    f.op = n.op;
    f.func = n.func;
    f.truth = n.type == Type::Bool;
    if (n.op == Op::Const && n.type != Type::Double && n.type != Type::Bool) return {};
    f.constant = n.type == Type::Double ? n.d : static_cast<double>(n.i);
    f.var = n.var;
    if (n.op == Op::Var) f.reads = n.var == 0 ? 1 : 2;
    for (std::int32_t c : {n.a, n.b}) {
      if (c < 0) continue;
      const std::int32_t ci = index[static_cast<std::size_t>(c)];
      (c == n.a ? f.a : f.b) = ci;
      f.reads |= fast[static_cast<std::size_t>(ci)].reads;
    }
    const auto same =
        std::find_if(fast.begin(), fast.end(), [&](const FastNode& o) { return SameWork(o, f); });
    index[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(same - fast.begin());
    if (same == fast.end()) fast.push_back(f);
  }
  // The condition is the last node (a condition is never a copy of a part of itself).
  if (index[static_cast<std::size_t>(tree.root)] + 1 != static_cast<std::int32_t>(fast.size()))
    return {};
  return fast;
}

template <bool kSa, bool kSb, class R, class A, class B, class F>
void Over(std::size_t n, R* __restrict r, const A* __restrict a, const B* __restrict b, F f) {
  for (std::size_t k = 0; k < n; ++k) r[k] = f(a[kSa ? 0 : k], b[kSb ? 0 : k]);
}

template <bool kSa, bool kSb>
void RunFast(const FastNode& g, std::size_t w, double* __restrict r, std::uint8_t* __restrict t,
             const double* ra, const double* rb, const std::uint8_t* ta, const std::uint8_t* tb) {
  using D = double;
  using U = std::uint8_t;
  switch (g.op) {
    case Op::Add: return Over<kSa, kSb>(w, r, ra, rb, [](D u, D v) { return u + v; });
    case Op::Sub: return Over<kSa, kSb>(w, r, ra, rb, [](D u, D v) { return u - v; });
    case Op::Mul: return Over<kSa, kSb>(w, r, ra, rb, [](D u, D v) { return u * v; });
    case Op::Div: return Over<kSa, kSb>(w, r, ra, rb, [](D u, D v) { return Quotient(u, v); });
    case Op::Neg: return Over<kSa, kSa>(w, r, ra, ra, [](D u, D) { return -u; });
    case Op::Call:
      if (g.func == Func::Sqrt) return Over<kSa, kSa>(w, r, ra, ra, [](D u, D) { return std::sqrt(u); });
      return Over<kSa, kSa>(w, r, ra, ra, [](D u, D) { return std::fabs(u); });
    case Op::Lt: return Over<kSa, kSb>(w, t, ra, rb, [](D u, D v) -> U { return u < v; });
    case Op::Gt: return Over<kSa, kSb>(w, t, ra, rb, [](D u, D v) -> U { return u > v; });
    case Op::Le: return Over<kSa, kSb>(w, t, ra, rb, [](D u, D v) -> U { return u <= v; });
    case Op::Ge: return Over<kSa, kSb>(w, t, ra, rb, [](D u, D v) -> U { return u >= v; });
    case Op::Eq: return Over<kSa, kSb>(w, t, ra, rb, [](D u, D v) -> U { return u == v; });
    case Op::Ne: return Over<kSa, kSb>(w, t, ra, rb, [](D u, D v) -> U { return u != v; });
    case Op::And: return Over<kSa, kSb>(w, t, ta, tb, [](U u, U v) -> U { return u & v; });
    case Op::Or: return Over<kSa, kSb>(w, t, ta, tb, [](U u, U v) -> U { return u | v; });
    case Op::Not: return Over<kSa, kSa>(w, t, ta, ta, [](U u, U) -> U { return u ^ 1; });
    default: return;
  }
}

void FastGrid(const std::vector<FastNode>& nodes, std::span<const double> xs,
              std::span<const double> ys, std::span<std::uint8_t> out) {
  const std::size_t w = xs.size();
  std::vector<double> reals(nodes.size() * w);
  std::vector<std::uint8_t> truths(nodes.size() * w);
  // Which lanes hold one value (a constant, or a part that reads y alone).
  auto scalar = [&](std::int32_t k) { return k < 0 || (nodes[static_cast<std::size_t>(k)].reads & 1) == 0; };
  auto run = [&](std::size_t k, double y) {
    const FastNode& g = nodes[k];
    double* r = reals.data() + k * w;
    std::uint8_t* t = truths.data() + k * w;
    const std::size_t n = (g.reads & 1) ? w : 1;
    if (g.op == Op::Const) {
      r[0] = g.constant;
      t[0] = g.constant != 0;
      return;
    }
    if (g.op == Op::Var) {
      if (g.var == 0) std::copy(xs.begin(), xs.end(), r);
      else r[0] = y;
      return;
    }
    const auto lane = [&](std::int32_t c) { return c < 0 ? std::size_t{0} : static_cast<std::size_t>(c) * w; };
    const double* ra = reals.data() + lane(g.a);
    const double* rb = reals.data() + lane(g.b);
    const std::uint8_t* ta = truths.data() + lane(g.a);
    const std::uint8_t* tb = truths.data() + lane(g.b);
    const bool sa = scalar(g.a), sb = g.b < 0 ? sa : scalar(g.b);
    if (sa && sb) RunFast<true, true>(g, n, r, t, ra, rb, ta, tb);
    else if (sa) RunFast<true, false>(g, n, r, t, ra, rb, ta, tb);
    else if (sb) RunFast<false, true>(g, n, r, t, ra, rb, ta, tb);
    else RunFast<false, false>(g, n, r, t, ra, rb, ta, tb);
  };
  for (std::size_t k = 0; k < nodes.size(); ++k)
    if ((nodes[k].reads & 2) == 0) run(k, 0);
  const std::size_t root = nodes.size() - 1;
  const bool rootTruth = nodes[root].truth;
  for (std::size_t row = 0; row < ys.size(); ++row) {
    for (std::size_t k = 0; k < nodes.size(); ++k)
      if (nodes[k].reads & 2) run(k, ys[row]);
    std::uint8_t* o = out.data() + row * w;
    const bool one = (nodes[root].reads & 1) == 0;
    const double* r = reals.data() + root * w;
    const std::uint8_t* t = truths.data() + root * w;
    if (one)
      std::fill(o, o + w, rootTruth ? t[0] : static_cast<std::uint8_t>(r[0] != 0));
    else if (rootTruth)
      std::copy(t, t + w, o);
    else
      for (std::size_t j = 0; j < w; ++j) o[j] = r[j] != 0;
  }
}

// A node's traps: by default a trap anywhere below; && and || count the right operand's only
// where it is evaluated, ?: the chosen branch's.
void Traps(const Node& n, const Lane& r, const Lane& a, const Lane& b, const Lane& c,
           std::size_t w) {
  if (r.trap != nullptr) {
    std::fill(r.trap, r.trap + w, 0);
    if (n.op == Op::And || n.op == Op::Or || n.op == Op::Select) {
      const bool orOp = n.op == Op::Or;
      Each(w, [&](std::size_t j) {
        const bool left = a.i[j] != 0;
        std::uint8_t t = a.trap ? a.trap[j] : 0;
        if (n.op == Op::Select)
          t |= left ? (b.trap ? b.trap[j] : 0) : (c.trap ? c.trap[j] : 0);
        else if (left != orOp && b.trap)
          t |= b.trap[j];
        r.trap[j] = t;
      });
    } else {
      for (const Lane* child : {&a, &b, &c})
        if (child->trap != nullptr) Each(w, [&](std::size_t j) { r.trap[j] |= child->trap[j]; });
    }
  }
}

// One node over a row: its traps (those of its operands that the program evaluates) and its
// values.
void RunNode(const Tree& tree, const Node& n, const Lane& r, const Lane& a, const Lane& b,
             const Lane& c, std::size_t w) {
  const Node& an = tree.nodes[static_cast<std::size_t>(n.a)];
  const bool dbl = an.type == Type::Double;
  Traps(n, r, a, b, c, w);
  switch (n.op) {
    case Op::Convert:
      if (n.type == Type::Double) {
        if (dbl) std::copy(a.d, a.d + w, r.d);
        else Each(w, [&](std::size_t j) { r.d[j] = static_cast<double>(a.i[j]); });
      } else if (dbl) {
        if (n.type == Type::Bool) Each(w, [&](std::size_t j) { r.i[j] = a.d[j] != 0; });
        else Each(w, [&](std::size_t j) { r.i[j] = DoubleToIntegral(n.type, a.d[j]); });
      } else {
        Each(w, [&](std::size_t j) { r.i[j] = Wrap(n.type, a.i[j]); });
      }
      break;
    case Op::And: Lanes(w, r.i, a.i, b.i, [](std::int64_t u, std::int64_t v) -> std::int64_t { return u & v; }); break;
    case Op::Or: Lanes(w, r.i, a.i, b.i, [](std::int64_t u, std::int64_t v) -> std::int64_t { return u | v; }); break;
    case Op::Not: Each(w, [&](std::size_t j) { r.i[j] = a.i[j] == 0; }); break;
    case Op::Comma:
      std::copy(b.d, b.d + w, r.d);
      std::copy(b.i, b.i + w, r.i);
      break;
    case Op::Select:
      Each(w, [&](std::size_t j) {
        r.d[j] = a.i[j] != 0 ? b.d[j] : c.d[j];
        r.i[j] = a.i[j] != 0 ? b.i[j] : c.i[j];
      });
      break;
    case Op::Call:
      if (n.type == Type::Double) {
        const Func f = n.func;
        switch (f) {
          case Func::Sqrt: Each(w, [&](std::size_t j) { r.d[j] = std::sqrt(a.d[j]); }); break;
          case Func::Fabs:
          case Func::Abs: Each(w, [&](std::size_t j) { r.d[j] = std::fabs(a.d[j]); }); break;
          default:
            Each(w, [&](std::size_t j) { r.d[j] = CallDouble(f, a.d[j], b.d ? b.d[j] : 0); });
            break;
        }
        break;
      }
      [[fallthrough]];
    default: {
      if (dbl && n.op != Op::Neg) {
        switch (n.op) {
          case Op::Add: Lanes(w, r.d, a.d, b.d, [](double u, double v) { return u + v; }); break;
          case Op::Sub: Lanes(w, r.d, a.d, b.d, [](double u, double v) { return u - v; }); break;
          case Op::Mul: Lanes(w, r.d, a.d, b.d, [](double u, double v) { return u * v; }); break;
          case Op::Div: Lanes(w, r.d, a.d, b.d, [](double u, double v) { return Quotient(u, v); }); break;
          case Op::Lt: Lanes(w, r.i, a.d, b.d, [](double u, double v) -> std::int64_t { return u < v; }); break;
          case Op::Gt: Lanes(w, r.i, a.d, b.d, [](double u, double v) -> std::int64_t { return u > v; }); break;
          case Op::Le: Lanes(w, r.i, a.d, b.d, [](double u, double v) -> std::int64_t { return u <= v; }); break;
          case Op::Ge: Lanes(w, r.i, a.d, b.d, [](double u, double v) -> std::int64_t { return u >= v; }); break;
          case Op::Eq: Lanes(w, r.i, a.d, b.d, [](double u, double v) -> std::int64_t { return u == v; }); break;
          case Op::Ne: Lanes(w, r.i, a.d, b.d, [](double u, double v) -> std::int64_t { return u != v; }); break;
          default: break;
        }
        break;
      }
      if (n.op == Op::Neg && n.type == Type::Double) {
        Each(w, [&](std::size_t j) { r.d[j] = -a.d[j]; });
        break;
      }
      // Integral operations: point by point through the one evaluator of a node over
      // constant operands, with a trap where the division would stop the program.
      Tree one;
      one.nodes.resize(4);
      one.nodes[0].type = an.type;
      if (n.b >= 0) one.nodes[1].type = tree.nodes[static_cast<std::size_t>(n.b)].type;
      if (n.c >= 0) one.nodes[2].type = tree.nodes[static_cast<std::size_t>(n.c)].type;
      one.nodes[3] = n;
      one.nodes[3].a = 0;
      one.nodes[3].b = n.b >= 0 ? 1 : -1;
      one.nodes[3].c = n.c >= 0 ? 2 : -1;
      Each(w, [&](std::size_t j) {
        one.nodes[0].i = a.i[j];
        one.nodes[0].d = a.d[j];
        if (n.b >= 0) one.nodes[1].i = b.i[j], one.nodes[1].d = b.d[j];
        if (n.c >= 0) one.nodes[2].i = c.i[j], one.nodes[2].d = c.d[j];
        EvalState s;
        const Value v = EvaluateNode(one, 3, s);
        r.i[j] = v.i;
        r.d[j] = v.d;
        if (s.trapped) r.trap[j] = 1;
      });
      break;
    }
  }
}

}  // namespace

std::shared_ptr<const GridProgram> BuildGridProgram(const Tree& tree) {
  if (tree.assigns) return nullptr;  // x and y change during the evaluation: point by point
  for (const Node& n : tree.nodes)
    if (n.op == Op::Var && n.type != Type::Double) return nullptr;  // a program's int x, y
  auto p = std::make_shared<GridProgram>();
  std::vector<bool> seen(tree.nodes.size(), false);
  Reach(tree, tree.root, seen);
  p->slot.assign(tree.nodes.size(), -1);
  p->mayTrap.assign(tree.nodes.size(), false);
  p->readsY.assign(tree.nodes.size(), false);
  for (std::size_t k = 0; k < tree.nodes.size(); ++k) {
    if (!seen[k]) continue;
    const Node& n = tree.nodes[k];
    p->order.push_back(static_cast<std::int32_t>(k));
    p->slot[k] = p->lanes++;
    bool traps = TrapsItself(n);
    for (std::int32_t c : {n.a, n.b, n.c})
      if (c >= 0 && p->mayTrap[static_cast<std::size_t>(c)]) traps = true;
    p->mayTrap[k] = traps;
    bool readsY = n.op == Op::Var && n.var == 1;
    for (std::int32_t c : {n.a, n.b, n.c})
      if (c >= 0 && p->readsY[static_cast<std::size_t>(c)]) readsY = true;
    p->readsY[k] = readsY;
  }
  std::vector<std::int32_t> index;
  p->fast = Lower(tree, p->order, index);
  return p;
}

void EvaluateGrid(const CompiledCondition& condition, std::span<const double> xs,
                  std::span<const double> ys, std::span<std::uint8_t> out) {
  const Tree& tree = *condition.tree;
  const std::size_t w = xs.size();
  if (!condition.grid) {
    for (std::size_t r = 0; r < ys.size(); ++r)
      for (std::size_t c = 0; c < w; ++c)
        out[r * w + c] = static_cast<std::uint8_t>(Evaluate(condition, xs[c], ys[r]).kind);
    return;
  }
  const GridProgram& p = *condition.grid;
  if (!p.fast.empty()) return FastGrid(p.fast, xs, ys, out);
  const auto lanes = static_cast<std::size_t>(p.lanes);
  std::vector<double> dbuf(lanes * w);
  std::vector<std::int64_t> ibuf(lanes * w);
  std::vector<std::uint8_t> tbuf(lanes * w);
  auto lane = [&](std::int32_t node) {
    const auto s = static_cast<std::size_t>(p.slot[static_cast<std::size_t>(node)]) * w;
    return Lane{dbuf.data() + s, ibuf.data() + s,
                p.mayTrap[static_cast<std::size_t>(node)] ? tbuf.data() + s : nullptr};
  };
  // What does not change from row to row, once.
  for (std::int32_t k : p.order) {
    const Node& n = tree.nodes[static_cast<std::size_t>(k)];
    const Lane r = lane(k);
    if (n.op == Op::Const) {
      std::fill(r.d, r.d + w, n.d);
      std::fill(r.i, r.i + w, n.i);
    } else if (n.op == Op::Var && n.var == 0) {
      std::copy(xs.begin(), xs.end(), r.d);
    }
  }
  // The nodes that do not read y once for the whole grid, the others once for each row.
  for (std::size_t pass = 0; pass <= ys.size(); ++pass) {
    const bool once = pass == 0;
    const std::size_t row = once ? 0 : pass - 1;
    for (std::int32_t k : p.order) {
      const Node& n = tree.nodes[static_cast<std::size_t>(k)];
      const Lane r = lane(k);
      if (n.op == Op::Const || p.readsY[static_cast<std::size_t>(k)] == once) continue;
      if (n.op == Op::Var) {
        if (n.var == 1) std::fill(r.d, r.d + w, ys[row]);
        continue;
      }
      const Lane a = lane(n.a);
      const Lane b = n.b >= 0 ? lane(n.b) : Lane{};
      const Lane c = n.c >= 0 ? lane(n.c) : Lane{};
      RunNode(tree, n, r, a, b, c, w);
    }
    if (once) continue;
    const Lane result = lane(tree.root);
    const Type rootType = tree.nodes[static_cast<std::size_t>(tree.root)].type;
    const bool dbl = rootType == Type::Double;
    std::uint8_t* o = out.data() + row * w;
    if (rootType == Type::Bool && result.trap == nullptr) {
      Each(w, [&](std::size_t j) { o[j] = static_cast<std::uint8_t>(result.i[j]); });
      continue;
    }
    Each(w, [&](std::size_t j) {
      const bool yes = dbl ? result.d[j] != 0 : result.i[j] != 0;
      o[j] = result.trap && result.trap[j] ? 2 : static_cast<std::uint8_t>(yes);
    });
  }
}

}  // namespace oblast::cpp
