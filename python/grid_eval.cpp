// EvaluateGrid: a condition of floats in lanes over a row. Every operand of and/or and every
// link of a chain is computed for the whole row: that is safe because a lane where any number
// left the finite doubles (a division by zero, a root of a negative number, a complex power, an
// overflow) is marked and answered again by Evaluate, which short-circuits and raises as CPython
// does; everywhere else nothing raised, so skipping an operand could not change the answer.
// Parts that depend on x alone are computed once per grid, parts that depend on y alone once a
// row. Any other condition (ints that are not constants, strings, bitwise operators, `and`/`or`
// used as numbers) is evaluated point by point.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "python/compiled.h"
#include "python/evaluate.h"
#include "python/operations.h"

namespace oblast::python {

namespace {

// NaN marks a lane whose operation would raise in CPython or yield a complex number. Mark counts a
// NaN or infinite lane as bad, and EvaluateGrid answers each bad lane again point by point.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class StepOp : std::uint8_t {
  Const, X, Y, Add, Sub, Mul, Div, FloorDiv, Mod, Pow, Neg, Func1, Func2,
  Truth, Compare, And, Or, Not,
};

}  // namespace

// One step of a flat plan. A step's kids index earlier steps, because Push appends a step only
// after its kids are emitted. GridRun can therefore compute the steps in index order.
struct GridStep {
  StepOp op = StepOp::Const;
  bool truth = false;  // a truth step (truth and bad lanes) or a number step (doubles)
  // Bit 0 means the step reads x, and then it has one value per x lane. Bit 1 means it reads y.
  // Push ORs a step's bits from its kids.
  std::uint8_t dependence = 0;  // 0 constant, 1 x alone, 2 y alone, 3 both
  double constant = 0;
  // f1 and f2 are set only for Func1 and Func2 steps; Push compares both pointers when it looks
  // for a duplicate.
  double (*f1)(double) = nullptr;
  double (*f2)(double, double) = nullptr;
  std::vector<int> kids;
  // For a Compare step there is one operator per link, and kids holds one more operand than cmps
  // has operators.
  std::vector<CmpOp> cmps;
};

struct GridPlan {
  std::vector<GridStep> steps;
  int root = -1;
  // When this is set, steps is empty and root stays -1, so GridRun must not be built from the
  // plan.
  bool raisesEverywhere = false;  // no steps: every point raises (RaisesEverywhere)
};

