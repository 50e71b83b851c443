// --lang cpp: the records of compile, check, compare and program for C++.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/cli/cli.h"
#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

class CliCppTest : public ::testing::TestWithParam<CliCase> {};

// Each row runs its command line in-process and expects status 0, with standard output matching
// the row's records exactly.
TEST_P(CliCppTest, PrintsItsRecords) {
  const CliRun run = RunWith(GetParam().args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliCppTest,
    ::testing::Values(
        CliCase{"CaretOnDoublesRefused",
                {"compile", "--lang", "cpp", "--cond", "x^2+y^2<=4"},
                "error\t1\t2\tв C++ ^ — это исключающее или, для double оно не определено: x*x "
                "или pow(x, 2)\n"},
        CliCase{"CaretAfterComparisonNoted",
                {"compile", "--lang", "cpp", "--cond", "y>=x^2"},
                "compiles\nnote\t1\t5\t^ — исключающее или: y>=x^2 читается как (y>=x)^2 и "
                "всегда истинно\n"},
        CliCase{"NanAnswersNo",
                {"check", "--lang", "cpp", "--cond", "y>=sqrt(x)", "-1", "5"},
                "не принадлежит\n"},
        CliCase{"IntegerDivisionByZeroStops",
                {"check", "--lang", "cpp", "--cond", "(x>0)/(y>0) > 0", "1", "0"},
                "runtime\tSIGFPE\tпрограмма остановлена сигналом SIGFPE: целочисленное деление "
                "на ноль\n"},
        CliCase{"RightOneIsCorrect",
                {"compare", "--lang", "cpp", "--range", "3", "--no-funcs", "--target",
                 "(y>=0)and(y<=2-x*x)", "--cond", "0<=y && y<=2-x*x"},
                "correct\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// 1/2*x is 0: wrong, and every counterexample lies where 0.5*x is not 0.
TEST(CliCpp, IntegerHalfIsWrongAwayFromTheAxis) {
  const CliRun run = RunWith({"compare", "--lang", "cpp", "--range", "3", "--no-funcs",
                              "--target", "(y<=0.5*x+1)", "--cond", "y<=1/2*x+1"});
  ASSERT_EQ(run.status, 0) << run.err;
  // rfind at position 0 only tests that the output begins with the verdict line wrong.
  ASSERT_EQ(run.out.rfind("wrong\n", 0), 0u) << run.out;
  // Each counterexample record is kind, x, y, with x between tabs, so no x field equal to 0 means
  // no point lies on x = 0, where 0.5*x and 0 agree.
  EXPECT_EQ(run.out.find("\t0\t"), std::string::npos) << run.out;
}

TEST(CliCpp, ProgramFileIsCppByItsName) {
  // The .cpp ending alone makes program and table read the file as C++, with no --lang given.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "oblast_cli_test.cpp";
  std::ofstream(file) << "#include <iostream>\nusing namespace std;\nint main() {\n"
                         "  double x, y;\n  cin >> x >> y;\n  if (y >= x*x)\n"
                         "    if (y <= 2) cout << \"принадлежит\";\n"
                         "    else cout << \"не принадлежит\";\n}\n";
  // At (1, 1.5) both ifs hold, and at (1, 3) the inner else runs.
  EXPECT_EQ(RunWith({"program", file.string(), "1", "1.5"}).out, "output\tпринадлежит\n");
  EXPECT_EQ(RunWith({"program", file.string(), "1", "3"}).out, "output\tне принадлежит\n");
  // At (1, 0) the outer if fails and the else belongs to the inner if, so nothing is printed and
  // the record ends right after its tab.
  EXPECT_EQ(RunWith({"program", file.string(), "1", "0"}).out, "output\t\n");
  // The table over it: the headings quote C++, the dangling else leaves a region silent.
  EXPECT_EQ(RunWith({"table", "--range", "3", "--func", "y=x*x", "--func", "y=2", "--target",
                     "(y>=x*x)and(y<=2)", file.string()})
                .out,
            "columns\tУсловие 1 (y >= x*x)\tУсловие 2 (y <= 2)\tПрограмма выведет\t"
            "Область обрабатывается верно\n"
            "A\t-2.5\t2.5\tнет\t—\t—\tнет\n"
            "B\t-1\t2.5\tда\tнет\tне принадлежит\tда\n"
            "C\t2.5\t2.5\tнет\t—\t—\tнет\n"
            "D\t0\t1\tда\tда\tпринадлежит\tда\n"
            "E\t-1\t-1\tнет\t—\t—\tнет\n");
  std::filesystem::remove(file);
}

TEST(CliCpp, TableOfAProgramThatDoesNotCompile) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "oblast_cli_bad.cc";
  std::ofstream(file) << "int main() {\n  double y;\n  if (x > 0) y = 1;\n}\n";
  const CliRun run = RunWith({"table", "--no-funcs", file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, 9), "error\t3\t7");
  std::filesystem::remove(file);
}

TEST(CliCpp, WholeProgramJudgedAsGppCompilesIt) {
  // A .cxx ending is taken as C++ too.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "oblast_cli_half.cxx";
  std::ofstream(file) << "#include <iostream>\nusing namespace std;\nint main() {\n"
                         "  double x, y;\n  cin >> x >> y;\n  if (y <= 1/2*x + 1)\n"
                         "    cout << \"принадлежит\";\n  else\n    cout << \"не принадлежит\";\n}\n";
  // 1/2 is 0: the program draws y <= 1, wrong wherever 0.5*x is not 0.
  const CliRun run = RunWith({"compare", "--range", "3", "--no-funcs", "--target", "y<=0.5*x+1",
                              "--program", file.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // After the verdict, each point is tagged extra where the program says yes and the target no, or
  // missing the other way round. At (-2.5, 0.5), 0.5 <= 1 holds but 0.5 <= -0.25 does not, so the
  // point is extra.
  EXPECT_EQ(run.out,
            "wrong\nextra\t-2.5\t0.5\nmissing\t2.5\t1.5\nmissing\t1.2\t1.2\nextra\t-1.3\t0.7\n"
            "missing\t2.9\t2.2\n");
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace oblast::cli
