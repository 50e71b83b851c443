#include "drill/task_check.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "drill/verdict.h"
#include "exact/rational.h"
#include "plot/function_line.h"

namespace oblast::drill {

namespace {

using pascal::Answer;

// Characters (code points) in the first `bytes` bytes of a UTF-8 text.
int CharsIn(std::string_view text, std::size_t bytes) {
  int chars = 0;
  for (std::size_t i = 0; i < bytes && i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++chars;
  }
  return chars;
}

// The region as the picture draws it: a point where the answer stops is outside.
class AsDrawn : public Membership {
 public:
  explicit AsDrawn(const Membership& inner) : inner_(inner) {}
  Answer At(double x, double y) const override {
    const Answer a = inner_.At(x, y);
    return a.kind == Answer::Kind::Runtime ? Answer{} : a;
  }
  void Grid(std::span<const double> xs, std::span<const double> ys,
            std::span<std::uint8_t> out) const override {
    inner_.Grid(xs, ys, out);
    for (std::uint8_t& k : out) {
      if (k == static_cast<std::uint8_t>(Answer::Kind::Runtime)) k = 0;
    }
  }
  Reply Exact(const exact::Point& p) const override { return Drawn(inner_.Exact(p)); }
  Reply Exact(double x, double y) const override { return Drawn(inner_.Exact(x, y)); }
  std::vector<const exact::Evaluator*> Readings() const override { return inner_.Readings(); }
  bool FastGrid() const override { return inner_.FastGrid(); }

 private:
  static Reply Drawn(Reply r) { return r.kind == Reply::Kind::Runtime ? Reply{} : r; }
  const Membership& inner_;
};

// A region with no point at all.
class Nowhere : public Membership {
 public:
  Answer At(double, double) const override { return {}; }
  void Grid(std::span<const double>, std::span<const double>,
            std::span<std::uint8_t> out) const override {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
  }
  Reply Exact(const exact::Point&) const override { return {}; }
  bool FastGrid() const override { return true; }
};

ProbeShape ShapeOf(const std::string& answer, int range, const std::vector<std::string>& funcs) {
  return ShapeForTexts({range, funcs, {}}, answer, {});
}

std::string TaskPlace(const Task& task, const std::string& field) {
  return "Задача «" + task.id + "», поле «" + field + "»";
}

// The strict and non-strict forms of an ordering comparison.
const char* Flipped(std::string_view op) {
  if (op == "<=") return "<";
  if (op == "<") return "<=";
  if (op == ">=") return ">";
  if (op == ">") return ">=";
  return nullptr;
}

// Where the comparison's own sign stands in its text: the first one outside brackets.
std::optional<std::size_t> SignAt(std::string_view text, std::string_view op) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth != 0 || (c != '<' && c != '>')) continue;
    std::size_t n = 1;
    if (i + 1 < text.size() && (text[i + 1] == '=' || text[i + 1] == '>')) n = 2;
    if (text.substr(i, n) == op) return i;
    i += n - 1;
  }
  return std::nullopt;
}