namespace {

// Overflow to infinity becomes NaN, so an overflowed power is marked bad like any other failure.
double Finite(double v) {
  return std::isfinite(v) ? v : kNaN;
}

// float_pow for finite lanes; NaN wherever CPython raises or gives a complex number
double LanePow(double iv, double iw) {
  // A zero exponent gives 1.0 even for a NaN base, so this check must come before the NaN test.
  if (iw == 0) return 1.0;
  if (std::isnan(iv) || std::isnan(iw)) return kNaN;
  // A zero base with a negative exponent raises in CPython. An odd integer exponent keeps the
  // zero's sign: base -0.0 with exponent 3 gives fmod(3, 2) == 1 and returns -0.0. Any other
  // exponent gives +0.0.
  if (iv == 0.0) return iw < 0 ? kNaN : (std::fmod(std::fabs(iw), 2.0) == 1.0 ? iv : 0.0);
  bool negate = false;
  if (iv < 0.0) {
    // A negative base needs an integer exponent. For an odd one the result is negated: -2 ** 3
    // computes pow(2, 3) = 8 and returns -8.
    if (iw != std::floor(iw)) return kNaN;
    iv = -iv;
    negate = std::fmod(std::fabs(iw), 2.0) == 1.0;
  }
  // A base of 1 (or -1 after negation) gives ±1 for any exponent, infinite ones included, before
  // std::pow is reached.
  if (iv == 1.0) return negate ? -1.0 : 1.0;
  const double r = std::pow(iv, iw);
  return Finite(negate ? -r : r);
}

// Python's float floor division, built from fmod so that the quotient agrees with Python's modulo.
// For 7 // -2: fmod gives 1, div = (7 - 1) / -2 = -3, and since the signs of b and mod differ the
// result is -4.
double LaneFloorDiv(double a, double b) {
  if (b == 0 || std::isnan(a) || std::isnan(b)) return kNaN;
  const double mod = std::fmod(a, b);
  double div = (a - mod) / b;
  if (mod != 0 && ((b < 0) != (mod < 0))) div -= 1.0;
  if (div != 0) {
    double f = std::floor(div);
    // Snaps div to the nearest whole number, rounding up past one half; for example 3.7 becomes 4.
    if (div - f > 0.5) f += 1.0;
    return f;
  }
  // A zero quotient takes the sign of a / b. For 1 // 5 the result is +0.0; for -0.0 // 5 it is
  // -0.0.
  return std::copysign(0.0, a / b);
}

// The result takes b's sign as Python's % does. For -7 % 3: fmod gives -1, the signs differ, and
// -1 + 3 = 2. A zero result is given b's sign.
double LaneMod(double a, double b) {
  if (b == 0 || std::isnan(a) || std::isnan(b)) return kNaN;
  double mod = std::fmod(a, b);
  if (mod != 0) {
    if ((b < 0) != (mod < 0)) mod += b;
  } else {
    mod = std::copysign(0.0, b);
  }
  return mod;
}

// math.log and its base-2 and base-10 forms raise for zero and negative inputs in CPython, so
// those lanes become NaN.
double LaneLog(double v) { return v > 0 ? std::log(v) : kNaN; }
double LaneLog2(double v) { return v > 0 ? std::log2(v) : kNaN; }
double LaneLog10(double v) { return v > 0 ? std::log10(v) : kNaN; }
// Forces NaN for any NaN input. std::pow alone gives 1 for pow(1, NaN) and pow(NaN, 0), so those
// lanes would not be marked.
double LaneMathPow(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  return std::pow(a, b);
}

struct Lane1 {
  std::string_view name;
  double (*f)(double);
};
struct Lane2 {
  std::string_view name;
  double (*f)(double, double);
};

double (*FindLane1(std::string_view name))(double) {
  // Looked up by a linear search. Bare abs and fabs both map to std::fabs. No special checks are
  // needed for sqrt, asin or acos out of domain: they return NaN, and Mark catches it.
  static constexpr Lane1 kOne[] = {
      {"sqrt", [](double v) { return std::sqrt(v); }}, {"sin", [](double v) { return std::sin(v); }},
      {"cos", [](double v) { return std::cos(v); }},   {"tan", [](double v) { return std::tan(v); }},
      {"asin", [](double v) { return std::asin(v); }}, {"acos", [](double v) { return std::acos(v); }},
      {"atan", [](double v) { return std::atan(v); }}, {"exp", [](double v) { return std::exp(v); }},
      {"fabs", [](double v) { return std::fabs(v); }}, {"abs", [](double v) { return std::fabs(v); }},
      {"log", LaneLog},                                {"log2", LaneLog2},
      {"log10", LaneLog10},
  };
  for (const Lane1& l : kOne) {
    if (l.name == name) return l.f;
  }
  return nullptr;
}

double (*FindLane2(std::string_view name))(double, double) {
  static constexpr Lane2 kTwo[] = {
      {"atan2", [](double a, double b) { return std::atan2(a, b); }},
      {"hypot", [](double a, double b) { return std::hypot(a, b); }},
      {"pow", LaneMathPow},
  };
  for (const Lane2& l : kTwo) {
    if (l.name == name) return l.f;
  }
  return nullptr;
}

// Turns the syntax tree into a GridPlan. Emit returns a step index or -1. One -1 anywhere makes
// the whole condition unplannable.
class Planner {
 public:
  explicit Planner(const Tree& tree) : t_(tree) {}

