// The region fill evaluates a prepared form of the postfix list. These tests hold it to the plain
// EvalPostfix on many generated lists and conditions, errors and domain holes included.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/arithmetic.h"
#include "engine/errors.h"
#include "plot/lane_ops.h"
#include "plot/postfix_eval.h"
#include "plot/postfix_ops.h"
#include "plot/prepared_condition.h"
#include "plot/region_fill.h"
#include "recording_host.h"
#include "tests/support/condition_generator.h"

namespace oblast {
namespace {

using testing::MakeState;
using testing::RecordingHost;

// Rounds a long double to the nearest 6-byte real, so the prepared form and EvalPostfix see
// exactly the same x and y. FromExtended throws for values it cannot hold.
engine::Real6 R(long double v) {
  return engine::Real6::FromExtended(v);
}

// What the plain evaluation gives at one point, in the prepared form's terms.
std::string PlainOutcome(const engine::PostfixList& list, engine::Real6 x, engine::Real6 y) {
  // The handlers are tried in order, so domain and arithmetic errors get their own labels before
  // the general EError handler turns any other error into "fault".
  try {
    // std::to_string prints only six decimals, so this label compares values coarsely.
    // ExpectAgreement checks the exact double separately.
    return "value " + std::to_string(plot::EvalPostfix(list, x, y).Value());
  } catch (const engine::EOOError&) {
    return "domain";
  } catch (const engine::EArithmeticError&) {
    return "arithmetic";
  } catch (const engine::EError&) {
    return "fault";
  }
}

// The three mark tests run before isnan. Any other NaN in a lane becomes "stray NaN", a label that
// PlainOutcome never produces, so it always fails the comparison.
std::string PreparedOutcome(double v) {
  if (plot::PreparedCondition::IsDomainMark(v)) return "domain";
  if (plot::PreparedCondition::IsFaultMark(v)) return "fault";
  if (plot::PreparedCondition::IsArithmeticMark(v)) return "arithmetic";
  if (std::isnan(v)) return "stray NaN";
  return "value " + std::to_string(v);
}

// Brackets each token so that empty and blank tokens stay visible in failure messages. For
// example, {"x", "", "+"} prints as "[x][][+]".
std::string Joined(const engine::PostfixList& list) {
  std::string s;
  for (const std::string& t : list) s += "[" + t + "]";
  return s;
}

// Checks every point of a small grid, values compared exactly.
void ExpectAgreement(const engine::PostfixList& list) {
  std::vector<double> xs;
  // The 23 columns run from (0-11)/2.5 = -4.4 to (22-11)/2.5 = 4.4 in steps of 0.4. Each x is
  // first rounded through a 6-byte real.
  for (int j = 0; j < 23; ++j) xs.push_back(R((j - 11) / 2.5L).Value());
  plot::PreparedCondition prepared(list);
  // The columns are handed over once, before any row is evaluated. Each EvaluateRow then fills one
  // result per column.
  prepared.BeginFill(xs);
  for (int i = 0; i < 23; ++i) {
    // Row 0 is y = 4.4 and row 22 is y = -4.4, so rows go top to bottom.
    const engine::Real6 y = R((11 - i) / 2.5L);
    prepared.EvaluateRow(y.Value());
    for (int j = 0; j < 23; ++j) {
      // Lanes are spaced ResultStride() doubles apart in the result buffer, so column j is at j
      // times the stride.
      const double lane = prepared.Result()[j * prepared.ResultStride()];
      const std::string plain = PlainOutcome(list, R(xs[j]), y);
      // First the outcome kind must agree at every point, so an error or hole in the plain
      // evaluation must appear as the matching mark.
      ASSERT_EQ(PreparedOutcome(lane), plain)
          << Joined(list) << " at " << xs[j] << "," << y.Value();
      if (plain.starts_with("value")) {
        // Values are compared again as exact doubles, because the string comparison above hides
        // differences past the sixth decimal.
        ASSERT_EQ(lane, plot::EvalPostfix(list, R(xs[j]), y).Value()) << Joined(list);
      }
    }
  }
}

// The operands mix case variants, surrounding blanks, a lone point, signed literals and exponents
// up to 1e38, so the token reading is exercised along with the arithmetic.
const std::vector<std::string> kOperands = {"x",    "X", " y ",  "0",     "1",  "2",  "0.5", "-1",
                                            "3.75", ".", "1e38", "1E-30", "pi", "Pi", "+7"};
const std::vector<std::string> kBinary = {"+", "-", "*", "/", "<", ">", "=", "&", "^", "|", "!"};
const std::vector<std::string> kFunctions = {"SQRT", "sqrt",   "SIN", "COS",
                                             "TAN",  "ARCTAN", "ABS", "SQR"};
// These are tokens outside the normal vocabulary: unknown one- and two-letter names, an empty
// token, a lone "E", a literal beyond 1e38, a bare minus and a number with two points.
const std::vector<std::string> kOddities = {"a", "ab", "", "E", "1e39", "foo", "-", "1.2.3"};

engine::PostfixList RandomList(std::mt19937& rng) {
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  std::uniform_int_distribution<int> percent(0, 99);
  // Lists are 1 to 25 tokens long.
  const int length = std::uniform_int_distribution<int>(1, 25)(rng);
  engine::PostfixList list;
  // Depth counts the values the list would leave on the stack. Operands add one, binary operators
  // take one away, and functions and oddities leave it unchanged.
  int depth = 0;
  for (int i = 0; i < length; ++i) {
    const int p = percent(rng);
    // About 3% of tokens are oddities. Otherwise an operand is forced while depth is below 2. From
    // depth 2 up, operands take 42% (p 3..44), binary operators 35% (45..79) and functions 20%
    // (80..99).
    if (p < 3) {
      list.push_back(pick(kOddities));
    } else if (depth < 2 || p < 45) {
      list.push_back(pick(kOperands));
      ++depth;
    } else if (p < 80) {
      list.push_back(pick(kBinary));
      // A binary operator is chosen only at depth 2 or more, so depth never goes negative.
      --depth;
    } else {
      list.push_back(pick(kFunctions));
    }
  }
  // Mostly close the list properly, so that the values themselves get compared.
  if (percent(rng) < 85) {
    // In 85% of lists, binary operators are appended until depth is 1, so one value would remain.
    // The other 15% stay open and reach the leftover-values error.
    while (depth > 1) {
      list.push_back(pick(kBinary));
      --depth;
    }
  }
  return list;
}

TEST(PreparedConditionTest, AgreesWithPlainEvaluationOnGeneratedLists) {
  // The fixed seed makes the 400 lists the same on every run.
  std::mt19937 rng(20261217);
  for (int n = 0; n < 400; ++n) {
    ExpectAgreement(RandomList(rng));
    // An ASSERT inside ExpectAgreement returns only from that helper. This check stops the loop at
    // the first disagreeing list instead of running the remaining lists.
    if (HasFatalFailure()) return;
  }
}

// The name becomes the test's parameter suffix through the lambda passed to
// INSTANTIATE_TEST_SUITE_P.
struct ListCase {
  const char* name;
  engine::PostfixList list;
};

class PreparedListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(PreparedListTest, AgreesWithPlainEvaluation) {
  ExpectAgreement(GetParam().list);
}

// Builds count copies of token followed by ops copies of op. For example, Repeated(1000, "x", 999)
// pushes 1000 values and folds them with 999 "+" into one.
engine::PostfixList Repeated(std::size_t count, const std::string& token, std::size_t ops = 0,
                     const std::string& op = "+") {
  engine::PostfixList list(count, token);
  list.insert(list.end(), ops, op);
  return list;
}

// Most of these cases have several possible failures in one list, and the names say which one must
// be reported. StackFull holds 1000 values at once and StackOverflow holds 1001.
INSTANTIATE_TEST_SUITE_P(
    Edges, PreparedListTest,
    ::testing::Values(ListCase{"Empty", {}}, ListCase{"TwoLeft", {"x", "y"}},
                      ListCase{"DomainBeforeSyntax", {"x", "SQRT", "ab"}},
                      ListCase{"DomainBeforeLeftovers", {"x", "SQRT", "y", "SQRT"}},
                      ListCase{"FaultBeforeDomain", {"1", "x", "/", "y", "SQRT", "+"}},
                      ListCase{"UnknownOperatorDropsFailures", {"x", "SQRT", "2", "a"}},
                      ListCase{"UnderflowAfterValues", {"x", "SQRT", "+"}},
                      ListCase{"ConstantFault", {"1", "0", "/", "x", "<"}},
                      ListCase{"OverflowingLiteral", {"x", "SQRT", "1e39", "+"}},
                      ListCase{"Overflow", {"1e38", "x", "*", "1e38", "*"}},
                      ListCase{"TanOfHuge", {"1e30", "y", "*", "TAN"}},
                      ListCase{"StackFull", Repeated(1000, "x", 999)},
                      ListCase{"StackOverflow", Repeated(1001, "x", 1000)},
                      ListCase{"StackOverflowAfterDomain",
                               [] {
                                 engine::PostfixList l = {"y", "SQRT"};
                                 // After "y" and "SQRT" leave one value, 1000 more pushes make
                                 // 1001 values. Negative y also gives a domain hole first.
                                 l.insert(l.end(), 1000, "x");
                                 return l;
                               }()}),
    [](const auto& info) { return std::string(info.param.name); });

// Everything a fill leaves behind: the final picture, the host's recorded events, and "Kind:
// Message" of any EError (empty if none was thrown).
struct FillOutcome {
  plot::Picture picture;
  std::vector<std::string> events;
  std::string error;
};

FillOutcome RunFill(const plot::PlotState& start, const std::string& condition, plot::FillEvaluator how) {
  // Works on a copy, so the plain and prepared runs both start from the identical built picture.
  plot::PlotState state = start;
  RecordingHost host;
  FillOutcome outcome;
  try {
    plot::FillCondition(state, condition, host, how);
  } catch (const engine::EError& e) {
    outcome.error = std::string(e.Kind()) + ": " + e.Message();
  }
  // The picture is taken after the catch, so pixels painted before a failure are compared too.
  outcome.picture = state.PicBmp;
  outcome.events = host.events;
  return outcome;
}

TEST(FillAgreementTest, PreparedFillGivesThePlainFillsPixelsMessagesAndErrors) {
  testing::ConditionGenerator generator(testing::PlotConditions(), 1217);
  plot::PlotState start = MakeState(0, 0);  // 100 x 100, range -5..5
  RecordingHost quiet;
  testing::Build(start, {"y=x*x-3"}, "", quiet);  // grid, axes, arrows and a graph to skip
  int errors = 0;
  int filled = 0;
  // Each of the 150 generated conditions is filled twice, once by each evaluator, from the same
  // start.
  for (int n = 0; n < 150; ++n) {
    const std::string condition = generator.Condition(3);
    const FillOutcome plain = RunFill(start, condition, plot::FillEvaluator::Plain);
    const FillOutcome fast = RunFill(start, condition, plot::FillEvaluator::Prepared);
    // The error strings hold kind and message, so both must match, not just the fact of failing.
    ASSERT_EQ(fast.error, plain.error) << condition;
    ASSERT_EQ(fast.events, plain.events) << condition;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        ASSERT_EQ(fast.picture.Pixel(x, y), plain.picture.Pixel(x, y))
            << condition << " at " << x << "," << y;
        // The bool adds 0 or 1, so this counts grey pixels across all 150 conditions.
        filled += plain.picture.Pixel(x, y) == plot::kFillGrey;
      }
    }
    errors += !plain.error.empty();
  }
  // The generator must exercise both sides: fills that fail and fills that paint.
  EXPECT_GT(errors, 10);
  // That is over 150 pictures of 10000 pixels each, so the threshold is on the total.
  EXPECT_GT(filled, 10000);
}