// The place of the bracket that closes the one at `open`, or npos.
std::size_t ClosingOf(std::string_view text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// One ordering comparison of the answer: its text and the answer with its sign flipped.
struct Comparison {
  std::size_t begin = 0;
  std::string text;
  std::string flippedAnswer;
};

std::vector<Comparison> ComparisonsOf(const std::string& answer,
                                      const pascal::CompiledExpression& compiled) {
  std::vector<Comparison> out;
  for (const pascal::TraceStep& step : pascal::Trace(compiled, 0, 0)) {
    const char* flipped = Flipped(step.op);
    if (!flipped || step.end <= step.begin || step.end > answer.size()) continue;
    std::size_t begin = step.begin;
    std::size_t end = step.end;
    while (end - begin >= 2 && answer[begin] == '(' && ClosingOf(answer, begin) == end - 1) {
      ++begin;
      --end;
    }
    const std::string text = answer.substr(begin, end - begin);
    const auto at = SignAt(text, step.op);
    if (!at) continue;
    std::string changed = answer;
    changed.replace(begin + *at, step.op.size(), flipped);
    out.push_back({step.begin, text, std::move(changed)});
  }
  return out;
}

// The value of the comparison that begins at `begin`, where it is evaluated at (x, y).
std::optional<bool> ComparisonAt(const pascal::CompiledExpression& compiled, std::size_t begin,
                                 double x, double y) {
  for (const pascal::TraceStep& step : pascal::Trace(compiled, x, y)) {
    if (step.begin == begin && Flipped(step.op)) return step.evaluated ? step.value : std::nullopt;
  }
  return std::nullopt;
}

// Does the comparison draw a piece of the region's boundary in the square, and does that piece
// pass through a point of short decimals? Along every line of a decimal lattice, each place
// where the region changes because this comparison changes is found by halving, and the short
// decimals beside it are tried exactly: the answer and its flipped form differ only there.
// The answer at the points of a lattice of short decimals, about two hundred lines a side:
// kinds[i * n + j] is the compiled program's Answer::Kind at (values[j], values[i]).
struct Lattice {
  int range = 5;
  int perUnit = 1;
  int n = 0;
  std::vector<double> values;
  std::vector<std::uint8_t> kinds;

  Lattice(const pascal::CompiledExpression& compiled, int range)
      : range(range), perUnit(range <= 3 ? 40 : range <= 5 ? 20 : range <= 10 ? 10 : 4),
        n(2 * range * perUnit + 1) {
    for (int i = 0; i < n; ++i) values.push_back(static_cast<double>(i - range * perUnit) / perUnit);
    kinds.resize(values.size() * values.size());
    pascal::EvaluateGrid(compiled, values, values, kinds);
  }
  exact::Rational Exact(int i) const { return exact::Rational(i - range * perUnit) / perUnit; }
  // How plain a lattice value is: 0 for a whole number, then halves, quarters, tenths, ...
  int Plainness(int i) const {
    const int k = (i - range * perUnit) % perUnit;
    if (k == 0) return 0;
    for (int d : {2, 4, 5, 10, 20, 40}) {
      if (perUnit % d == 0 && (k * d) % perUnit == 0) return d;
    }
    return perUnit;
  }
};

struct BoundaryLook {
  bool shows = false;
  bool decimalPoint = false;
};

BoundaryLook LookAtBoundary(const pascal::CompiledExpression& compiled,
                            const PascalMembership& answer, const Lattice& lattice,
                            const Comparison& cmp) {
  BoundaryLook look;
  const pascal::CompileResult flippedCompiled = pascal::CompileCondition(cmp.flippedAnswer);
  if (!flippedCompiled.expression) return look;
  const PascalMembership flipped(flippedCompiled.expression);
  const int n = lattice.n;
  const std::vector<double>& values = lattice.values;
  const std::vector<std::uint8_t>& kinds = lattice.kinds;
  auto exactValue = [&](int i) { return lattice.Exact(i); };
  constexpr auto kRuntime = static_cast<std::uint8_t>(Answer::Kind::Runtime);
  int crossings = 0;
  // The region changes between the lattice points (fixed, a) and (fixed, b) of one line, across
  // the coordinate `along` (0: x moves, 1: y moves).
  auto examine = [&](int fixedIndex, int a, int along) {
    auto pointAt = [&](double moving) {
      return along == 0 ? std::pair{moving, values[fixedIndex]}
                        : std::pair{values[fixedIndex], moving};
    };
    auto value = [&](double moving) {
      const auto [x, y] = pointAt(moving);
      return ComparisonAt(compiled, cmp.begin, x, y);
    };
    double lo = values[a];
    double hi = values[a + 1];
    const std::optional<bool> atLo = value(lo);
    const std::optional<bool> atHi = value(hi);
    if (!atLo || !atHi || *atLo == *atHi) return;
    look.shows = true;
    ++crossings;
    // The region changes there because this comparison does: halve by the region's answer,
    // which is quicker to ask than the comparison's own.
    auto region = [&](double moving) {
      const auto [x, y] = pointAt(moving);
      return pascal::Evaluate(compiled, x, y).kind;
    };
    const Answer::Kind regionAtLo = region(lo);
    for (int k = 0; k < 64; ++k) {
      const double mid = lo + (hi - lo) / 2;
      if (mid <= lo || mid >= hi) break;
      (region(mid) == regionAtLo ? lo : hi) = mid;
    }
    const exact::Rational fixed = exactValue(fixedIndex);
    const exact::Rational low = exactValue(a);
    const exact::Rational high = exactValue(a + 1);
    const double crossing = lo + (hi - lo) / 2;
    for (int places = 0; places <= 4 && !look.decimalPoint; ++places) {
      const exact::Rational t = exact::RoundToPlaces(exact::FromDouble(crossing), places);
      // Only a decimal where the doubles put the crossing is worth exact arithmetic.
      if (t < low || t > high || std::abs(exact::ToDouble(t) - crossing) > 1e-9) continue;
      const exact::Point p = along == 0 ? exact::Point::Of(t, fixed) : exact::Point::Of(fixed, t);
      if (answer.Exact(p).kind != flipped.Exact(p).kind) look.decimalPoint = true;
    }
  };
  constexpr int kMostCrossings = 200;
  for (int f = 0; f < n && !look.decimalPoint && crossings < kMostCrossings; ++f) {
    for (int a = 0; a + 1 < n && !look.decimalPoint && crossings < kMostCrossings; ++a) {
      // Along row f (x moves), then along column f (y moves).
      const std::uint8_t r0 = kinds[f * n + a], r1 = kinds[f * n + a + 1];
      if (r0 != r1 && r0 != kRuntime && r1 != kRuntime) examine(f, a, 0);
      const std::uint8_t c0 = kinds[a * n + f], c1 = kinds[(a + 1) * n + f];
      if (!look.decimalPoint && c0 != c1 && c0 != kRuntime && c1 != kRuntime) examine(f, a, 1);
    }
  }
  return look;
}

}  // namespace

