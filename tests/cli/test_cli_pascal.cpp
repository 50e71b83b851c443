// pascal, check --pascal and render --pascal: the records scripts parse.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

// Each case carries a name, an argument list and the exact standard output expected; CaseName is
// passed as the generator of the test's name suffix.
class CliPascalTest : public ::testing::TestWithParam<CliCase> {};

// A case passes only with exit status 0, output equal to its records byte for byte, and nothing on
// standard error. The status check streams standard error, so a failing run shows its message.
TEST_P(CliPascalTest, PrintsItsRecords) {
  const CliRun run = RunWith(GetParam().args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.err, "");
}

// Records are tab separated: error with line, column and message; compiles, then any note lines;
// runtime with code and message; or the plain verdict. Columns count from 1. In «x>0 and y>0», x
// is 1, > is 2, 0 is 3 and the space is 4, so 5 is where and begins; in the second case and begins
// at 10. The circle cases differ only in --pascal: (3,0) lies on x*x+y*y=9, which Pascal counts as
// inside and the picture does not. ShortCircuit gives no runtime record because x<0 is already
// true at x=-1.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliPascalTest,
    ::testing::Values(
        CliCase{"PrecedenceTrap",
                {"pascal", "--cond", "x>0 and y>0"},
                "error\t1\t5\tand связывает сильнее сравнения, поэтому «x>0 and y>0» читается "
                "как x>(0 and y)>0: возьмите каждое сравнение в скобки — (x>0) and (y>0)\n"},
        CliCase{"PrecedenceTrapInTheStudentsWords",
                {"pascal", "--cond", "y>=x*x-2 and y<=x"},
                "error\t1\t10\tand связывает сильнее сравнения, поэтому «y>=x*x-2 and y<=x» "
                "читается как y>=x*x-(2 and y)<=x: возьмите каждое сравнение в скобки — "
                "(y>=x*x-2) and (y<=x)\n"},
        CliCase{"CompilesWithoutNotes", {"pascal", "--cond", "(x>0) and (y>0)"}, "compiles\n"},
        CliCase{"NoteOnBoundary",
                {"pascal", "--cond", "y>=x"},
                "compiles\nnote\t1\t2\t«>=» картинка рисует как «>»: точки на границе она не "
                "закрашивает, а программа на Паскале для них отвечает «принадлежит»\n"},
        CliCase{"ColumnInCharactersOnSecondLine",
                {"pascal", "--cond", "(x>0) and\n(\xd1\x83>0)"},
                "error\t2\t2\tбуква «у» набрана по-русски: переключите раскладку и наберите "
                "латинскую y\n"},
        CliCase{"CondValueIsNeverAnOption",
                {"pascal", "--cond", "--pascal"},
                "error\t1\t3\tнеизвестное имя «pascal»: переменные программы — x, y\n"},
        CliCase{"BoundaryBelongs",
                {"check", "--pascal", "--cond", "x*x+y*y<=9", "3", "0"},
                "принадлежит\n"},
        CliCase{"PictureSaysOtherwise",
                {"check", "--cond", "x*x+y*y<=9", "3", "0"},
                "не принадлежит\n"},
        CliCase{"FlagAnywhere", {"check", "--cond", "y>=x", "1", "1", "--pascal"}, "принадлежит\n"},
        CliCase{"ExtendedConstant",
                {"check", "--pascal", "--cond", "y<=0.1", "1", "0.1"},
                "не принадлежит\n"},
        CliCase{"RuntimeError",
                {"check", "--pascal", "--cond", "sqrt(x)<=1", "-1", "0"},
                "runtime\t207\tошибка 207: недопустимая операция (корень или логарифм "
                "отрицательного числа, 0/0)\n"},
        CliCase{"DivisionByZero",
                {"check", "--pascal", "--cond", "x/y>0", "1", "0"},
                "runtime\t208\tошибка 208: деление на ноль\n"},
        CliCase{"ShortCircuit",
                {"check", "--pascal", "--cond", "(x<0) or (sqrt(x)<=1)", "-1", "0"},
                "принадлежит\n"},
        CliCase{"DoesNotCompile",
                {"check", "--pascal", "--cond", "x=>0", "1", "1"},
                "error\t1\t2\tзнак «=>» пишется наоборот: >=\n"},
        CliCase{"DefaultCondition", {"check", "--pascal", "-0.5", "0.5"}, "принадлежит\n"},
        CliCase{"EmptyCondition",
                {"check", "--pascal", "--cond", "", "0", "0"},
                "error\t1\t1\tусловие пустое: напишите, например, x>0\n"}),
    CaseName);