// Rows where filled pixels lie beside skipped ones (a square root of a negative number, a
// division by zero at a column, values other than 0 and 1, a row decided by y alone):
// the prepared fill lays each row as the plain one fills it.
TEST(FillAgreementTest, RowsWithMarksBesideFilledPixels) {
  plot::PlotState start = MakeState(0, 0);
  RecordingHost quiet;
  testing::Build(start, {"y=x*x-3"}, "", quiet);
  for (const char* condition :
       {"sqrt(x)<1", "1/(x-1)>0", "sqrt(y)+x>0", "(x<0)or(sqrt(x)>y)", "x*y", "(y>0)=(1/x>0)",
        "sqrt(y)<1"}) {
    // Labels any failure in this loop with the condition that produced it.
    SCOPED_TRACE(condition);
    const FillOutcome plain = RunFill(start, condition, plot::FillEvaluator::Plain);
    const FillOutcome fast = RunFill(start, condition, plot::FillEvaluator::Prepared);
    EXPECT_EQ(fast.error, plain.error);
    EXPECT_EQ(fast.events, plain.events);
    int filled = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        ASSERT_EQ(fast.picture.Pixel(x, y), plain.picture.Pixel(x, y)) << "at " << x << "," << y;
        filled += plain.picture.Pixel(x, y) == plot::kFillGrey;
      }
    }
    // Each condition must paint something, so the pixel comparison is not vacuous.
    EXPECT_GT(filled, 0);
  }
}