std::optional<FunctionLineFault> FaultOfFunctionLine(const std::string& typed) {
  const plot::FunctionLine line = plot::ReadFunctionLine(typed);
  if (line.empty) return std::nullopt;
  const pascal::CompileResult result =
      pascal::CompileRealExpression(std::string(line.Expression()), line.Variable());
  if (!result.error) return std::nullopt;
  FunctionLineFault fault;
  fault.text = typed.substr(line.typedAt, line.text.size());
  fault.column = result.error->line == 1
                     ? CharsIn(typed, line.typedAt + line.expressionAt) + result.error->column
                     : result.error->column;
  fault.message = result.error->message;
  return fault;
}

namespace {

// The plainest lattice point where the compiled answer stops: whole numbers before halves, then
// nearer the middle.
std::optional<AnswerStop> FirstStopOn(const pascal::CompiledExpression& compiled,
                                      const Lattice& lattice) {
  constexpr auto kRuntime = static_cast<std::uint8_t>(Answer::Kind::Runtime);
  std::optional<std::pair<int, int>> best;
  std::pair<int, int> bestRank;
  for (int i = 0; i < lattice.n; ++i) {
    for (int j = 0; j < lattice.n; ++j) {
      if (lattice.kinds[i * lattice.n + j] != kRuntime) continue;
      const int middle = lattice.range * lattice.perUnit;
      const std::pair<int, int> rank{std::max(lattice.Plainness(i), lattice.Plainness(j)),
                                     std::abs(i - middle) + std::abs(j - middle)};
      if (!best || rank < bestRank) {
        best = {i, j};
        bestRank = rank;
      }
    }
  }
  if (!best) return std::nullopt;
  const auto [i, j] = *best;
  return AnswerStop{exact::DecimalText(lattice.Exact(j)), exact::DecimalText(lattice.Exact(i)),
                    pascal::Evaluate(compiled, lattice.values[j], lattice.values[i]).error};
}

}  // namespace

