// The engine's commands as a script sees them: exact records, escaping and exit status.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/cli/cli.h"
#include "app/cli/cli_output.h"
#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

// Each case is a command line and the exact standard output it must produce.
class EngineCommand : public ::testing::TestWithParam<CliCase> {};

TEST_P(EngineCommand, PrintsExactRecords) {
  const CliRun run = RunWith(GetParam().args);
  // A case passes only with exit status 0, byte-exact output and nothing written to standard
  // error.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.err, "");
}

// eval prints a value record with two fields, or an error record with a kind and a message; the
// domain message is empty, so that line ends in a TAB. tree numbers node i's children 2i and 2i+1:
// 2-x*x puts "*" at 3 and its x leaves at 6 and 7. Eleven terms need ten "+" nodes in a chain,
// which puts the deepest leaf at index 1024 or beyond, past 1000. An unknown call such as foo(...)
// yields an empty tree and no postfix entries.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineCommand,
    ::testing::Values(
        CliCase{"EvalParabola", {"eval", "2-x*x", "0.5", "0"}, "value\t810000000060\t1.75\n"},
        CliCase{"EvalPi", {"eval", "pi", "0", "0"}, "value\t8221a2da0f49\t3.1415926535883045\n"},
        CliCase{"EvalZero", {"eval", "x", "-0", "0"}, "value\t000000000000\t0\n"},
        CliCase{"EvalNegativeCoordinate", {"eval", "x", "-1", "2"}, "value\t810000000080\t-1\n"},
        CliCase{"EvalSmallCoordinate",
                {"eval", "x", "1E-3", "0"},
                "value\t778d976e1203\t0.00099999999999944578\n"},
        CliCase{"EvalOverflow",
                {"eval", "1e30*1e30", "0", "0"},
                "error\toverflow\tпереполнение при операции с плавающей точкой\n"},
        CliCase{"EvalEmptyLeftChild",
                {"eval", "foo(x)+1", "0", "0"},
                "error\tsyntax\tневерное выражение '+'\n"},
        CliCase{
            "EvalLeafQuoted", {"eval", "2x", "0", "0"}, "error\tsyntax\tневерное выражение '2x'\n"},
        CliCase{"EvalDomainHasEmptyMessage", {"eval", "sqrt(x)", "-1", "0"}, "error\tdomain\t\n"},
        CliCase{
            "EvalZeroDivide", {"eval", "1/x", "0", "0"}, "error\tzero-divide\tделение на ноль\n"},
        CliCase{"EvalInvalidOp",
                {"eval", "x/y", "0", "0"},
                "error\tinvalid-op\tнедопустимая операция с плавающей точкой\n"},
        CliCase{"EvalLeafWithControlsEscaped",
                {"eval", "a\x01\tb\\c\rd\ne", "0", "0"},
                "error\tsyntax\tневерное выражение 'a\\x01\\tb\\\\c\\rd\\ne'\n"},
        CliCase{"TreeParabola", {"tree", "2-x*x"}, "1\t-\n2\t2\n3\t*\n6\tx\n7\tx\nMaxIndex\t7\n"},
        CliCase{"TreeEmpty", {"tree", "foo(x)"}, "MaxIndex\t0\n"},
        CliCase{"TreeOptionLikeArgument", {"tree", "--x"}, "error\tsyntax\tневерное выражение\n"},
        CliCase{"TreeElevenTerms",
                {"tree", "x+x+x+x+x+x+x+x+x+x+x"},
                "error\trange\tиндекс узла вне диапазона 1..1000\n"},
        CliCase{"TreeLeafKeepsInnerTab", {"tree", "a\tb"}, "1\ta\\tb\nMaxIndex\t1\n"},
        CliCase{"PostfixUnknownCall", {"postfix", "(x<foo(1))"}, "entry\tx\nentry\t<\ncount\t2\n"},
        CliCase{"PostfixEmpty", {"postfix", "foo(x)"}, "count\t0\n"},
        CliCase{"PostfixError", {"postfix", "x+"}, "error\tsyntax\tневерное выражение\n"}),
    CaseName);

// tan(pi/2) is finite, since pi is not exactly π. The value after the last TAB must be within 1e8
// of 1.3434e12.
TEST(EngineCommand, TangentNearThePole) {
  const CliRun run = RunWith({"eval", "tan(pi/2)", "0", "0"});
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.out.rfind("value\t", 0), 0u) << run.out;
  const std::string decimal = run.out.substr(run.out.rfind('\t') + 1);
  EXPECT_NEAR(std::stod(decimal), 1.3434e12, 0.0001e12) << run.out;
}

struct UsageCase {
  const char* name;
  Args args;
};

// Lets gtest name a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

class EngineUsageFault : public ::testing::TestWithParam<UsageCase> {};

TEST_P(EngineUsageFault, ExitsWithTwoAndPrintsNothing) {
  ExpectUsageFault(RunWith(GetParam().args));
}

// The last case shows the coordinates are checked before the expression: a bad coordinate is a
// usage fault even when the expression is also malformed.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineUsageFault,
    ::testing::Values(
        UsageCase{"TreeWithoutText", {"tree"}}, UsageCase{"TreeWithTwoTexts", {"tree", "x", "y"}},
        UsageCase{"PostfixWithoutText", {"postfix"}}, UsageCase{"EvalWithoutY", {"eval", "x", "1"}},
        UsageCase{"EvalWithExtraWord", {"eval", "x", "1", "2", "3"}},
        UsageCase{"EvalCommaDecimal", {"eval", "x", "0,5", "0"}},
        UsageCase{"EvalBlankAroundNumber", {"eval", "x", " 1", "0"}},
        UsageCase{"EvalEmptyCoordinate", {"eval", "x", "1", ""}},
        UsageCase{"EvalSignOnly", {"eval", "x", "-", "0"}},
        UsageCase{"EvalCoordinateTooLarge", {"eval", "x", "0", "1e39"}},
        UsageCase{"EvalMalformedCoordinateBeforeBadExpression", {"eval", "x+", "a", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliOutput, EscapeKeepsEveryRecordOnOneLine) {
  // A backslash is doubled; TAB, newline and CR become \t, \n and \r; other bytes below 0x20
  // become \x and two hex digits. 0x7f and UTF-8 bytes pass unchanged.
  EXPECT_EQ(Escape("a\\b\tc\nd\re\x1f\x7f\xd0\xb0"), "a\\\\b\\tc\\nd\\re\\x1f\x7f\xd0\xb0");
  // The length argument keeps the leading NUL, which the literal alone would end the string at.
  EXPECT_EQ(Escape(std::string("\0x", 2)), "\\x00x");
}

// Standard output that takes nothing (a closed pipe, a full disk): the records are lost, so the
// run must not end as a success, nor as a usage fault.
TEST(CliOutput, RecordsThatCannotBeWrittenAreNoSuccess) {
  // With no stream buffer, every write sets badbit on the stream.
  std::ostream out(nullptr);  // every write fails
  std::ostringstream err;
  // Status 1 is neither the success status 0 nor the usage-fault status.
  EXPECT_EQ(RunCli({"tree", "x"}, out, err), 1);
  EXPECT_EQ(err.str(), "oblast-cli: не удаётся писать в стандартный вывод\n");
}

}  // namespace
}  // namespace oblast::cli
