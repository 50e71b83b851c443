// oblast-cli explain: the condition part by part at one point, in both readings.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/cli/cli.h"
#include "pascal/pascal.h"
#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

class CliExplainTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(CliExplainTest, PrintsItsRecords) {
  Args args = {"explain"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const CliRun run = RunWith(args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Records, CliExplainTest,
    ::testing::Values(
        // The program reads <= as < and evaluates every part; the tree's parts in the order
        // they finish, each with its depth, its two sides and its truth.
        CliCase{"OwnReadingOfTheWorkedExample",
                {"-1", "0.5"},
                "reading\town\n"
                "step\t1\t3\t<\tx < 0\t-1\t0\ttrue\n"
                "step\t2\t3\t<\ty < 2-x*x\t0.5\t1\ttrue\n"
                "step\t3\t2\tand\t(x < 0) and (y < 2-x*x)\ttrue\ttrue\ttrue\n"
                "step\t4\t2\t>\ty > x\t0.5\t-1\ttrue\n"
                "step\t5\t1\tand\t(x < 0) and (y < 2-x*x) and (y > x)\ttrue\ttrue\ttrue\n"
                "step\t6\t4\t>\tx > 0\t-1\t0\tfalse\n"
                "step\t7\t4\t>\ty > 0\t0.5\t0\ttrue\n"
                "step\t8\t3\tand\t(x > 0) and (y > 0)\tfalse\ttrue\tfalse\n"
                "step\t9\t3\t<\ty < 2-x*x\t0.5\t1\ttrue\n"
                "step\t10\t2\tand\t(x > 0) and (y > 0) and (y < 2-x*x)\tfalse\ttrue\tfalse\n"
                "step\t11\t2\t<\tx < 0.5-y\t-1\t0\ttrue\n"
                "step\t12\t1\tand\t(x > 0) and (y > 0) and (y < 2-x*x) and (x < 0.5-y)"
                "\tfalse\ttrue\tfalse\n"
                "step\t13\t0\tor\t(x < 0) and (y < 2-x*x) and (y > x) or (x > 0) and (y > 0)"
                " and (y < 2-x*x) and (x < 0.5-y)\ttrue\tfalse\ttrue\n"
                "answer\tпринадлежит\n"},
        // Short-circuit: Pascal skips what the program computes; where the program fails on
        // it, that is the first difference, and the answers differ too.
        CliCase{"PascalSkipsWhatTheProgramFailsOn",
                {"--pascal", "--cond", "(x<0)or(sqrt(x)>1)", "-1", "0"},
                "reading\town\n"
                "step\t1\t1\t<\tx < 0\t-1\t0\ttrue\n"
                "step\t2\t1\t>\tsqrt(x) > 1\t\t1\terror\n"
                "step\t3\t0\tor\t(x < 0) or (sqrt(x) > 1)\ttrue\t\terror\n"
                "answer\tне принадлежит\n"
                "reading\tpascal\n"
                "compiles\n"
                "step\t1\t1\t<\t(x<0)\t-1\t0\ttrue\n"
                "step\t2\t1\t>\t(sqrt(x)>1)\t\t\tskipped\n"
                "step\t3\t0\tor\t(x<0)or(sqrt(x)>1)\ttrue\t\ttrue\n"
                "answer\tпринадлежит\n"
                "differ\t2\t2\n"},
        // On the boundary x = 0 the program's x>0 and Pascal's x>=0 part.
        CliCase{"BoundaryDiffers",
                {"--cond", "(x>=0)and(y>=0)", "--pascal", "0", "1"},
                "reading\town\n"
                "step\t1\t1\t>\tx > 0\t0\t0\tfalse\n"
                "step\t2\t1\t>\ty > 0\t1\t0\ttrue\n"
                "step\t3\t0\tand\t(x > 0) and (y > 0)\tfalse\ttrue\tfalse\n"
                "answer\tне принадлежит\n"
                "reading\tpascal\n"
                "compiles\n"
                "step\t1\t1\t>=\t(x>=0)\t0\t0\ttrue\n"
                "step\t2\t1\t>=\t(y>=0)\t1\t0\ttrue\n"
                "step\t3\t0\tand\t(x>=0)and(y>=0)\ttrue\ttrue\ttrue\n"
                "answer\tпринадлежит\n"
                "differ\t1\t1\n"},
        CliCase{"NotAndAgreement",
                {"--pascal", "--cond", "not (x<0)", "1", "1"},
                "reading\town\n"
                "step\t1\t1\t<\tx < 0\t1\t0\tfalse\n"
                "step\t2\t0\tnot\tnot (x < 0)\t\tfalse\ttrue\n"
                "answer\tпринадлежит\n"
                "reading\tpascal\n"
                "compiles\n"
                "step\t1\t1\t<\t(x<0)\t1\t0\tfalse\n"
                "step\t2\t0\tnot\tnot (x<0)\t\tfalse\ttrue\n"
                "answer\tпринадлежит\n"
                "same\n"},
        // A TAB in a part's text is escaped, so that a record stays one line.
        CliCase{"TextEscaped",
                {"--pascal", "--cond", "(x<1)\tor(y>0)", "2", "1"},
                "reading\town\n"
                "step\t1\t1\t<\tx < 1\t2\t1\tfalse\n"
                "step\t2\t1\t>\ty > 0\t1\t0\ttrue\n"
                "step\t3\t0\tor\t(x < 1) or (y > 0)\tfalse\ttrue\ttrue\n"
                "answer\tпринадлежит\n"
                "reading\tpascal\n"
                "compiles\n"
                "step\t1\t1\t<\t(x<1)\t2\t1\tfalse\n"
                "step\t2\t1\t>\t(y>0)\t1\t0\ttrue\n"
                "step\t3\t0\tor\t(x<1)\\tor(y>0)\tfalse\ttrue\ttrue\n"
                "answer\tпринадлежит\n"
                "same\n"},
        // Python chains the comparisons and stops at a name it does not know, once reached.
        CliCase{"PythonChainAndNameError",
                {"--lang", "python", "--cond", "0<=y<=x*x or Sqrt(x)>1", "1", "2"},
                "reading\town\n"
                "step\t1\t2\t<\t0 < y\t0\t2\ttrue\n"
                "step\t2\t2\tor\tx*x or sqrt(x)\ttrue\ttrue\ttrue\n"
                "step\t3\t1\t<\t0 < y < x*x or sqrt(x)\t1\t1\tfalse\n"
                "step\t4\t0\t>\t0 < y < x*x or sqrt(x) > 1\t0\t1\tfalse\n"
                "answer\tне принадлежит\n"
                "reading\tpython\n"
                "compiles\n"
                "step\t1\t1\t<=\t0<=y\t0\t2\ttrue\n"
                "step\t2\t1\t<=\ty<=x*x\t2\t1\tfalse\n"
                "step\t3\t1\t>\tSqrt(x)>1\t\t\terror\n"
                "step\t4\t0\tor\t0<=y<=x*x or Sqrt(x)>1\tfalse\t\terror\n"
                "runtime\tNameError\tимя «Sqrt» не определено: в Python большие и малые буквы "
                "различаются, пишут sqrt (NameError)\n"
                "differ\t2\t2\n"},
        // C++ goes on past NaN; only an integer division by zero stops the program.
        CliCase{"CppNaNAndSigfpe",
                {"--lang", "cpp", "--cond", "(y>=sqrt(x)) || (y > 2/(int)x)", "-1", "0"},
                "reading\town\n"
                "error\tsyntax\tневерное выражение\n"
                "reading\tcpp\n"
                "compiles\n"
                "step\t1\t1\t>=\t(y>=sqrt(x))\t0\t-nan\tfalse\n"
                "step\t2\t1\t>\t(y > 2/(int)x)\t0\t-2\ttrue\n"
                "step\t3\t0\t||\t(y>=sqrt(x)) || (y > 2/(int)x)\tfalse\ttrue\ttrue\n"
                "answer\tпринадлежит\n"
                "differ\t0\t0\n"}),
    CaseName);

// --lang pascal is --pascal.
TEST(CliExplain, LangPascalIsPascal) {
  const Args point = {"--cond", "(x>=0)and(y>=0)", "0", "1"};
  Args lang = {"explain", "--lang", "pascal"}, pascal = {"explain", "--pascal"};
  lang.insert(lang.end(), point.begin(), point.end());
  pascal.insert(pascal.end(), point.begin(), point.end());
  EXPECT_EQ(RunWith(lang).out, RunWith(pascal).out);
}

// A condition neither reading can take: both error records, and no difference to show.
TEST(CliExplain, BothReadingsFault) {
  const CliRun run = RunWith({"explain", "--pascal", "--cond", "x<", "1", "1"});
  EXPECT_EQ(run.status, 0);
  const auto compiled = pascal::CompileCondition("x<");
  ASSERT_TRUE(compiled.error.has_value());
  EXPECT_EQ(run.out,
            "reading\town\nerror\tsyntax\tневерное выражение\nreading\tpascal\nerror\t1\t" +
                std::to_string(compiled.error->column) + "\t" + compiled.error->message +
                "\nsame\n");
}

// Pascal's program stops where the program's fill leaves the pixel white: the answers differ.
TEST(CliExplain, PascalStops) {
  const CliRun run = RunWith({"explain", "--pascal", "--cond", "sqrt(x)>1", "-1", "0"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "reading\town\n"
            "step\t1\t0\t>\tsqrt(x) > 1\t\t1\terror\n"
            "answer\tне принадлежит\n"
            "reading\tpascal\n"
            "compiles\n"
            "step\t1\t0\t>\tsqrt(x)>1\t\t\terror\n"
            "runtime\t207\t" +
                pascal::RuntimeMessage(pascal::RuntimeError::InvalidOp) +
                "\n"
                "differ\t0\t0\n");
}

// A long part keeps its start and end, whole characters, so a record stays readable.
TEST(CliExplain, LongPartsShortened) {
  const std::string number = "1." + std::string(600, '0') + "1";
  const CliRun run =
      RunWith({"explain", "--pascal", "--cond", "(x<" + number + ")or(y>0)", "0", "0"});
  EXPECT_EQ(run.status, 0);
  std::istringstream lines(run.out);
  int steps = 0;
  int shortened = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("step\t", 0) != 0) continue;
    ++steps;
    std::vector<std::string> fields;
    std::istringstream record(line);
    for (std::string field; std::getline(record, field, '\t');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 8u) << line;
    const std::string& text = fields[4];
    EXPECT_LE(text.size(), 400u) << line;
    if (text.find("…") == std::string::npos) continue;
    ++shortened;
    EXPECT_TRUE(text.starts_with("x < 1.000") || text.starts_with("(x < 1.000") ||
                text.starts_with("(x<1.000"))
        << text;
    EXPECT_TRUE(text.ends_with("001") || text.ends_with("001)") || text.ends_with("0)") ||
                text.ends_with("y > 0"))
        << text;
  }
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(shortened, 4);  // the comparison and the or, in each reading
}

TEST(CliExplain, UsageFaults) {
  for (const Args& args :
       {Args{"explain"}, Args{"explain", "1"}, Args{"explain", "1", "2", "3"},
        Args{"explain", "--cond"}, Args{"explain", "x", "1"}, Args{"explain", "1e99", "0"}}) {
    ExpectUsageFault(RunWith(args));
  }
}

}  // namespace
}  // namespace oblast::cli
