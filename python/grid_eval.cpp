// EvaluateGrid: a condition of floats in lanes over a row. Parts that depend on x alone are
// computed once per grid, the rest once per row in lanes of doubles. A lane whose number leaves
// the finite doubles (a division by zero, a root of a negative number, a complex power, an
// overflow) is marked, the mark travels with it (NaN), and where it reaches the answer, the
// point is answered again by Evaluate, which raises as CPython does. Any other condition (ints
// that are not constants, strings, bitwise operators, `and`/`or` used as numbers) is evaluated
// point by point.

#include <cmath>
#include <limits>

#include "python/compiled.h"
#include "python/evaluate.h"
#include "python/operations.h"

namespace oblast::python {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class StepOp : std::uint8_t {
  Const, X, Y, Add, Sub, Mul, Div, FloorDiv, Mod, Pow, Neg, Func1, Func2,
  Truth, Compare, And, Or, Not,
};

}  // namespace

struct GridStep {
  StepOp op = StepOp::Const;
  bool truth = false;  // a truth step (truth and bad lanes) or a number step (doubles)
  bool xOnly = false;  // depends on x alone: computed once per grid
  double constant = 0;
  double (*f1)(double) = nullptr;
  double (*f2)(double, double) = nullptr;
  std::vector<int> kids;
  std::vector<CmpOp> cmps;
};

struct GridPlan {
  std::vector<GridStep> steps;
  int root = -1;
};

namespace {

double Finite(double v) {
  return std::isfinite(v) ? v : kNaN;
}

// float_pow for finite lanes; NaN wherever CPython raises or gives a complex number
double LanePow(double iv, double iw) {
  if (iw == 0) return 1.0;
  if (std::isnan(iv) || std::isnan(iw)) return kNaN;
  if (iv == 0.0) return iw < 0 ? kNaN : (std::fmod(std::fabs(iw), 2.0) == 1.0 ? iv : 0.0);
  bool negate = false;
  if (iv < 0.0) {
    if (iw != std::floor(iw)) return kNaN;
    iv = -iv;
    negate = std::fmod(std::fabs(iw), 2.0) == 1.0;
  }
  if (iv == 1.0) return negate ? -1.0 : 1.0;
  const double r = std::pow(iv, iw);
  return Finite(negate ? -r : r);
}

double LaneFloorDiv(double a, double b) {
  if (b == 0 || std::isnan(a) || std::isnan(b)) return kNaN;
  const double mod = std::fmod(a, b);
  double div = (a - mod) / b;
  if (mod != 0 && ((b < 0) != (mod < 0))) div -= 1.0;
  if (div != 0) {
    double f = std::floor(div);
    if (div - f > 0.5) f += 1.0;
    return f;
  }
  return std::copysign(0.0, a / b);
}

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

double LaneLog(double v) { return v > 0 ? std::log(v) : kNaN; }
double LaneLog2(double v) { return v > 0 ? std::log2(v) : kNaN; }
double LaneLog10(double v) { return v > 0 ? std::log10(v) : kNaN; }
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

class Planner {
 public:
  explicit Planner(const Tree& tree) : t_(tree) {}

  // The step computing node `index`, as a truth or as a number; -1 where the lanes cannot.
  int Emit(int index, bool truth) {
    const Node& n = t_.nodes[static_cast<std::size_t>(index)];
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
      if (!std::isfinite(d) || (v.IsInt() && std::fabs(d) > 9007199254740992.0)) return -1;
      return Push(Const(d, false));
    }
    GridStep s;
    s.truth = truth;
    switch (n.op) {
      case NodeOp::Name:
        if (n.name != "x" && n.name != "y") return -1;
        s.op = n.name == "x" ? StepOp::X : StepOp::Y;
        s.truth = false;
        return truth ? AsTruth(Push(std::move(s))) : Push(std::move(s));
      case NodeOp::Compare:
      case NodeOp::Not:
      case NodeOp::And:
      case NodeOp::Or: {
        if (!truth) return -1;
        s.op = n.op == NodeOp::Compare ? StepOp::Compare : n.op == NodeOp::Not ? StepOp::Not
               : n.op == NodeOp::And ? StepOp::And : StepOp::Or;
        for (int kid : n.kids) {
          const int k = Emit(kid, n.op != NodeOp::Compare);
          if (k < 0) return -1;
          s.kids.push_back(k);
        }
        s.cmps = n.cmps;
        for (CmpOp c : s.cmps) {
          if (c > CmpOp::NotEqual) return -1;
        }
        return Push(std::move(s));
      }
      case NodeOp::Add: case NodeOp::Subtract: case NodeOp::Multiply: case NodeOp::Divide:
      case NodeOp::FloorDiv: case NodeOp::Mod: case NodeOp::Power: {
        static constexpr StepOp kOps[] = {StepOp::Add, StepOp::Sub, StepOp::Mul, StepOp::Const,
                                          StepOp::Div, StepOp::FloorDiv, StepOp::Mod, StepOp::Pow};
        s.op = kOps[static_cast<int>(n.op) - static_cast<int>(NodeOp::Add)];
        return Numbers(std::move(s), n.kids, truth);
      }
      case NodeOp::Negate:
      case NodeOp::Plus:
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
    s.xOnly = true;
    return s;
  }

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