  // The step computing node `index`, as a truth or as a number; -1 where the lanes cannot.
  int Emit(int index, bool truth) {
    const Node& n = t_.nodes[static_cast<std::size_t>(index)];
    // A subtree without x or y is folded to one Const step by the evaluator. If it raises,
    // planning stops, and PlanGrid then decides between raisesEverywhere and point-by-point
    // evaluation.
    if (!UsesXY(index)) {
      // A constant: computed once, here, by the evaluator itself.
      Value v;
      try {
        v = EvaluateValue(t_, index, 0, 0);
      } catch (const Raised&) {
        return -1;
      }
      if (truth) return Push(Const(Truth(v) ? 1 : 0, true));
      if (!v.IsNumber()) return -1;
      const double d = v.AsDouble();
      // Ints above 2^53 in magnitude are refused because a double cannot hold them exactly;
      // infinite or NaN values are refused too.
      if (!std::isfinite(d) || (v.IsInt() && std::fabs(d) > 9007199254740992.0)) return -1;
      return Push(Const(d, false));
    }
    GridStep s;
    s.truth = truth;
    switch (n.op) {
      case NodeOp::Name:
        if (n.name != "x" && n.name != "y") return -1;
        s.op = n.name == "x" ? StepOp::X : StepOp::Y;
        // x and y are always number steps. When a truth is wanted, AsTruth wraps them in a Truth
        // step.
        s.truth = false;
        return truth ? AsTruth(Push(std::move(s))) : Push(std::move(s));
      case NodeOp::Compare:
      case NodeOp::Not:
      case NodeOp::And:
      case NodeOp::Or: {
        // Comparisons and logic produce bools. Used as numbers they would be ints, so those uses
        // are refused.
        if (!truth) return -1;
        s.op = n.op == NodeOp::Compare ? StepOp::Compare : n.op == NodeOp::Not ? StepOp::Not
               : n.op == NodeOp::And ? StepOp::And : StepOp::Or;
        for (int kid : n.kids) {
          // Comparison operands are emitted as numbers, and and/or/not operands as truths.
          const int k = Emit(kid, n.op != NodeOp::Compare);
          if (k < 0) return -1;
          s.kids.push_back(k);
        }
        s.cmps = n.cmps;
        for (CmpOp c : s.cmps) {
          // Only operators up to NotEqual in CmpOp order are accepted. Compute's Compare step
          // handles just Less, Greater, Equal, GreaterEqual, LessEqual and NotEqual.
          if (c > CmpOp::NotEqual) return -1;
        }
        return Push(std::move(s));
      }
      case NodeOp::Add: case NodeOp::Subtract: case NodeOp::Multiply: case NodeOp::Divide:
      case NodeOp::FloorDiv: case NodeOp::Mod: case NodeOp::Power: {
        // The table is indexed by the offset from NodeOp::Add, so it depends on NodeOp's order.
        // The Const at index 3 fills a position that none of these seven cases map to.
        static constexpr StepOp kOps[] = {StepOp::Add, StepOp::Sub, StepOp::Mul, StepOp::Const,
                                          StepOp::Div, StepOp::FloorDiv, StepOp::Mod, StepOp::Pow};
        s.op = kOps[static_cast<int>(n.op) - static_cast<int>(NodeOp::Add)];
        return Numbers(std::move(s), n.kids, truth);
      }
      case NodeOp::Negate:
      case NodeOp::Plus:
        // Unary plus adds no step; it reuses its operand's step.
        if (n.op == NodeOp::Plus) {
          const int k = Emit(n.kids[0], false);
          return k < 0 ? -1 : truth ? AsTruth(k) : k;
        }
        s.op = StepOp::Neg;
        return Numbers(std::move(s), n.kids, truth);
      case NodeOp::Call: {
        const Node& callee = t_.nodes[static_cast<std::size_t>(n.kids[0])];
        std::string_view name;
        if (callee.op == NodeOp::Name) {
          name = callee.name;
          if (name == "x" || name == "y") return -1;
        } else if (callee.op == NodeOp::Attribute &&
                   t_.nodes[static_cast<std::size_t>(callee.kids[0])].op == NodeOp::Name &&
                   t_.nodes[static_cast<std::size_t>(callee.kids[0])].name == "math" && callee.name != "abs") {
          name = callee.name;
        } else {
          return -1;
        }
        // Arguments are the call node's kids after the callee. Their count picks the one- or
        // two-argument table.
        const std::vector<int> args(n.kids.begin() + 1, n.kids.end());
        if (args.size() == 1 && (s.f1 = FindLane1(name))) {
          s.op = StepOp::Func1;
        } else if (args.size() == 2 && (s.f2 = FindLane2(name))) {
          s.op = StepOp::Func2;
        } else {
          return -1;
        }
        return Numbers(std::move(s), args, truth);
      }
      default:
        return -1;
    }
  }

