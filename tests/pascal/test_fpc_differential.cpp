// The Pascal reading held to Free Pascal itself: for every condition of a table of students'
// typical mistakes and of a few hundred generated ones, the same verdict on whether it compiles,
// and for those that do, the same answer (yes, no, or which run-time error) at a set of points
// that includes the exact boundary points where the types of constants show.
//
// Every condition is compiled on its own in the program the exam's students write
// (`var x, y: real;`, `if ... then`); the ones that compile are then run together in one
// program that catches each run-time error and goes on. Compiles are cached in the build folder,
// keyed by the program's text.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "pascal/compiled.h"
#include "pascal/pascal.h"
#include "tests/support/condition_generator.h"
#include "tests/support/fpc_oracle.h"

namespace oblast::pascal {
namespace {

using testing::FpcInstalled;
using testing::FpcProgram;
using testing::FpcVerdict;

// Whether fpc compiles the program (no run needed).
FpcVerdict FpcSays(const std::string& program) {
  return FpcProgram(program, FpcProgram::Build::Verdict).Verdict();
}

// What students type, right and wrong.
const std::vector<std::string> kTypical = {
    "x>0 and y>0",
    "(x>0) and (y>0)",
    "(x>0)and(y>0)",
    "x*x+y*y<=9",
    "(x*x+y*y<=9)",
    "y>=x",
    "(y>=x) and (y<=2-x*x)",
    "(x<0)and(y<=2-x*x)and(y>=x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)",
    "-1<=x<=2",
    "(-1<=x) and (x<=2)",
    "not x>0",
    "not (x>0)",
    "not(x>0) or (y<0)",
    "x=>0",
    "x=<0",
    "x==0",
    "x<>0",
    "x!=0",
    "x^2+y^2<=4",
    "x**2<y",
    "sqr(x)+sqr(y)<=4",
    "tan(x)>y",
    "tg(x)>y",
    "power(x,2)<y",
    "max(x,y)<1",
    "x mod 2=0",
    "x div 2>0",
    "trunc(x) mod 2=0",
    "trunc(x) div 2>y",
    "odd(trunc(x))",
    "odd(x)",
    "odd(round(x)) and (y>0)",
    "x",
    "abs(x)",
    "abs(x)<=1",
    "abs(x)+abs(y)<=1",
    "x>0,5",
    "y<=0,5*x",
    "2x>y",
    "y>2*x",
    "(x>0",
    "(x>0))",
    "((x>0) and (y>0)",
    "x>0)",
    "x > 0;",
    "\xd1\x85>0",
    "x>\xd1\x83",
    "|x|<1",
    "x\xc2\xb2<y",
    "x\xe2\x89\xa5y",
    "x>0 && y>0",
    "x>0 || y>0",
    "x>0 & y>0",
    "(x>0) or (y>0)",
    "(x>0) xor (y>0)",
    "x>0 xor y>0",
    "y<=0.1",
    "y<=x/10",
    "y<=0.1*x",
    "y<=x*0.1",
    "y=0.1",
    "x=0.5",
    "x+y=1",
    "x*x+y*y=1",
    "y>=1.2*x",
    "y<=1/3",
    "y<=1.0/3",
    "x<=pi",
    "y<=sin(x)",
    "y<=cos(x)",
    "y>=exp(x)",
    "y<=ln(x)",
    "(x>0) and (y<=ln(x))",
    "(x>0) or (y<=ln(x))",
    "sqrt(x)<=1",
    "(x>=0) and (sqrt(x)<=1)",
    "(x<0) or (sqrt(x)<=1)",
    "y<=sqrt(x)",
    "y>=sqrt(1-x*x)",
    "x/y>1",
    "(y<>0) and (x/y>1)",
    "x/y>1 and y<>0",
    "y<=1/x",
    "round(x)=round(y)",
    "round(x*2)=1",
    "trunc(x)=trunc(y)",
    "int(x)=x",
    "frac(x)=0",
    "frac(y)<0.5",
    "arctan(x)<y",
    "y > -x",
    "y>-x+1",
    "y>=- x",
    "y>=2*-x",
    "y--x>0",
    "x>=-2 and x<=2",
    "(x>=-2)and(x<=2)and(y>=-2)and(y<=2)",
    "(x>=-2)and(x<=2)or",
    "(x>=-2)and",
    "",
    "   ",
    "x>",
    "and x>0",
    "x>0 and",
    "(x>0) and not (y>0)",
    "x > 2.",
    "x > .5",
    "X>0",
    "(X>0) AND (Y<=1)",
    "x > 1e",
    "x>1e2",
    "x>$10",
    "x<2 { comment }",
    "x<2 (* comment *)",
    "x<2 { open comment",
    "x>'a'",
    "x>0 then",
    "true",
    "false or (x>0)",
    "(x>0)=(y>0)",
    "(x>0)<(y>0)",
    "x>0=true",
    "ord(x>0)=1",
    "x>maxint",
    "sqr(0.1)*x<=y",
    "x*x*x<=y",
    "y>=x*x-2*x+1",
    "(y<=2-x*x) and (y>=x*x-2)",
    "y<=-x*x+4",
    "y<=4-x*x",
    "y>=abs(x)-1",
    "(x*x+y*y<=4) and (x*x+y*y>=1)",
    "(x-1)*(x-1)+(y-1)*(y-1)<=1",
    "sqr(x-1)+sqr(y+1)<=1",
    "(y>=x*x) and (y<=x+2)",
    "(x+y<=1) and (x-y<=1)",
    "x*y>0",
    "x*y<=1",
    "exp(x)>1e10",
    "x*x>1e300",
    "sin(x)*sin(x)+cos(x)*cos(x)=1",
    "x+1e-20>x",
    "y>=0.3*x+0.7",
    "y <= 0.2 * x",
    "(y < 0.5) and (x < 1.5)",
};

std::vector<std::pair<double, double>> Points() {
  std::vector<std::pair<double, double>> p = {
      {0, 0},      {3, 0},       {1, 1},      {-1, 0},      {0, -1},      {0.5, 0.5},  {0.1, 0.1},
      {1, 0.1},    {0.2, 0.3},   {2, 4},      {-2, 4},      {1.5, -0.5},  {0, 3},      {-3, 0},
      {2.5, -2.5}, {0.25, 1.75}, {-0.5, 0.5}, {4, 2},       {-1, -1},     {0.3, 0.7},  {0.7, 0.3},
      {1, 0},      {0, 1},       {2, -1},     {-0.1, 0.1},  {1.2, 1.44},  {3, 3},      {-4.5, 2},
      {0.5, 0.25}, {1, 1.0 / 3}, {0.5, 1.5},  {-1.5, -0.5}, {2, 2},       {1e-300, 0}, {12000, 1},
      {1e200, 1},  {-2.5, 0.1},  {0.1, 0.3},  {1.9, 0.1},   {-0.7, -0.3},
  };
  std::mt19937 rng(7);
  for (int i = 0; i < 12; ++i) {
    const auto coordinate = [&]() { return static_cast<int>(rng() % 1001) / 100.0 - 5; };
    p.emplace_back(coordinate(), coordinate());
  }
  return p;
}

// True where the condition holds two operations that both fault at the point with different
// errors: which one stops the program then depends on the order in which the compiler evaluates
// the operands of an operator, which follows its own estimate of their cost.
bool TwoFaultsRace(const CompiledExpression& c, double x, double y) {
  const Tree& tree = *c.tree;
  const std::array<Value, 2> vars = {Value::Real(x), Value::Real(y)};
  RuntimeError seen = RuntimeError::None;
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    const Node& n = tree.nodes[i];
    const RuntimeError e = EvaluateNode(tree, static_cast<int>(i), vars).error;
    if (e == RuntimeError::None) continue;
    const bool childFaults =
        (n.left >= 0 && EvaluateNode(tree, n.left, vars).error != RuntimeError::None) ||
        (n.right >= 0 && EvaluateNode(tree, n.right, vars).error != RuntimeError::None);
    if (childFaults) continue;
    if (seen != RuntimeError::None && seen != e) return true;
    seen = e;
  }
  return false;
}

std::string AnswerText(const Answer& a) {
  if (a.kind == Answer::Kind::Yes) return "Y";
  if (a.kind == Answer::Kind::No) return "N";
  return std::to_string(static_cast<int>(a.error));
}

// The bits of a double as a signed decimal, for an int64 array that the program reads back.
std::string Bits(double v) {
  return std::to_string(std::bit_cast<std::int64_t>(v));
}

std::string SingleProgram(const std::string& condition) {
  return "program c;\nvar x, y: real;\nbegin\n  x := 0; y := 0;\n  if " + condition +
         " then writeln('Y');\nend.\n";
}

// All compiling conditions at all points; one output line per point, one word per condition.
std::string BatchProgram(const std::vector<std::string>& conditions,
                         const std::vector<std::pair<double, double>>& points) {
  std::string p =
      "program batch;\n{$modeswitch exceptions}\nuses sysutils;\nvar x, y: real;\n"
      "  xb: int64 absolute x;\n  yb: int64 absolute y;\n  i, k: longint;\n  cw0: word;\n  mx0: "
      "dword;\n";
  // The commas appended on their own: GCC 12 at -O3 warns falsely (-Wrestrict) on "," + Bits().
  p += "const px: array[0.." + std::to_string(points.size() - 1) + "] of int64 = (";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i) p += ',';
    p += Bits(points[i].first);
  }
  p += ");\n  py: array[0.." + std::to_string(points.size() - 1) + "] of int64 = (";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i) p += ',';
    p += Bits(points[i].second);
  }
  p += ");\n";
  for (std::size_t c = 0; c < conditions.size(); ++c) {
    p += "procedure c" + std::to_string(c) + ";\nbegin\n  if " + conditions[c] +
         " then write('Y ') else write('N ');\nend;\n";
  }
  // Each condition starts from a clean floating-point unit, as in a program of its own: the
  // sticky exception flags of an earlier fault would change the number of the next one.
  p += "procedure resetfpu;\nbegin\n  asm fninit end;\n  Set8087CW(cw0);\n  SetMXCSR(mx0);\nend;\n";
  p += "procedure check(k: longint);\nbegin\n  resetfpu;\n  try\n    case k of\n";
  for (std::size_t c = 0; c < conditions.size(); ++c) {
    p += "      " + std::to_string(c) + ": c" + std::to_string(c) + ";\n";
  }
  p += "    end;\n  except\n"
       "    on E: EDivByZero do write('200 ');\n"
       "    on E: EZeroDivide do write('208 ');\n"
       "    on E: EInvalidOp do write('207 ');\n"
       "    on E: EOverflow do write('205 ');\n"
       "    on E: Exception do write('?', E.ClassName, ' ');\n"
       "  end;\nend;\n";
  p += "begin\n  cw0 := Get8087CW;\n  mx0 := GetMXCSR;\n  for i := 0 to " +
       std::to_string(points.size() - 1) +
       " do\n  begin\n    xb := px[i]; yb := py[i];\n    for k := 0 to " +
       std::to_string(conditions.size() - 1) + " do check(k);\n    writeln;\n  end;\nend.\n";
  return p;
}