// The parameter is the argument list alone, since every case here is expected to be a usage fault
// with no records to compare.
class CliPascalUsageTest : public ::testing::TestWithParam<Args> {};

TEST_P(CliPascalUsageTest, IsAUsageFault) {
  ExpectUsageFault(RunWith(GetParam()));
}

// Refused inputs: an unknown option, --cond with no value, a condition without --cond, one
// coordinate, a non-numeric coordinate, 1e999, a coordinate with a leading space, and render
// --pascal without --out.
INSTANTIATE_TEST_SUITE_P(Faults, CliPascalUsageTest,
                         ::testing::Values(Args{"pascal", "--bogus"}, Args{"pascal", "--cond"},
                                           Args{"pascal", "x>0"}, Args{"check", "--pascal", "1"},
                                           Args{"check", "--pascal", "x", "1"},
                                           Args{"check", "--pascal", "1e999", "0"},
                                           Args{"check", "--pascal", " 1", "0"},
                                           Args{"render", "--pascal", "--cond", "x>0"}));

TEST(CliPascalRender, FillsAsTheProgramAnswersBoundaryAndStopsIncluded) {
  const std::string file = ::testing::TempDir() + "pascal.ppm";
  // Range 2 at 400 pixels: 100 pixels a unit, origin at 200.
  const CliRun run = RunWith({"render", "--pascal", "--size", "400", "--range", "2", "--no-funcs",
                              "--cond", "(x+y<=1) and (sqrt(x+1)>=0)", "--out", file});
  EXPECT_EQ(run.out, "done\n");
  int size = 0;
  const auto pixels = ReadPpm(file, size);
  ASSERT_EQ(size, 400);
  // Pixels are stored row by row, so (column, row) sits at row * size + column.
  auto at = [&](int column, int row) {
    return pixels[static_cast<std::size_t>(row * size + column)];
  };
  // Column c and row r map to x=(c-200)/100 and y=(200-r)/100. (250,150) gives (0.5,0.5), where
  // x+y is exactly 1. Column 251 gives x+y=1.01. Column 50 gives x=-1.5, so sqrt(x+1) is
  // sqrt(-0.5) and the program stops, painted red.
  EXPECT_EQ(at(250, 150), 0x00808080u);  // (0.5, 0.5): on the line x+y=1, it belongs
  EXPECT_EQ(at(251, 150), 0x00FFFFFFu);  // just beyond
  EXPECT_EQ(at(50, 150), 0x00E04040u);   // x = -1.5: sqrt of a negative number stops it
  EXPECT_EQ(at(200, 150), 0x00000000u);  // the axis is kept

  // The picture of this program leaves the boundary white.
  const CliRun plain = RunWith({"render", "--size", "400", "--range", "2", "--no-funcs", "--cond",
                                "(x+y<=1) and (sqrt(x+1)>=0)", "--out", file});
  EXPECT_EQ(plain.out, "done\n");
  // The same pixel (250,150), read straight from its row-major index 150*400+250.
  EXPECT_EQ(ReadPpm(file, size)[150 * 400 + 250], 0x00FFFFFFu);
}

TEST(CliPascalRender, ConditionThatDoesNotCompileLeavesNoFill) {
  const std::string file = ::testing::TempDir() + "pascal_error.ppm";
  // «x>0 and y>0» does not compile in Pascal; the error is at column 5, where and begins.
  const CliRun run = RunWith({"render", "--pascal", "--size", "100", "--no-funcs", "--cond",
                              "x>0 and y>0", "--out", file});
  // The first nine characters are the error record's kind, line and column. The last five show
  // that done still follows, so the picture is written after the error.
  EXPECT_EQ(run.out.substr(0, 9), "error\t1\t5");
  EXPECT_EQ(run.out.substr(run.out.size() - 5), "done\n");
  int size = 0;
  // Neither the fill's grey nor the red of a stop may appear anywhere in the picture.
  for (std::uint32_t p : ReadPpm(file, size)) {
    EXPECT_NE(p, 0x00808080u);
    EXPECT_NE(p, 0x00E04040u);
  }
}

}  // namespace
}  // namespace oblast::cli