  // Moves the plan out, so the Planner must not be used afterwards.
  GridPlan Take(int root) {
    plan_.root = root;
    return std::move(plan_);
  }

 private:
  static GridStep Const(double v, bool truth) {
    GridStep s;
    s.op = StepOp::Const;
    s.constant = v;
    s.truth = truth;
    return s;
  }

  // Every operand of arithmetic or a function call is emitted as a number. The result is a number
  // step, wrapped in a Truth step only when the caller wants a truth.
  int Numbers(GridStep s, const std::vector<int>& kids, bool truth) {
    for (int kid : kids) {
      const int k = Emit(kid, false);
      if (k < 0) return -1;
      s.kids.push_back(k);
    }
    s.truth = false;
    const int step = Push(std::move(s));
    return truth ? AsTruth(step) : step;
  }

  int AsTruth(int number) {
    GridStep s;
    s.op = StepOp::Truth;
    s.truth = true;
    s.kids = {number};
    return Push(std::move(s));
  }

  // A step already planned (the same operation on the same steps) is reused: `y<=2-x*x` written
  // twice is computed once.
  int Push(GridStep s) {
    // A linear scan over all steps, so planning is quadratic in plan size. Constants are compared
    // by bit pattern, so 0.0 and -0.0 stay distinct steps.
    for (std::size_t k = 0; k < plan_.steps.size(); ++k) {
      const GridStep& o = plan_.steps[k];
      if (o.op == s.op && o.truth == s.truth && o.kids == s.kids && o.cmps == s.cmps &&
          o.f1 == s.f1 && o.f2 == s.f2 &&
          (o.op != StepOp::Const || std::bit_cast<std::uint64_t>(o.constant) == std::bit_cast<std::uint64_t>(s.constant))) {
        return static_cast<int>(k);
      }
    }
    if (s.op == StepOp::X) {
      s.dependence = 1;
    } else if (s.op == StepOp::Y) {
      s.dependence = 2;
    } else {
      // Const steps have no kids and keep dependence 0.
      for (int k : s.kids) s.dependence |= plan_.steps[static_cast<std::size_t>(k)].dependence;
    }
    plan_.steps.push_back(std::move(s));
    return static_cast<int>(plan_.steps.size() - 1);
  }

  // Recurses through every kid, so an x or y anywhere in the subtree counts, inside call arguments
  // too.
  bool UsesXY(int index) const {
    const Node& n = t_.nodes[static_cast<std::size_t>(index)];
    if (n.op == NodeOp::Name) return n.name == "x" || n.name == "y";
    for (int kid : n.kids) {
      if (UsesXY(kid)) return true;
    }
    return false;
  }

  const Tree& t_;
  GridPlan plan_;
};

}  // namespace

}  // namespace oblast::python