TEST(FpcDifferential, SameVerdictAndAnswersAsFreePascal) {
  OBLAST_REQUIRE_FPC();
  std::vector<std::string> conditions = kTypical;
  testing::ConditionGenerator shallow(testing::PascalConditions(), 20261217);
  for (int i = 0; i < 320; ++i) conditions.push_back(shallow.Condition(2));
  testing::ConditionGenerator deep(testing::PascalConditions(), 777);
  for (int i = 0; i < 400; ++i) conditions.push_back(deep.Condition(3));

  std::vector<FpcVerdict> fpcSays(conditions.size());
  testing::ForEachParallel(conditions.size(), [&](std::size_t i) {
    fpcSays[i] = FpcSays(SingleProgram(conditions[i]));
  });

  std::vector<std::string> compiling;
  std::vector<std::shared_ptr<const CompiledExpression>> ours;
  int verdictMismatches = 0;
  int placesCompared = 0;
  int samePlace = 0;
  std::string otherPlaces;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const CompileResult r = CompileCondition(conditions[i]);
    const bool weCompile = r.expression != nullptr;
    if (weCompile != fpcSays[i].compiled) {
      ++verdictMismatches;
      ADD_FAILURE() << "compile verdict differs for «" << conditions[i] << "»: fpc "
                    << (fpcSays[i].compiled ? "compiles" : "refuses") << ", we "
                    << (weCompile ? "compile" : "refuse: " + r.error->message) << "\n"
                    << fpcSays[i].log;
    }
    // Where both refuse a one-line ASCII text, compare the places (the compiler counts bytes
    // from the start of its line `  if CONDITION then`). Not held to it: our message sometimes
    // points at a better place (the second comparison of -1<=x<=2, not the first).
    if (!weCompile && !fpcSays[i].compiled && conditions[i].find('\n') == std::string::npos) {
      if (fpcSays[i].line == 5) {
        const int fpcColumn = fpcSays[i].column - 5;
        ++placesCompared;
        if (fpcColumn == r.error->column) {
          ++samePlace;
        } else {
          otherPlaces += "  «" + conditions[i] + "»: fpc column " + std::to_string(fpcColumn) +
                         ", ours " + std::to_string(r.error->column) + "\n";
        }
      }
    }
    if (weCompile && fpcSays[i].compiled) {
      compiling.push_back(conditions[i]);
      ours.push_back(r.expression);
    }
  }

  const auto points = Points();
  const FpcProgram batch(BatchProgram(compiling, points));
  ASSERT_TRUE(batch.Verdict().compiled) << batch.Verdict().log;
  const testing::FpcRun run = batch.Run();
  std::istringstream lines(run.out);
  std::string line;
  std::size_t pointIndex = 0;
  int answerMismatches = 0;
  int hintOnly = 0;
  int raced = 0;
  while (std::getline(lines, line) && pointIndex < points.size()) {
    std::istringstream words(line);
    const auto [x, y] = points[pointIndex];
    for (std::size_t c = 0; c < compiling.size(); ++c) {
      std::string fpcAnswer;
      words >> fpcAnswer;
      const std::string ourAnswer = AnswerText(Evaluate(*ours[c], x, y));
      // A program whose x87 unit has raised any flag before (even "inexact", after an Extended
      // operation) reports a later SSE division by zero or overflow as 207: the record means
      // "stops here", its number is a hint.
      const bool sameStop = fpcAnswer == "207" && (ourAnswer == "205" || ourAnswer == "208");
      if (sameStop) ++hintOnly;
      const bool bothStop = fpcAnswer.size() == 3 && ourAnswer.size() == 3;
      const bool race =
          !sameStop && bothStop && fpcAnswer != ourAnswer && TwoFaultsRace(*ours[c], x, y);
      if (race) ++raced;
      if (fpcAnswer != ourAnswer && !sameStop && !race && ++answerMismatches <= 40) {
        ADD_FAILURE() << "«" << compiling[c] << "» at (" << x << ", " << y << "): fpc " << fpcAnswer
                      << ", we " << ourAnswer;
      }
    }
    ++pointIndex;
  }
  EXPECT_EQ(pointIndex, points.size()) << run.out.substr(0, 2000);
  EXPECT_EQ(answerMismatches, 0);
  std::cout << "fpc differential: " << conditions.size() << " conditions (" << compiling.size()
            << " compile), " << points.size() << " points, " << compiling.size() * points.size()
            << " answers compared; " << verdictMismatches << " verdicts and " << answerMismatches
            << " answers differ (" << hintOnly << " stop with 207 where we name 205/208, " << raced
            << " where two operations fault and the compiler ran the other first); fault "
            << "column as fpc's in " << samePlace << " of " << placesCompared << "\n"
            << otherPlaces;
}

}  // namespace
}  // namespace oblast::pascal