// TryRoundReal6 must succeed exactly where FromExtended does not throw. It must then give the same
// bits, so the sign of zero counts too.
TEST(RoundReal6Test, NonThrowingRoundingMatchesTheEngine) {
  std::mt19937_64 rng(7);
  std::vector<long double> values = {0.0L, -0.0L, 1.0L, 0.1L, 1e-6L, 2147483647.0L};
  // Powers of two around the range ends and around 1 are each joined by neighbours offset by small
  // multiples of 2^-40 and 2^-41, so rounding beside those powers is exercised.
  for (int e : {-129, -128, -127, 0, 1, 126, 127}) {
    const long double p = std::ldexp(1.0L, e);
    values.insert(values.end(), {p, -p, p * (1 - 0x1p-41L), p * (1 - 0x1p-40L), p * (1 + 0x1p-40L),
                                 p * (1 + 0x1p-41L), p * (1 + 3 * 0x1p-41L)});
  }
  for (int n = 0; n < 20000; ++n) {
    // rng() >> 1 keeps 63 bits, so m lies in [1, 2). The exponent runs from -150 to 149, past the
    // 6-byte range on both sides, and the sign alternates with n.
    const long double m = 1.0L + static_cast<long double>(rng() >> 1) * 0x1p-63L;
    const int e = static_cast<int>(rng() % 300) - 150;
    values.push_back((n % 2 ? -1 : 1) * std::ldexp(m, e));
  }
  for (long double v : values) {
    double fast = 0;
    const bool ok = engine::TryRoundReal6(v, fast);
    try {
      const engine::Real6 engine = engine::Real6::FromExtended(v);
      // FromExtended did not throw, so the fast rounding must also have reported success.
      ASSERT_TRUE(ok) << static_cast<double>(v);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(engine.Value()))
          << static_cast<double>(v);
    } catch (const engine::EError&) {
      // FromExtended threw, so TryRoundReal6 must have returned false.
      ASSERT_FALSE(ok) << static_cast<double>(v);
    }
  }
}

}  // namespace
}  // namespace oblast