namespace oblast::python {

namespace {

// Never an int or a bool, or raises: x, y, a float, complex or string literal, a quotient, and
// arithmetic with such an operand. A bitwise operator on it raises TypeError.
bool NeverInt(const Tree& tree, int k) {
  const Node& n = tree.nodes[static_cast<std::size_t>(k)];
  switch (n.op) {
    case NodeOp::Name:
      return n.name == "x" || n.name == "y";
    case NodeOp::Float:
    case NodeOp::Imaginary:
    case NodeOp::String:
    case NodeOp::Divide:
      return true;
    case NodeOp::Negate:
    case NodeOp::Plus:
      return NeverInt(tree, n.kids[0]);
    case NodeOp::Add:
    case NodeOp::Subtract:
    case NodeOp::Multiply:
    case NodeOp::FloorDiv:
    case NodeOp::Mod:
    case NodeOp::Power:
      return NeverInt(tree, n.kids[0]) || NeverInt(tree, n.kids[1]);
    default:
      return false;
  }
}

// Raises at every point where it is evaluated, whatever x and y: a name CPython does not know,
// an unknown attribute of math, a bitwise operator on a float.
bool RaisesWhereEvaluated(const Tree& tree, int k) {
  const Node& n = tree.nodes[static_cast<std::size_t>(k)];
  switch (n.op) {
    case NodeOp::Name:
      return n.name != "x" && n.name != "y" && !BareName(n.name);
    case NodeOp::Attribute: {
      const Node& base = tree.nodes[static_cast<std::size_t>(n.kids[0])];
      return base.op == NodeOp::Name && base.name == "math" && !MathName(n.name);
    }
    case NodeOp::Invert:
      // ~ on a float raises TypeError wherever it runs.
      return NeverInt(tree, n.kids[0]);
    case NodeOp::BitAnd:
    case NodeOp::BitOr:
    case NodeOp::BitXor:
    case NodeOp::ShiftLeft:
    case NodeOp::ShiftRight:
      return NeverInt(tree, n.kids[0]) || NeverInt(tree, n.kids[1]);
    default:
      return false;
  }
}

// The condition raises at every point: some part that raises wherever it is evaluated is
// evaluated at every point (the first operand of and/or, the test of if-else, the first two
// operands of a chain of comparisons, every operand of anything else but and/or/if-else).
bool RaisesEverywhere(const Tree& tree, int k) {
  if (RaisesWhereEvaluated(tree, k)) return true;
  const Node& n = tree.nodes[static_cast<std::size_t>(k)];
  // Not every operand is sure to run. In a and b only a is, and in a < b < c only a and b, because
  // c runs only after a < b holds.
  std::size_t always = n.kids.size();
  if (n.op == NodeOp::And || n.op == NodeOp::Or || n.op == NodeOp::IfElse) always = 1;
  if (n.op == NodeOp::Compare) always = std::min<std::size_t>(2, always);
  for (std::size_t i = 0; i < always; ++i)
    if (RaisesEverywhere(tree, n.kids[i])) return true;
  return false;
}

}  // namespace

// There are three outcomes. A plan with a root answers in lanes. A plan with raisesEverywhere
// fills every cell with Raises. nullptr sends EvaluateGrid point by point.
std::shared_ptr<const GridPlan> PlanGrid(const Tree& tree) {
  Planner planner(tree);
  const int root = planner.Emit(tree.root, true);
  if (root >= 0) return std::make_shared<GridPlan>(planner.Take(root));
  if (!RaisesEverywhere(tree, tree.root)) return nullptr;
  auto plan = std::make_shared<GridPlan>();
  plan->raisesEverywhere = true;
  return plan;
}

namespace {

// The scalar-or-lane choice is a template parameter, fixed once per call rather than tested per
// lane. __restrict holds because out belongs to the step itself, while a and b belong to earlier
// steps.
template <bool kScalarA, bool kScalarB, class Out, class In, class F>
void Lanes(std::size_t n, Out* __restrict out, const In* __restrict a, const In* __restrict b, F f) {
  for (std::size_t j = 0; j < n; ++j) out[j] = f(a[kScalarA ? 0 : j], b[kScalarB ? 0 : j]);
}

template <class Out, class In, class F>
void Broadcast(std::size_t n, Out* out, const In* a, bool scalarA, const In* b, bool scalarB, F f) {
  if (scalarA && scalarB) return Lanes<true, true>(n, out, a, b, f);
  if (scalarA) return Lanes<true, false>(n, out, a, b, f);
  if (scalarB) return Lanes<false, true>(n, out, a, b, f);
  Lanes<false, false>(n, out, a, b, f);
}

template <class F>
void Compare(std::size_t n, std::uint8_t* t, const double* a, bool sa, const double* b, bool sb,
             F f) {
  // Stores each comparison as a 0/1 byte per lane.
  Broadcast(n, t, a, sa, b, sb, [f](double u, double v) { return static_cast<std::uint8_t>(f(u, v)); });
}

class GridRun {
 public:
  // Every step gets a buffer of width w or 1: yes_ for truth steps, num_ for number steps. The
  // first pass below computes constant and x-only steps once for the whole grid, in index order so
  // that kids come first.
  GridRun(const GridPlan& plan, std::span<const double> xs)
      : plan_(plan), xs_(xs), w_(xs.size()), num_(plan.steps.size()), yes_(plan.steps.size()),
        xBad_(w_, 0), bad_(w_, 0) {
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
      const std::size_t n = Width(k);
      if (plan.steps[k].truth) yes_[k].assign(n, 0);
      else num_[k].assign(n, 0.0);
    }
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
      if (plan.steps[k].dependence <= 1) Compute(k, 0, 0, Width(k));
    }
  }

