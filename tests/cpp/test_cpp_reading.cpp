// The C++ reading held to g++: a table of conditions, right ones and every trap a student
// falls into, compiled by g++ in one batch (does it compile, where is its first error) and run
// in one -O0 program at a grid of points (its answer, or SIGFPE), against the reading.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cpp/cpp.h"
#include "tests/support/gpp_oracle.h"

namespace oblast::cpp {
namespace {

// The table falls in three groups: right conditions, traps g++ accepts, and text it refuses. The
// tests below hold each entry to g++ itself, not to its group.
const std::vector<std::string>& Conditions() {
  static const std::vector<std::string> kConditions = {
      // right ones
      "(x<0)&&(y<=2-x*x)&&(y>=x)||(x>=0)&&(y>=0)&&(y<=2-x*x)&&(x<0.5-y)",
      "x*x+y*y<=4",
      "x >= 0 and y >= 0 and x + y <= 2",
      "(x>=0 or y>=0) and not (x>1)",
      "y <= 0.5*x + 1 && y >= -1",
      "y>=sqrt(x)",
      "y<=sqrt(4-x*x)",
      "y >= pow(x, 2)",
      "y >= pow(x, 3) - 2*x",
      "fabs(x) + fabs(y) <= 2",
      "abs(x) <= 1 && abs(y) <= 1",
      "y >= sin(x) && y <= cos(x)",
      "y < exp(x) - 1",
      "y > log(x)",
      "y > log10(x) && x < 3",
      "atan(x) > y",
      "y >= x*x - 2 && y <= 2 - x*x",
      "!(x*x + y*y > 1)",
      "x > 0 ? y > 0 : y < 0",
      "y <= M_PI - x",
      "hypot(x, y) < 2",
      "fmod(x, 2) == 0",
      "floor(x) == ceil(x)",
      "round(y) == 1",
      "y >= 1.0/2*x",
      "y >= x/2.0",
      "y <= 2e0 - x",
      "y > .5 && x < 1.",
      "x != y",
      "x == 0.5",
      "max(x, y) <= 1",
      "min(x, y) >= -1",
      "fmax(x, y) < 1.5",
      "x >= -1 && x <= 1 && (y >= 0 || y <= -2)",
      "(x - 1)*(x - 1) + (y + 1)*(y + 1) <= 1",
      "y*y <= x",
      "x*x*x >= y",
      "sqrt(x*x + y*y) <= 2",
      "(int)x % 2 == 0",
      "int(x) == int(y)",
      "static_cast<int>(x) > 0",
      "(long)(x*y) > 1",
      "1 < 2 && y > x",
      "true && x > 0",
      "x > 0 || false",
      // traps that compile
      "y<=1/2*x+1",
      "y >= x^2",
      "0<=y<=x*x",
      "-1 < x < 1",
      "x = 1",
      "y = x*x",
      "x = 0",
      "(x = 1) && y > x",
      "0,5<x",
      "y > 0, x > 0",
      "sqrt(-1) < x",
      "sqrt(x) >= 0",
      "log(x) < 0",
      "1.0/0 > y",
      "1.0/-0.0 < y",
      "x/y > 1",
      "y/x > 0",
      "(x>0)/(y>0) > 0",
      "1/(int)x > 0",
      "2/(int)x > 0",
      "(int)y/(int)x >= 1",
      "(int)x % (int)y == 0",
      "0/(int)x == 0",
      "(int)x/(int)x == 1",
      "(int)x/0 == 1",
      "(x > 0) + (y > 0) == 2",
      "(x>0) & (y>0)",
      "(x>0) | (y>0)",
      "(x>0) ^ (y>0)",
      "x > 0 & y > 0",
      "3/2 == 1",
      "y <= 1/3 + x",
      "7%3 == 1 && x > 0",
      "!x",
      "x",
      "x - y",
      "y >= x*x ? 1 : 0",
      "!x > 0",
      "!(x > 0) == (y > 0)",
      "y < 100000*100000 - 1410065408 + x",
      "--x > 0",
      "x++ > 0 && x > 1",
      "++y >= x || y-- < 0",
      "(x += 1) > y",
      // refused
      "x^2+y^2<=4",
      "x**2 + y**2 <= 4",
      "2x > y",
      "Sqrt(x) > y",
      "ln(x) > 0",
      "tg(x) > 0",
      "pi > x",
      "x % 2 == 0",
      "x => 0",
      "x =< 0",
      "x <> 0",
      "(x > 0",
      "x > 0)",
      "x > ",
      "",
      "x y",
      "x > 0 and or y > 0",
      "sqrt(x, y) > 0",
      "pow(x) > 0",
      "max(x, 1) > 0",
      "x + 1 = y",
      "x(1) > 0",
      "(x + 1)++ > 0",
      "++2 > x",
      "1e > x",
      "x ≤ 1",
      "х > 0",
      "y > sqrt x",
  };
  return kConditions;
}

// 169 grid points with step 0.5 over [-3, 3] on both axes, then 48 edge points.
std::vector<std::pair<double, double>> Points() {
  std::vector<std::pair<double, double>> points;
  for (int i = -6; i <= 6; ++i)
    for (int j = -6; j <= 6; ++j) points.emplace_back(i * 0.5, j * 0.5);
  // Each special value is paired with 0, 1, -0.7 and 0.3, both as x and as y. 1e-300 is a positive
  // number near zero, -0.0 is a zero whose sign shows through 1.0/x, and 0.1 and -0.3 have no
  // exact binary form.
  for (double v : {0.1, -0.3, 0.25, 1e-300, -0.0, 2.75})
    for (double w : {0.0, 1.0, -0.7, 0.3}) {
      points.emplace_back(v, w);
      points.emplace_back(w, v);
    }
  return points;
}

TEST(CppReading, CompilesWhereGppDoesAndFailsWhereItDoes) {
  OBLAST_REQUIRE_GPP();
  const auto& conditions = Conditions();
  // The table must keep at least 80 entries.
  ASSERT_GE(conditions.size(), 80u);
  // All conditions go to g++ in one batch. Each verdict says whether the condition compiled and,
  // if not, the line and column of its first error, with g++'s log added to the trace.
  const std::vector<testing::GppVerdict> verdicts = testing::GppVerdicts(conditions);
  for (std::size_t k = 0; k < conditions.size(); ++k) {
    SCOPED_TRACE(conditions[k] + "\n" + verdicts[k].log);
    const CompileResult r = CompileCondition(conditions[k]);
    // The reading must accept exactly what g++ accepts, traps included, and refuse the rest.
    ASSERT_EQ(r.condition != nullptr, verdicts[k].compiled);
    if (!r.condition) {
      // Only the position must match g++; the message is the reading's own and need only be
      // non-empty.
      EXPECT_EQ(r.error->line, verdicts[k].line);
      EXPECT_EQ(r.error->column, verdicts[k].column);
      EXPECT_FALSE(r.error->message.empty());
    }
  }
}

TEST(CppReading, AnswersAsTheCompiledProgramAtEveryPoint) {
  OBLAST_REQUIRE_GPP();
  std::vector<std::string> compiled;
  for (const std::string& c : Conditions())
    if (CompileCondition(c).condition) compiled.push_back(c);
  const auto points = Points();
  // answers[k] holds one character per point, in Points() order, in the same code the loop below
  // builds.
  const std::vector<std::string> answers = testing::GppAnswers(compiled, points);
  ASSERT_EQ(answers.size(), compiled.size());
  for (std::size_t k = 0; k < compiled.size(); ++k) {
    SCOPED_TRACE(compiled[k]);
    const auto condition = CompileCondition(compiled[k]).condition;
    ASSERT_EQ(answers[k].size(), points.size());
    std::string mine;
    for (const auto& [x, y] : points) {
      const Answer a = Evaluate(*condition, x, y);
      // F means an integer division stopped the program, 1 means true and 0 false. For y/x > 0 at
      // (0; 0), the double 0/0 is NaN and gives 0, while 1/(int)x > 0 at x = 0.5 truncates x to 0
      // and gives F.
      mine += a.kind == Answer::Kind::Runtime ? 'F' : a.kind == Answer::Kind::Yes ? '1' : '0';
    }
    EXPECT_EQ(mine, answers[k]);
  }
}

// The grid's lanes and the point-wise evaluation are one reading.
TEST(CppReading, GridAnswersAsEachPoint) {
  std::vector<double> xs, ys;
  // 13 x values with step 0.5 and 17 y values with step 0.375, both over [-3, 3], so the lanes are
  // not square and a swapped index would show.
  for (int i = -6; i <= 6; ++i) xs.push_back(i * 0.5);
  for (int i = -8; i <= 8; ++i) ys.push_back(i * 0.375);
  // -0.0 is appended out of order, so the lanes are not sorted and the zero's sign is tried.
  xs.push_back(-0.0);
  // A part written twice is computed once; parts alike but for one function, variable,
  // operand or constant are not one part.
  std::vector<std::string> conditions = Conditions();
  // In each pair the parts differ in one token. For example, x-y and y-x at (1; 0) give 1 and -1,
  // so reusing one for the other changes the answer.
  for (const char* alike :
       {"sqrt(x*x) < fabs(x*x) || x-y < y-x", "x*0.5 < x*0.25 && y*0.5 > 0.25*y",
        "(x < y) && (y < x) || (x < y) && !(y <= x)", "-x < -y || -x > y"})
    conditions.emplace_back(alike);
  for (const std::string& c : conditions) {
    const auto condition = CompileCondition(c).condition;
    if (!condition) continue;
    SCOPED_TRACE(c);
    // One byte per point: out[i * xs.size() + j] is the point (xs[j], ys[i]), with rows following
    // y.
    std::vector<std::uint8_t> out(xs.size() * ys.size());
    EvaluateGrid(*condition, xs, ys, out);
    // The byte must equal the numeric value of the Answer::Kind that Evaluate gives at the same
    // point, so Runtime too must reach the grid.
    for (std::size_t i = 0; i < ys.size(); ++i)
      for (std::size_t j = 0; j < xs.size(); ++j)
        ASSERT_EQ(out[i * xs.size() + j], static_cast<std::uint8_t>(Evaluate(*condition, xs[j], ys[i]).kind))
            << xs[j] << " " << ys[i];
  }
}

// Collects the messages of the notes CompileCondition attaches, in its order.
std::vector<std::string> NoteTexts(std::string_view condition) {
  std::vector<std::string> texts;
  for (const Note& n : CompileCondition(condition).notes) texts.push_back(n.message);
  return texts;
}

TEST(CppReading, NotesWhatCompilesButMeansSomethingElse) {
  using V = std::vector<std::string>;
  // Notes flag conditions that compile but mean something else; each case expects exactly one
  // note, or none.
  EXPECT_EQ(NoteTexts("y>=x^2"),
            V{"^ — исключающее или: y>=x^2 читается как (y>=x)^2 и всегда истинно"});
  EXPECT_EQ(NoteTexts("y<=1/2*x+1"), V{"1/2 в C++ — целочисленное деление, равно 0"});
  EXPECT_EQ(NoteTexts("0<=y<=x*x"), V{"читается как (0<=y)<=x*x: напишите 0<=y && y<=x*x"});
  EXPECT_EQ(NoteTexts("x=1"), V{"= — присваивание; сравнение пишется =="});
  // Only the count is fixed here: the comma case gets one note, whatever its wording.
  EXPECT_EQ(NoteTexts("0,5<x").size(), 1u);
  EXPECT_EQ(NoteTexts("!x > 0"),
            V{"! относится только к «x»: !x > 0 читается как (!x) > 0; напишите !(x > 0)"});
  // With the parentheses written out, the reading of ! is explicit, so no note is given.
  EXPECT_TRUE(NoteTexts("(!x) > 0").empty());
  // 100000*100000 is 10^10; kept to 32 bits it loses 2*2^32 = 8589934592 and leaves 1410065408,
  // the number the table's trap subtracts to leave y < x.
  EXPECT_EQ(NoteTexts("y < 100000*100000"),
            V{"100000*100000 не помещается в int: программа получит 1410065408"});
  // A correct condition gets no notes at all.
  EXPECT_TRUE(NoteTexts("y <= 0.5*x + 1 && x*x + y*y <= 4").empty());
}

TEST(CppReading, SaysWhyInRussian) {
  const CompileResult r = CompileCondition("x^2+y^2<=4");
  ASSERT_TRUE(r.error);
  // Column 2 is the ^ in x^2, counted from 1.
  EXPECT_EQ(r.error->message,
            "в C++ ^ — это исключающее или, для double оно не определено: x*x или pow(x, 2)");
  EXPECT_EQ(r.error->column, 2);
  const CompileResult unknown = CompileCondition("Sqrt(x) > y");
  ASSERT_TRUE(unknown.error);
  // The unknown name is quoted as written. The search for lowercase sqrt can only match the
  // suggested function, since the quoted name begins with a capital S.
  EXPECT_NE(unknown.error->message.find("«Sqrt»"), std::string::npos);
  EXPECT_NE(unknown.error->message.find("sqrt"), std::string::npos);
}

// A condition too long or too deep to read is refused with a message, never a crash.
TEST(CppReading, RefusesWhatIsTooDeepToRead) {
  // 100001 x's joined by +: flat text that must still be refused as too deep.
  std::string sum = "x";
  for (int i = 0; i < 100000; ++i) sum += "+x";
  // 100000 parentheses around one x.
  std::string nested(100000, '(');
  nested += "x";
  nested.append(100000, ')');
  std::string minus;
  // 50000 unary minuses in a row.
  for (int i = 0; i < 50000; ++i) minus += "- ";
  for (const std::string& text : {sum + ">0", nested + ">0", minus + "x>0"}) {
    const CompileResult r = CompileCondition(text);
    ASSERT_TRUE(r.error);
    // All three must end in NestingTooDeep, not in another error.
    EXPECT_EQ(r.error->code, ErrorCode::NestingTooDeep);
  }
  std::string fine = "x";
  // 1001 terms still compile, so the limit lies between 1001 and 100001 terms.
  for (int i = 0; i < 1000; ++i) fine += "+x";
  EXPECT_TRUE(CompileCondition(fine + ">0").condition);
}

TEST(CppReading, NanGoesOnSilentlyAndOnlyIntegerDivisionStops) {
  // sqrt(-1) is NaN, and every comparison with NaN except != is false, so >= gives No and != gives
  // Yes.
  const auto nan = CompileCondition("y>=sqrt(x)").condition;
  EXPECT_EQ(Evaluate(*nan, -1, 5).kind, Answer::Kind::No);
  const auto ne = CompileCondition("sqrt(x) != y").condition;
  EXPECT_EQ(Evaluate(*ne, -1, 5).kind, Answer::Kind::Yes);
  const auto inf = CompileCondition("1.0/x > y").condition;
  // 1.0/0 in double is +infinity, above even 1e308, so the answer is Yes rather than a stop.
  EXPECT_EQ(Evaluate(*inf, 0, 1e308).kind, Answer::Kind::Yes);
  const auto div = CompileCondition("y > 0 && 2/(int)x > 0").condition;
  // (int)0.5 is 0, so 2/0 is an integer division by zero and the answer is Runtime.
  EXPECT_EQ(Evaluate(*div, 0.5, 1).kind, Answer::Kind::Runtime);
  EXPECT_EQ(Evaluate(*div, 0.5, -1).kind, Answer::Kind::No);  // && never reaches it
}

}  // namespace
}  // namespace oblast::cpp