namespace oblast::pascal {
namespace {

// An and/or between comparisons without brackets: the message quotes the student's own text
// around the fault, shows how Pascal reads it and the fix; fpc refuses the text at the same
// place and compiles the fix.
TEST(FpcDifferential, UnbracketedLogicQuotesTheStudentsText) {
  const struct {
    const char* text;
    int column;
    const char* quoted;  // «...» читается как ...
    const char* reading;
    const char* fix;
  } cases[] = {
      {"x>0 and y>0", 5, "x>0 and y>0", "x>(0 and y)>0", "(x>0) and (y>0)"},
      {"y>=x*x-2 and y<=x", 10, "y>=x*x-2 and y<=x", "y>=x*x-(2 and y)<=x",
       "(y>=x*x-2) and (y<=x)"},
      {"y<=x+1 and y<=1-x and y>=-1", 8, "y<=x+1 and y<=1-x", "y<=x+(1 and y)<=1-x",
       "(y<=x+1) and (y<=1-x)"},
      {"(x<0) or y <= sqrt(x)", 7, "(x<0) or y <= sqrt(x)", "((x<0) or y) <= sqrt(x)",
       "(x<0) or (y <= sqrt(x))"},
      {"(y>0) and (x>0) or x*x+y*y<1", 17, "(y>0) and (x>0) or x*x+y*y<1",
       "((y>0) and (x>0) or x*x)+y*y<1", "(y>0) and (x>0) or (x*x+y*y<1)"},
      {"x>0 xor\n  y<1", 5, "x>0 xor y<1", "x>(0 xor y)<1", "(x>0) xor (y<1)"},
  };
  const bool fpc = FpcInstalled();
  if (!fpc) std::cerr << "\n*** fpc is not installed: the fixes are NOT compiled ***\n\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CompileResult r = CompileCondition(c.text);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, ErrorCode::UnbracketedLogic);
    EXPECT_EQ(r.error->column, c.column);
    const std::string& m = r.error->message;
    EXPECT_NE(m.find(std::string("«") + c.quoted + "» читается как " + c.reading + ":"),
              std::string::npos)
        << m;
    EXPECT_NE(m.find(std::string("в скобки — ") + c.fix), std::string::npos) << m;
    // A student who writes each fix in place of the quoted text reaches a condition that
    // compiles, here and in fpc.
    std::string text;
    for (char ch : std::string(c.text)) {
      if (ch == '\n') continue;
      if (ch != ' ' || text.empty() || text.back() != ' ') text += ch;
    }
    for (int step = 0; step < 5; ++step) {
      const CompileResult now = CompileCondition(text);
      if (!now.error) break;
      ASSERT_EQ(now.error->code, ErrorCode::UnbracketedLogic) << text;
      const std::string& said = now.error->message;
      const std::size_t open = said.find("«") + std::string("«").size();
      const std::string quote = said.substr(open, said.find("» читается") - open);
      const std::string fix =
          said.substr(said.find("в скобки — ") + std::string("в скобки — ").size());
      ASSERT_NE(text.find(quote), std::string::npos) << quote;
      text.replace(text.find(quote), quote.size(), fix);
    }
    EXPECT_TRUE(CompileCondition(text).expression) << text;
    if (fpc) {
      EXPECT_TRUE(FpcSays(SingleProgram(text)).compiled) << text;
    }
    if (!fpc) continue;
    const FpcVerdict refused = FpcSays(SingleProgram(c.text));
    EXPECT_FALSE(refused.compiled);
    if (std::string(c.text).find('\n') == std::string::npos) {
      ASSERT_EQ(refused.line, 5) << refused.log;
      EXPECT_EQ(refused.column - 5, c.column) << refused.log;
    }
  }
}

}  // namespace
}  // namespace oblast::pascal