  // The row at y: its answers in `yes`, the lanes to answer again in `bad`.
  void Row(double y, const std::uint8_t*& yes, const std::uint8_t*& bad) {
    // Each row starts from the lanes already bad for x-only reasons, because those fail at every
    // y.
    std::copy(xBad_.begin(), xBad_.end(), bad_.begin());
    rowBad_ = 0;
    for (std::size_t k = 0; k < plan_.steps.size(); ++k) {
      // y-only steps are scalar and computed once per row; steps reading both run over all w
      // lanes.
      if (plan_.steps[k].dependence == 2) Compute(k, y, 0, 1);
    }
    for (std::size_t k = 0; k < plan_.steps.size(); ++k) {
      if (plan_.steps[k].dependence == 3) Compute(k, y, 0, w_);
    }
    // A y-only value that left the finite doubles affects every lane, so the whole row is answered
    // again.
    if (rowBad_) std::fill(bad_.begin(), bad_.end(), 1);
    const auto root = static_cast<std::size_t>(plan_.root);
    // A root that does not depend on x is broadcast into row_. The pointers handed back stay valid
    // only until the next Row call.
    if (Width(root) == 1) {
      row_.assign(w_, yes_[root][0]);
      yes = row_.data();
    } else {
      yes = yes_[root].data();
    }
    bad = bad_.data();
  }

 private:
  std::size_t Width(std::size_t k) const { return (plan_.steps[k].dependence & 1) ? w_ : 1; }
  bool Scalar(int k) const { return Width(static_cast<std::size_t>(k)) == 1; }

  // A number step's lanes that left the finite doubles, marked where its dependence says.
  void Mark(std::size_t k, std::size_t from, std::size_t n) {
    const double* r = num_[k].data() + from;
    const std::uint8_t dep = plan_.steps[k].dependence;
    if (dep == 1 || dep == 3) {
      std::uint8_t* bad = (dep == 1 ? xBad_.data() : bad_.data()) + from;
      // !(fabs(v) <= DBL_MAX) is true for both infinity and NaN. x-only failures go to xBad_ and
      // persist for all rows; failures of steps reading both go to this row's bad_.
      for (std::size_t j = 0; j < n; ++j) bad[j] |= static_cast<std::uint8_t>(!(std::fabs(r[j]) <= DBL_MAX));
    } else {
      // Steps with dependence 0 or 2 are scalar, so one bad value flags the whole row through
      // rowBad_.
      rowBad_ |= static_cast<std::uint8_t>(!(std::fabs(r[0]) <= DBL_MAX));
    }
  }

  // and/or over truth lanes: every operand computed, the bad lanes answered again later.
  void Combine(const GridStep& s, std::uint8_t* t, std::size_t n, std::size_t from) {
    const auto yes = [&](std::size_t i) {
      const int k = s.kids[i];
      return yes_[static_cast<std::size_t>(k)].data() + (Scalar(k) ? 0 : from);
    };
    const bool isAnd = s.op == StepOp::And;
    for (std::size_t i = 0; i < s.kids.size(); ++i) {
      const std::uint8_t* a = yes(i);
      const bool sa = Scalar(s.kids[i]);
      if (i == 0) {
        // The first operand seeds t, and each later one is ANDed or ORed in. A lane where
        // short-circuiting would have skipped a raising operand is already marked bad.
        if (sa) std::fill(t, t + n, a[0]);
        else std::copy(a, a + n, t);
      } else if (isAnd) {
        if (sa) { for (std::size_t j = 0; j < n; ++j) t[j] &= a[0]; }
        else { for (std::size_t j = 0; j < n; ++j) t[j] &= a[j]; }
      } else {
        if (sa) { for (std::size_t j = 0; j < n; ++j) t[j] |= a[0]; }
        else { for (std::size_t j = 0; j < n; ++j) t[j] |= a[j]; }
      }
    }
  }

