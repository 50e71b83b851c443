// --lang python: the records of compile, check, compare and render for a Python condition.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/cli/cli.h"
#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

class CliPythonTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(CliPythonTest, PrintsItsRecords) {
  const CliRun run = RunWith(GetParam().args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliPythonTest,
    ::testing::Values(
        CliCase{"ChainCompiles", {"compile", "--lang", "python", "--cond", "0<=y<=x*x"}, "compiles\n"},
        CliCase{"AmpersandsRefused",
                {"compile", "--lang", "python", "--cond", "x>0 && y>0"},
                "error\t1\t6\tв Python вместо && пишут and\n"},
        CliCase{"PascalKeepsItsNotes",
                {"compile", "--cond", "x>0"},
                "compiles\n"},
        CliCase{"CaretStops",
                {"check", "--lang", "python", "--cond", "y>=x^2", "1", "2"},
                "runtime\tTypeError\tв Python степень пишется x**2; ^ — это исключающее или, и "
                "для дробных чисел программа остановится с ошибкой TypeError\n"},
        CliCase{"UnknownNameNotReached",
                {"check", "--lang", "python", "--cond", "x>5 and Sqrt(x)>1", "1", "0"},
                "не принадлежит\n"},
        CliCase{"UnknownNameReached",
                {"check", "--lang", "python", "--cond", "x>5 and Sqrt(x)>1", "6", "0"},
                "runtime\tNameError\tимя «Sqrt» не определено: в Python большие и малые буквы "
                "различаются, пишут sqrt (NameError)\n"},
        CliCase{"ChainAgainstPascalAnswer",
                {"compare", "--lang", "python", "--range", "3", "--no-funcs", "--target",
                 "(y>=0)and(y<=2-x*x)", "--cond", "0<=y<=2-x*x"},
                "correct\n"},
        CliCase{"StrictChainMissesTheAxis",
                {"compare", "--lang", "python", "--range", "3", "--no-funcs", "--target",
                 "(y>=0)and(y<=2-x*x)", "--cond", "0<y<=2-x*x"},
                "wrong\nmissing\t0\t0\nmissing\t1\t0\nmissing\t-1\t0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliPython, UnknownLanguageIsAUsageFault) {
  const CliRun run = RunWith({"check", "--lang", "basic", "--cond", "x>0", "1", "1"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("неизвестный язык «basic»"), std::string::npos);
}

// Python's picture of a chain is Pascal's picture of the bracketed form, pixel for pixel.
TEST(CliPython, RenderFillsAsPascalDoesForTheSameRegion) {
  const std::string py = ::testing::TempDir() + "/python_fill.ppm";
  const std::string pas = ::testing::TempDir() + "/pascal_fill.ppm";
  ASSERT_EQ(RunWith({"render", "--lang", "python", "--cond", "0<=y<=2-x*x", "--out", py}).out, "done\n");
  ASSERT_EQ(RunWith({"render", "--pascal", "--cond", "(y>=0)and(y<=2-x*x)", "--out", pas}).out, "done\n");
  const auto read = [](const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(py), read(pas));
}

}  // namespace
}  // namespace oblast::cli