  int Push(GridStep s) {
    if (s.op == StepOp::X) {
      s.xOnly = true;
    } else if (s.op != StepOp::Const && s.op != StepOp::Y) {
      s.xOnly = true;
      for (int k : s.kids) s.xOnly = s.xOnly && plan_.steps[static_cast<std::size_t>(k)].xOnly;
    }
    plan_.steps.push_back(std::move(s));
    return static_cast<int>(plan_.steps.size() - 1);
  }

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

std::shared_ptr<const GridPlan> PlanGrid(const Tree& tree) {
  Planner planner(tree);
  const int root = planner.Emit(tree.root, true);
  if (root < 0) return nullptr;
  return std::make_shared<GridPlan>(planner.Take(root));
}

namespace {

// One step over a row's lanes: numbers in `num`, truths in `yes` with the lanes that must be
// answered again in `bad`.
struct Lanes {
  std::vector<double> num;
  std::vector<std::uint8_t> yes, bad;
};

bool CompareLane(CmpOp op, double a, double b) {
  switch (op) {
    case CmpOp::Less: return a < b;
    case CmpOp::Greater: return a > b;
    case CmpOp::Equal: return a == b;
    case CmpOp::GreaterEqual: return a >= b;
    case CmpOp::LessEqual: return a <= b;
    default: return a != b;
  }
}

void Compute(const GridPlan& plan, std::size_t k, std::vector<Lanes>& L, std::span<const double> xs,
             double y) {
  const GridStep& s = plan.steps[k];
  const std::size_t w = xs.size();
  Lanes& out = L[k];
  auto kid = [&](std::size_t i) -> Lanes& { return L[static_cast<std::size_t>(s.kids[i])]; };
  switch (s.op) {
    case StepOp::Const:
      if (s.truth) {
        std::fill(out.yes.begin(), out.yes.end(), static_cast<std::uint8_t>(s.constant != 0));
        std::fill(out.bad.begin(), out.bad.end(), 0);
      } else {
        std::fill(out.num.begin(), out.num.end(), s.constant);
      }
      return;
    case StepOp::X:
      std::copy(xs.begin(), xs.end(), out.num.begin());
      return;
    case StepOp::Y:
      std::fill(out.num.begin(), out.num.end(), y);
      return;
    case StepOp::Add: case StepOp::Sub: case StepOp::Mul: case StepOp::Div: {
      const double* a = kid(0).num.data();
      const double* b = kid(1).num.data();
      double* r = out.num.data();
      if (s.op == StepOp::Add) for (std::size_t j = 0; j < w; ++j) r[j] = a[j] + b[j];
      if (s.op == StepOp::Sub) for (std::size_t j = 0; j < w; ++j) r[j] = a[j] - b[j];
      if (s.op == StepOp::Mul) for (std::size_t j = 0; j < w; ++j) r[j] = a[j] * b[j];
      if (s.op == StepOp::Div) for (std::size_t j = 0; j < w; ++j) r[j] = b[j] == 0 ? kNaN : a[j] / b[j];
      for (std::size_t j = 0; j < w; ++j) r[j] = std::isfinite(r[j]) ? r[j] : kNaN;
      return;
    }
    case StepOp::FloorDiv: case StepOp::Mod: case StepOp::Pow: case StepOp::Func2: {
      const double* a = kid(0).num.data();
      const double* b = kid(1).num.data();
      double (*f)(double, double) = s.op == StepOp::FloorDiv ? LaneFloorDiv
                                    : s.op == StepOp::Mod    ? LaneMod
                                    : s.op == StepOp::Pow    ? LanePow
                                                             : s.f2;
      for (std::size_t j = 0; j < w; ++j) out.num[j] = std::isnan(a[j]) || std::isnan(b[j]) ? kNaN : Finite(f(a[j], b[j]));
      return;
    }
    case StepOp::Neg:
      for (std::size_t j = 0; j < w; ++j) out.num[j] = -kid(0).num[j];
      return;
    case StepOp::Func1: {
      const double* a = kid(0).num.data();
      for (std::size_t j = 0; j < w; ++j) out.num[j] = std::isnan(a[j]) ? kNaN : Finite(s.f1(a[j]));
      return;
    }
    case StepOp::Truth: {
      const double* a = kid(0).num.data();
      for (std::size_t j = 0; j < w; ++j) {
        out.bad[j] = std::isnan(a[j]);
        out.yes[j] = a[j] != 0;
      }
      return;
    }
    case StepOp::Not:
      for (std::size_t j = 0; j < w; ++j) {
        out.yes[j] = !kid(0).yes[j];
        out.bad[j] = kid(0).bad[j];
      }
      return;
    case StepOp::Compare: {
      // alive: the lanes whose chain is still true; a later link's faults count only there
      std::uint8_t* alive = out.yes.data();
      std::uint8_t* bad = out.bad.data();
      const double* first = kid(0).num.data();
      for (std::size_t j = 0; j < w; ++j) {
        alive[j] = 1;
        bad[j] = std::isnan(first[j]);
      }
      for (std::size_t link = 0; link < s.cmps.size(); ++link) {
        const double* a = kid(link).num.data();
        const double* b = kid(link + 1).num.data();
        const CmpOp op = s.cmps[link];
        for (std::size_t j = 0; j < w; ++j) {
          bad[j] |= alive[j] & static_cast<std::uint8_t>(std::isnan(b[j]));
          alive[j] &= static_cast<std::uint8_t>(CompareLane(op, a[j], b[j]));
        }
      }
      return;
    }
    case StepOp::And:
    case StepOp::Or: {
      const bool isAnd = s.op == StepOp::And;
      std::uint8_t* yes = out.yes.data();
      std::uint8_t* bad = out.bad.data();
      for (std::size_t j = 0; j < w; ++j) {
        yes[j] = isAnd ? 1 : 0;
        bad[j] = 0;
      }
      // going: the lanes that still read the next operand
      for (std::size_t i = 0; i < s.kids.size(); ++i) {
        const std::uint8_t* ky = kid(i).yes.data();
        const std::uint8_t* kb = kid(i).bad.data();
        for (std::size_t j = 0; j < w; ++j) {
          const std::uint8_t going = isAnd ? yes[j] : static_cast<std::uint8_t>(!yes[j]);
          bad[j] |= going & kb[j];
          yes[j] = isAnd ? static_cast<std::uint8_t>(yes[j] & ky[j]) : static_cast<std::uint8_t>(yes[j] | ky[j]);
        }
      }
      return;
    }
  }
}

}  // namespace

void EvaluateGrid(const CompiledCondition& condition, std::span<const double> xs,
                  std::span<const double> ys, std::span<std::uint8_t> out) {
  const std::size_t w = xs.size();
  if (!condition.plan) {
    for (std::size_t i = 0; i < ys.size(); ++i) {
      for (std::size_t j = 0; j < w; ++j) {
        out[i * w + j] = static_cast<std::uint8_t>(Evaluate(condition, xs[j], ys[i]).kind);
      }
    }
    return;
  }
  const GridPlan& plan = *condition.plan;
  std::vector<Lanes> lanes(plan.steps.size());
  for (std::size_t k = 0; k < plan.steps.size(); ++k) {
    if (plan.steps[k].truth) {
      lanes[k].yes.resize(w);
      lanes[k].bad.resize(w);
    } else {
      lanes[k].num.resize(w);
    }
  }
  for (std::size_t k = 0; k < plan.steps.size(); ++k) {
    if (plan.steps[k].xOnly) Compute(plan, k, lanes, xs, 0);
  }
  const Lanes& root = lanes[static_cast<std::size_t>(plan.root)];
  for (std::size_t i = 0; i < ys.size(); ++i) {
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
      if (!plan.steps[k].xOnly) Compute(plan, k, lanes, xs, ys[i]);
    }
    std::uint8_t* row = out.data() + i * w;
    for (std::size_t j = 0; j < w; ++j) {
      row[j] = root.bad[j] ? static_cast<std::uint8_t>(Evaluate(condition, xs[j], ys[i]).kind) : root.yes[j];
    }
  }
}

}  // namespace oblast::python