  // Step k over the lanes from..from+n (a step of one lane: its one value).
  void Compute(std::size_t k, double y, std::size_t from, std::size_t n) {
    const GridStep& s = plan_.steps[k];
    // A scalar step always writes lane 0. Scalar kids are read at offset 0 and broadcast.
    if (Width(k) == 1) from = 0, n = 1;
    const auto off = [&](int i) { return Scalar(i) ? 0 : from; };
    const auto num = [&](std::size_t i) { return num_[static_cast<std::size_t>(s.kids[i])].data() + off(s.kids[i]); };
    const auto yes = [&](std::size_t i) { return yes_[static_cast<std::size_t>(s.kids[i])].data() + off(s.kids[i]); };
    double* r = s.truth ? nullptr : num_[k].data() + from;
    std::uint8_t* t = s.truth ? yes_[k].data() + from : nullptr;
    switch (s.op) {
      case StepOp::Const:
        if (s.truth) t[0] = static_cast<std::uint8_t>(s.constant != 0);
        else r[0] = s.constant;
        return;
      case StepOp::X:
        std::copy(xs_.begin() + static_cast<std::ptrdiff_t>(from), xs_.begin() + static_cast<std::ptrdiff_t>(from + n), r);
        return;
      case StepOp::Y:
        r[0] = y;
        return;
      // Negation cannot turn a finite value into a non-finite one, so Neg does not call Mark.
      case StepOp::Neg: {
        const double* a = num(0);
        const bool sa = Scalar(s.kids[0]);
        for (std::size_t j = 0; j < n; ++j) r[j] = -a[sa ? 0 : j];
        return;
      }
      case StepOp::Func1: {
        const double* a = num(0);
        const bool sa = Scalar(s.kids[0]);
        for (std::size_t j = 0; j < n; ++j) r[j] = s.f1(a[sa ? 0 : j]);
        return Mark(k, from, n);
      }
      case StepOp::Add: case StepOp::Sub: case StepOp::Mul: case StepOp::Div:
      case StepOp::FloorDiv: case StepOp::Mod: case StepOp::Pow: case StepOp::Func2: {
        const double* a = num(0);
        const double* b = num(1);
        const bool sa = Scalar(s.kids[0]), sb = Scalar(s.kids[1]);
        switch (s.op) {
          case StepOp::Add: Broadcast(n, r, a, sa, b, sb, [](double u, double v) { return u + v; }); break;
          case StepOp::Sub: Broadcast(n, r, a, sa, b, sb, [](double u, double v) { return u - v; }); break;
          case StepOp::Mul: Broadcast(n, r, a, sa, b, sb, [](double u, double v) { return u * v; }); break;
          // Division by zero raises ZeroDivisionError in CPython, so that lane becomes NaN.
          case StepOp::Div: Broadcast(n, r, a, sa, b, sb, [](double u, double v) { return v == 0 ? kNaN : u / v; }); break;
          case StepOp::FloorDiv: Broadcast(n, r, a, sa, b, sb, LaneFloorDiv); break;
          case StepOp::Mod: Broadcast(n, r, a, sa, b, sb, LaneMod); break;
          case StepOp::Pow: Broadcast(n, r, a, sa, b, sb, LanePow); break;
          default: Broadcast(n, r, a, sa, b, sb, s.f2); break;
        }
        return Mark(k, from, n);
      }
      // Nonzero is true, as in Python's float truth.
      case StepOp::Truth: {
        const double* a = num(0);
        if (Scalar(s.kids[0])) t[0] = static_cast<std::uint8_t>(a[0] != 0);
        else for (std::size_t j = 0; j < n; ++j) t[j] = static_cast<std::uint8_t>(a[j] != 0);
        return;
      }
      case StepOp::Not: {
        const std::uint8_t* a = yes(0);
        const bool sa = Scalar(s.kids[0]);
        // XOR with 1 flips the 0/1 truth byte.
        for (std::size_t j = 0; j < n; ++j) t[j] = a[sa ? 0 : j] ^ 1;
        return;
      }
      case StepOp::Compare: {
        std::uint8_t* link = scratch_.data();
        // scratch_ grows to the full width on first need, so every later chain fits without
        // growing it again.
        if (scratch_.size() < n) {
          scratch_.resize(w_);
          link = scratch_.data();
        }
        for (std::size_t i = 0; i < s.cmps.size(); ++i) {
          // The first link writes straight into t. Each later link goes to scratch and is ANDed
          // in, so a < b < c becomes (a < b) & (b < c) with both links always computed.
          std::uint8_t* out = i == 0 ? t : link;
          const double* a = num(i);
          const double* b = num(i + 1);
          const bool sa = Scalar(s.kids[i]), sb = Scalar(s.kids[i + 1]);
          switch (s.cmps[i]) {
            case CmpOp::Less: Compare(n, out, a, sa, b, sb, std::less<>()); break;
            case CmpOp::Greater: Compare(n, out, a, sa, b, sb, std::greater<>()); break;
            case CmpOp::Equal: Compare(n, out, a, sa, b, sb, std::equal_to<>()); break;
            case CmpOp::GreaterEqual: Compare(n, out, a, sa, b, sb, std::greater_equal<>()); break;
            case CmpOp::LessEqual: Compare(n, out, a, sa, b, sb, std::less_equal<>()); break;
            default: Compare(n, out, a, sa, b, sb, std::not_equal_to<>()); break;
          }
          if (i > 0) {
            for (std::size_t j = 0; j < n; ++j) t[j] &= link[j];
          }
        }
        return;
      }
      case StepOp::And:
      case StepOp::Or:
        return Combine(s, t, n, from);
    }
  }