namespace oblast {
namespace {

// A random 6-byte real: 40-bit mantissa, exponent in the given span, either sign.
engine::Real6 Random6(std::mt19937_64& rng, int minExp, int maxExp) {
  // rng() >> 24 leaves 40 bits, and setting bit 39 makes the mantissa lie in [2^39, 2^40), a full
  // 40-bit value.
  const std::uint64_t mantissa = (rng() >> 24) | (std::uint64_t{1} << 39);
  const int e = minExp + static_cast<int>(rng() % static_cast<std::uint64_t>(maxExp - minExp + 1));
  // Scaling by 2^(e-39) puts the value in [2^e, 2^(e+1)). For example, with e = 0 the smallest
  // mantissa gives exactly 1.0.
  const long double v = std::ldexp(static_cast<long double>(mantissa), e - 39);
  return engine::Real6::FromExtended(rng() % 2 ? -v : v);
}

// Uses the same labels as PreparedOutcome, so a lane result and an engine result compare as
// strings. There is no "domain" label, so a domain mark from a lane would mismatch.
std::string EngineOutcome(char op, engine::Real6 l, engine::Real6 r) {
  try {
    return "value " + std::to_string(engine::ApplyOperator(op, l, r).Value());
  } catch (const engine::EArithmeticError&) {
    return "arithmetic";
  } catch (const engine::EError&) {
    return "fault";
  }
}

// Sums, differences and products are formed without the x87 unit in the hot loop; they must
// round exactly as the engine does, halfway cases and the ends of the range included.
TEST(LaneArithmeticTest, MatchesTheEngineBitForBit) {
  std::mt19937_64 rng(42);
  // Pairs each engine operator character with the lane operation it must match, division included.
  const struct {
    char op;
    plot::BinaryOp lane;
  } ops[] = {
      {'+', plot::BinaryOp::Add}, {'-', plot::BinaryOp::Sub}, {'*', plot::BinaryOp::Mul}, {'/', plot::BinaryOp::Div}};
  for (int n = 0; n < 200000; ++n) {
    engine::Real6 l, r;
    // The five cases cycle with n, so each gets 40000 operand pairs.
    switch (n % 5) {
      case 0:  // comparable magnitudes
        l = Random6(rng, -5, 5);
        r = Random6(rng, -5, 5);
        break;
      case 1:  // far apart, so that the smaller one lands in the rounded-off bits
        l = Random6(rng, -3, 3);
        r = Random6(rng, -80, 3);
        break;
      case 2:  // near the ends of the range
        l = Random6(rng, 100, 126);
        r = Random6(rng, -128, 30);
        break;
      case 3:  // products and sums around the smallest 6-byte real, 2^-128
        l = Random6(rng, -64, -63);
        r = Random6(rng, -66, -63);
        // Both operands lie in [2^-66, 2^-62), so their product lies in [2^-130, 2^-124) and sits
        // around the smallest exponent.
        if (rng() % 2) r = engine::Real6::FromExtended(l.Ext() * r.Ext());
        if (rng() % 2) l = engine::Real6::FromExtended(std::ldexp(1.0L, -128));
        break;
      default: {  // a sum exactly halfway between two 6-byte reals, or just beside it
        l = Random6(rng, 0, 0);
        // l is in [1, 2) with a 40-bit mantissa, so one unit in its last place is 2^-39. Adding
        // half = 2^-40 gives an exact tie; 2^-41 and 2^-42 land inside the unit.
        const long double half = std::ldexp(1.0L, -40 - static_cast<int>(rng() % 3));
        // The nudge of 2^-64 down to 2^-103 moves the addend just off the halfway point, on either
        // side.
        const long double nudge = std::ldexp(1.0L, -64 - static_cast<int>(rng() % 40));
        r = engine::Real6::FromExtended(rng() % 2 ? half : half + (rng() % 2 ? nudge : -nudge));
      }
    }
    for (const auto& o : ops) {
      const double lane = plot::LaneBinary(o.lane, l.Value(), r.Value());
      const std::string engine = EngineOutcome(o.op, l, r);
      ASSERT_EQ(PreparedOutcome(lane), engine) << l.Value() << o.op << r.Value();
      if (engine.starts_with("value")) {
        // A bit comparison catches last-bit and signed-zero differences that the six-decimal label
        // would hide.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(lane),
                  std::bit_cast<std::uint64_t>(engine::ApplyOperator(o.op, l, r).Value()))
            << l.Value() << o.op << r.Value();
      }
    }
  }
}

}  // namespace
}  // namespace oblast