namespace oblast::pascal {
namespace {

// `not` before a comparison and a chained comparison: the fix the message names, written in
// place of the student's text, compiles in fpc, which refuses the text itself.
TEST(FpcDifferential, NotAndChainedComparisonFixesCompile) {
  const struct {
    const char* text;
    ErrorCode code;
    const char* fix;    // as the message writes it
    const char* fixed;  // the student's text with the fix in place
  } cases[] = {
      {"(x<1) and not y>=x*x", ErrorCode::NotBindsTightly, "пишите not (y>=x*x)",
       "(x<1) and not (y>=x*x)"},
      {"0 <= y <= x*x", ErrorCode::ChainedComparison, "пишется (0 <= y) and (y <= x*x)",
       "(0 <= y) and (y <= x*x)"},
  };
  const bool fpc = FpcInstalled();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CompileResult r = CompileCondition(c.text);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, c.code);
    EXPECT_NE(r.error->message.find(c.fix), std::string::npos) << r.error->message;
    EXPECT_TRUE(CompileCondition(c.fixed).expression);
    if (!fpc) continue;
    EXPECT_FALSE(FpcSays(SingleProgram(c.text)).compiled);
    EXPECT_TRUE(FpcSays(SingleProgram(c.fixed)).compiled);
  }
}

}  // namespace
}  // namespace oblast::pascal