std::optional<AnswerStop> FirstStopOfAnswer(const std::string& answer, int range) {
  const pascal::CompileResult compiled = pascal::CompileCondition(answer);
  if (!compiled.expression) return std::nullopt;
  return FirstStopOn(*compiled.expression, Lattice(*compiled.expression, range));
}

std::string AnswerStopNote(const AnswerStop& stop) {
  return "ответ задачи в точке (" + RussianDecimal(stop.xText) + "; " +
         RussianDecimal(stop.yText) + ") останавливается: " + pascal::RuntimeMessage(stop.error) +
         "; такие точки считаются не принадлежащими области";
}

std::vector<TaskFinding> CheckTask(const Task& task) {
  std::vector<TaskFinding> findings;
  for (std::size_t i = 0; i < task.funcs.size(); ++i) {
    const auto fault = FaultOfFunctionLine(task.funcs[i]);
    if (!fault) continue;
    findings.push_back(
        {TaskFinding::Kind::FunctionLine, false,
         TaskPlace(task, "funcs") + ", строка " + std::to_string(i + 1) + " («" + fault->text +
             "»), столбец " + std::to_string(fault->column) + ": " + fault->message +
             " Исправьте строку в файле: пока она не читается, на рисунке и на листе нет её "
             "графика, а ученик при начале задачи увидит сообщение об ошибке."});
  }
  const pascal::CompileResult compiled = pascal::CompileCondition(task.answer);
  if (!compiled.expression) return findings;
  const PascalMembership answer(compiled.expression);
  const Lattice lattice(*compiled.expression, task.range);
  constexpr auto kYes = static_cast<std::uint8_t>(Answer::Kind::Yes);
  const bool regionOnLattice =
      std::find(lattice.kinds.begin(), lattice.kinds.end(), kYes) != lattice.kinds.end();
  // A region thinner than the lattice is looked for as the verdict looks for a thin part.
  if (!regionOnLattice &&
      CompareRegions(AsDrawn(answer), Nowhere(), ShapeOf(task.answer, task.range, task.funcs))
              .kind == Verdict::Kind::Correct) {
    findings.push_back(
        {TaskFinding::Kind::NoRegion, false,
         TaskPlace(task, "answer") + ": ответ не выполняется ни в одной точке квадрата −" +
             std::to_string(task.range) + "…" + std::to_string(task.range) +
             ": заштриховывать нечего. Проверьте знаки сравнений в ответе и поле «range»."});
    return findings;
  }
  if (const auto stop = FirstStopOn(*compiled.expression, lattice)) {
    findings.push_back(
        {TaskFinding::Kind::AnswerStops, false,
         TaskPlace(task, "answer") + ": программа с ответом в точке (" +
             RussianDecimal(stop->xText) + "; " + RussianDecimal(stop->yText) +
             ") остановится с ошибкой: " + pascal::RuntimeMessage(stop->error) +
             ". Рисунок считает такие точки не принадлежащими области, а ученику за ту же "
             "ошибку засчитают неверный ответ. Защитите вычисление проверкой перед ним, "
             "например (x>=0)and(y>=sqrt(x))."});
  }
  for (const Comparison& cmp : ComparisonsOf(task.answer, *compiled.expression)) {
    const BoundaryLook look = LookAtBoundary(*compiled.expression, answer, lattice, cmp);
    if (!look.shows || look.decimalPoint) continue;
    findings.push_back(
        {TaskFinding::Kind::NoDecimalBoundary, true,
         TaskPlace(task, "answer") + ": граница «" + cmp.text +
             "» не проходит ни через одну точку с короткими десятичными координатами, поэтому "
             "строгое и нестрогое сравнение различаются лишь в точках вроде √3, которых на "
             "рисунке не найти, а ответ ученика с другим знаком будет неверным. Если это не "
             "задумано, возьмите числа, при которых граница проходит через такие точки "
             "(например, 2.89 = 1,7²)."});
  }
  return findings;
}

}  // namespace oblast::drill
