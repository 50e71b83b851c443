/*
 * Wraps compiled Pascal conditions as memberships, compares a student's condition with a task's
 * answer, and supplies the helpers around that comparison. PascalMembership answers doubles and
 * grids through the compiled program, and exact points through an exact reading built once at
 * construction. CompareConditions compiles both texts, widens the shape with ShapeForTexts and
 * hands both memberships to the prober. NumbersIn gathers the written numbers for that shape,
 * AnswerRaster samples a membership for a picture, and the Counterexample helpers rebuild a
 * point's coordinates as text or exactly.
 */
#include "drill/verdict.h"

#include "drill/exact_reading.h"
#include "drill/verdict_probe.h"
#include "pascal/compiled.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace oblast::drill {

using pascal::Answer;

void Membership::Grid(std::span<const double> xs, std::span<const double> ys,
                       std::span<std::uint8_t> out) const {
  for (std::size_t i = 0; i < ys.size(); ++i) {
    // Row-major: row i holds ys[i] and column j holds xs[j], so out must hold at least xs.size() *
    // ys.size() cells.
    for (std::size_t j = 0; j < xs.size(); ++j) out[i * xs.size() + j] = static_cast<std::uint8_t>(At(xs[j], ys[i]).kind);
  }
}

PascalMembership::PascalMembership(
    std::shared_ptr<const pascal::CompiledExpression> condition)
    : condition_(std::move(condition)), exact_(ExactReading(*condition_)) {}

Answer PascalMembership::At(double x, double y) const {
  return pascal::Evaluate(*condition_, x, y);
}

void PascalMembership::Grid(std::span<const double> xs, std::span<const double> ys,
                                std::span<std::uint8_t> out) const {
  pascal::EvaluateGrid(*condition_, xs, ys, out);
}

namespace {
Reply ReplyOf(const exact::Result& r) {
  const Answer a = AnswerOf(r);
  Reply reply;
  // The kind is carried over by its number, so Reply::Kind's values must line up with Answer's
  // kinds.
  reply.kind = static_cast<Reply::Kind>(a.kind);
  reply.error = a.error;
  return reply;
}
}  // namespace

// Only a compiled expression with a grid evaluator counts as fast; otherwise the probing leans on
// exact arithmetic.
bool PascalMembership::FastGrid() const { return condition_->grid != nullptr; }

Reply PascalMembership::Exact(const exact::Point& p) const { return ReplyOf(exact_.At(p)); }

Reply PascalMembership::Exact(double x, double y) const { return ReplyOf(exact_.At(x, y)); }

Verdict CompareRegions(const Membership& target, const Membership& student,
                       const ProbeShape& shape) {
  return probe::Prober(target, student, shape).Run();
}

Verdict CompareConditions(const std::string& target, const std::string& student,
                          const ProbeShape& shape) {
  pascal::CompileResult t = pascal::CompileCondition(target);
  // A target that fails to compile is a broken task and throws, while a student's failure becomes
  // a CompileError verdict; value_or covers a failure that carries no error.
  if (!t.expression) throw std::invalid_argument("the target does not compile");
  pascal::CompileResult s = pascal::CompileCondition(student);
  if (!s.expression) {
    Verdict verdict;
    verdict.kind = Verdict::Kind::CompileError;
    verdict.error = s.error.value_or(pascal::CompileError{});
    return verdict;
  }
  return CompareRegions(PascalMembership(t.expression), PascalMembership(s.expression),
                        ShapeForTexts(shape, target, student));
}

Verdict RefusedVerdict(int line, int column, std::string message) {
  Verdict verdict;
  verdict.kind = Verdict::Kind::CompileError;
  pascal::CompileError e;
  e.line = line;
  e.column = column;
  e.message = std::move(message);
  verdict.error = std::move(e);
  return verdict;
}

// Example: for a 5000-character condition, 5000, 1250 and 312 each exceed 300, so coarser stops at
// 3 (5000 >> 6 = 78); it never goes above 4.
ProbeShape ShapeForTexts(ProbeShape shape, const std::string& target,
                          const std::string& student) {
  // The work grows with the length of the conditions times the points probed.
  const std::size_t length = std::max(target.size(), student.size());
  while (shape.coarser < 4 && (length >> (2 * shape.coarser)) > 300) ++shape.coarser;
  for (const std::string* text : {&target, &student}) {
    for (std::string& v : NumbersIn(*text)) shape.numbers.push_back(std::move(v));
  }
  return shape;
}

std::vector<std::string> NumbersIn(const std::string& text) {
  std::vector<std::string> numbers;
  std::size_t i = 0;
  // At most 64 numbers are kept, however long the text.
  while (i < text.size() && numbers.size() < 64) {
    // A digit right after a letter, digit or underscore belongs to a name such as x2 and starts no
    // number.
    const bool wordBefore =
        i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_');
    if (!std::isdigit(static_cast<unsigned char>(text[i])) || wordBefore) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // A fraction needs a digit after the dot, so "1..5" yields "1" and "5", not "1.".
    if (end + 1 < text.size() && text[end] == '.' &&
        std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
      ++end;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    }
    // An exponent is taken only when digits follow it; a bare "2e" stays "2".
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
      std::size_t e = end + 1;
      if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
      if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
        while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
        end = e;
      }
    }
    numbers.push_back(text.substr(i, end - i));
    i = end;
  }
  return numbers;
}

std::vector<std::uint8_t> AnswerRaster(const Membership& region, int size, int range) {
  // With size 401 and range 5, origin is 200 and k is 40 pixels per unit: column 0 is x = -5,
  // column 400 is x = 5, and row 0 is y = 5.
  const int origin = size / 2;
  const double k = static_cast<double>(origin) / range;
  std::vector<double> xs(size), ys(size);
  for (int j = 0; j < size; ++j) xs[j] = (j - origin) / k;
  for (int i = 0; i < size; ++i) ys[i] = (origin - i) / k;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size);
  region.Grid(xs, ys, out);
  return out;
}

std::string FormatCoordinate(double value) {
  // As %.17g prints in the C locale, whatever locale the process runs under.
  char text[64];
  // Seventeen significant digits are enough for the text to read back as the same double.
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
  return std::string(text, end.ptr);
}

std::string DecimalX(const Counterexample& e) {
  // An empty text means the double is the point itself, written out as its full finite decimal.
  return e.xText.empty() ? exact::DecimalText(exact::FromDouble(e.x)) : e.xText;
}
std::string DecimalY(const Counterexample& e) {
  return e.yText.empty() ? exact::DecimalText(exact::FromDouble(e.y)) : e.yText;
}

exact::Point ExactPointOf(const Counterexample& e) {
  const auto x = exact::ParseDecimal(DecimalX(e));
  const auto y = exact::ParseDecimal(DecimalY(e));
  // Exact-expression coordinates such as "sqrt(3)" do not parse as decimals and fall back to the
  // double's exact value beside the irrational.
  if (e.irrational) {
    return exact::Point::Of(e.irrational, x ? *x : exact::FromDouble(e.x),
                            y ? *y : exact::FromDouble(e.y), e.x, e.y);
  }
  if (x && y) return exact::Point::Of(*x, *y);
  // When one text fails to parse, the doubles stand for both coordinates.
  return exact::Point::Of(e.x, e.y);
}

}  // namespace oblast::drill