  const GridPlan& plan_;
  std::span<const double> xs_;
  std::size_t w_;
  std::vector<std::vector<double>> num_;
  std::vector<std::vector<std::uint8_t>> yes_;
  std::vector<std::uint8_t> xBad_, bad_, row_, scratch_;
  std::uint8_t rowBad_ = 0;
};

}  // namespace

// out is row-major: the cell for ys[i] and xs[j] is out[i * w + j]. Planned lanes write their 0/1
// truth; point-by-point cells hold EvaluateKind's answer kind as a byte.
void EvaluateGrid(const CompiledCondition& condition, std::span<const double> xs,
                  std::span<const double> ys, std::span<std::uint8_t> out) {
  const std::size_t w = xs.size();
  if (!condition.plan) {
    for (std::size_t i = 0; i < ys.size(); ++i) {
      for (std::size_t j = 0; j < w; ++j) {
        out[i * w + j] = static_cast<std::uint8_t>(EvaluateKind(condition, xs[j], ys[i]));
      }
    }
    return;
  }
  // Such a plan has no steps, so GridRun is never built for it.
  if (condition.plan->raisesEverywhere) {
    std::fill(out.begin(), out.end(), static_cast<std::uint8_t>(Answer::Kind::Raises));
    return;
  }
  // Constant and x-only work happens here, once for all rows.
  GridRun run(*condition.plan, xs);
  for (std::size_t i = 0; i < ys.size(); ++i) {
    const std::uint8_t* yes = nullptr;
    const std::uint8_t* bad = nullptr;
    run.Row(ys[i], yes, bad);
    std::uint8_t* row = out.data() + i * w;
    std::copy(yes, yes + w, row);
    std::uint8_t any = 0;
    // Rows with no bad lane skip the point-by-point pass.
    for (std::size_t j = 0; j < w; ++j) any |= bad[j];
    if (!any) continue;
    for (std::size_t j = 0; j < w; ++j) {
      // Only marked lanes are answered again, by the evaluator that short-circuits and raises as
      // CPython does.
      if (bad[j]) row[j] = static_cast<std::uint8_t>(EvaluateKind(condition, xs[j], ys[i]));
    }
  }
}

}  // namespace oblast::python
