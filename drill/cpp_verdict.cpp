#include "drill/cpp_verdict.h"

#include <stdexcept>

#include "drill/cpp_exact_reading.h"

namespace oblast::drill {

namespace {

Reply ReplyOf(cpp::Answer a) {
  Reply r;
  r.kind = static_cast<Reply::Kind>(a.kind);
  if (a.kind == cpp::Answer::Kind::Runtime) r.error = pascal::RuntimeError::IntDivByZero;
  return r;
}

}  // namespace

CppMembership::CppMembership(
    std::shared_ptr<const cpp::CompiledCondition> condition)
    : condition_(std::move(condition)), exact_(CppExactReading(*condition_)) {}

CppMembership::~CppMembership() = default;

pascal::Answer CppMembership::At(double x, double y) const {
  const cpp::Answer a = cpp::Evaluate(*condition_, x, y);
  pascal::Answer out;
  out.kind = static_cast<pascal::Answer::Kind>(a.kind);
  if (a.kind == cpp::Answer::Kind::Runtime) out.error = pascal::RuntimeError::IntDivByZero;
  return out;
}

void CppMembership::Grid(std::span<const double> xs, std::span<const double> ys,
                                   std::span<std::uint8_t> out) const {
  cpp::EvaluateGrid(*condition_, xs, ys, out);
}

// Exactly where exact arithmetic can say it; where it meets what the compiled program turns
// into NaN or an infinity (a square root of a negative number, a division of doubles by zero),
// or an operation it does not know, the program's own answer at the nearest doubles.
Reply CppMembership::Exact(const exact::Point& p) const {
  if (exact_) {
    const exact::Result r = exact_->At(p);
    if (r.kind == exact::Result::Kind::Yes || r.kind == exact::Result::Kind::No) {
      Reply reply;
      reply.kind = r.kind == exact::Result::Kind::Yes ? Reply::Kind::Yes : Reply::Kind::No;
      return reply;
    }
    if (r.fault == exact::Fault::IntDivByZero) {
      Reply reply;
      reply.kind = Reply::Kind::Runtime;
      reply.error = pascal::RuntimeError::IntDivByZero;
      return reply;
    }
  }
  return ReplyOf(cpp::Evaluate(*condition_, p.dx, p.dy));
}

std::vector<const exact::Evaluator*> CppMembership::Readings() const {
  if (exact_) return {&*exact_};
  return {};
}

Verdict CompareCppCondition(const std::string& target, const std::string& student,
                            const ProbeShape& shape) {
  pascal::CompileResult t = pascal::CompileCondition(target);
  if (!t.expression) throw std::invalid_argument("the target does not compile");
  cpp::CompileResult s = cpp::CompileCondition(student);
  if (!s.condition) {
    return RefusedVerdict(s.error->line, s.error->column, s.error->message);
  }
  return CompareRegions(PascalMembership(t.expression), CppMembership(s.condition),
                        ShapeForTexts(shape, target, student));
}

}  // namespace oblast::drill
