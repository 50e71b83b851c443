// --lang python: the records of compile, check, compare and render for a Python condition.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/cli/cli.h"
#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

class CliPythonTest : public ::testing::TestWithParam<CliCase> {};

// Status and output are compared exactly; standard error is not checked here.
TEST_P(CliPythonTest, PrintsItsRecords) {
  const CliRun run = RunWith(GetParam().args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
}

// Without --lang the condition is read as Pascal. The && refusal points at column 6, the second
// ampersand (x=1, >=2, 0=3, space=4, &=5). Python's and stops at a false left side, so Sqrt is
// reached only when x>5: (1,0) gets a plain answer, while (6,0) gets a NameError record. The
// compare cases test the chain against the bracketed Pascal target over range 3. The strict 0<y
// drops the axis points (0,0), (1,0) and (-1,0), which are listed as missing records.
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

// Each line of the answers file is a name, a tab and a condition. The output gives one line per
// student, then a total of 3 answers with 1 correct. Петров's strict y > x leaves out (0,0), the
// corner of y=x and y=-x. Сидоров's && is refused at column 9, again the second ampersand.
TEST(CliPython, GradesAClassWritingPython) {
  const std::string answers = ::testing::TempDir() + "/python_class.txt";
  std::ofstream(answers) << "Иванов\ty >= x and y >= -x\nПетров\ty > x and y >= -x\n"
                            "Сидоров\ty >= x && y >= -x\n";
  const CliRun run = RunWith({"grade", "--lang", "python", "lines-corner", answers});
  EXPECT_EQ(run.out,
            "Иванов\tcorrect\nПетров\twrong\tmissing\t0\t0\n"
            "Сидоров\terror\t1\t9\tв Python вместо && пишут and\ntotal\t3\t1\n");
}

// An unknown language is refused before anything is printed: status 2, empty standard output, and
// a message that names the language.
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
  // Reads the whole file as raw bytes, so the two pictures must match byte for byte.
  const auto read = [](const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(py), read(pas));
}

// A .py program file is a Python script: its table quotes Python's conditions, and a refused
// script gives CPython's line.
TEST(CliPython, TableOfAScript) {
  const std::string script = ::testing::TempDir() + "/strip.py";
  // The script's outer if has no else, so a point above y=1 prints nothing.
  std::ofstream(script) << "x, y = map(float, input().split())\nif y <= 1:\n    if y >= -2:\n"
                           "        print('принадлежит')\n    else:\n"
                           "        print('не принадлежит')\n";
  // No --lang is given, so the .py name makes the script Python. Row A (-3,3) fails the first
  // condition, so the second is not reached (—). The program prints nothing there, and the row is
  // judged wrong; B and C reach both conditions.
  EXPECT_EQ(RunWith({"table", "--func", "y=1", "--func", "y=-2", "--target", "(y<=1)and(y>=-2)",
                     script})
                .out,
            "columns\tУсловие 1 (y <= 1)\tУсловие 2 (y >= -2)\tПрограмма выведет\t"
            "Область обрабатывается верно\n"
            "A\t-3\t3\tнет\t—\t—\tнет\n"
            "B\t-4\t0\tда\tда\tпринадлежит\tда\n"
            "C\t-4\t-4\tда\tнет\tне принадлежит\tда\n");
  const std::string refused = ::testing::TempDir() + "/refused.txt";
  std::ofstream(refused) << "x = float(input())\ny = float(input())\nif x > 0\n    print(1)\n";
  EXPECT_EQ(RunWith({"table", "--lang", "python", refused}).out,
            "error\t3\t9\tпосле условия if ставят двоеточие\n");
}

TEST(CliPython, WholeScriptJudgedInItsLanguage) {
  const std::string right = ::testing::TempDir() + "/right.py";
  std::ofstream(right) << "x, y = map(float, input().split())\nif 0 <= y <= 2 - x*x:\n"
                          "    print('принадлежит')\nelse:\n    print('не принадлежит')\n";
  // x^2 sits inside if y >= 0, so only points with y >= 0 ever reach it.
  const std::string caret = ::testing::TempDir() + "/caret.py";
  std::ofstream(caret) << "x = float(input())\ny = float(input())\nif y >= 0:\n"
                          "    if y <= 2 - x^2:\n        print('принадлежит')\n"
                          "    else:\n        print('не принадлежит')\nelse:\n"
                          "    print('не принадлежит')\n";
  const Args compare = {"compare", "--range", "3", "--no-funcs", "--target", "(y>=0)and(y<=2-x*x)",
                        "--program"};
  Args args = compare;
  args.push_back(right);
  EXPECT_EQ(RunWith(args).out, "correct\n");
  args = compare;
  args.push_back(caret);
  const CliRun run = RunWith(args);
  EXPECT_EQ(run.status, 0) << run.err;
  // Below the axis the script never reaches ^; above it CPython stops with TypeError.
  EXPECT_TRUE(run.out.starts_with("wrong\nruntime\t0\t1\tTypeError\tв Python степень пишется "))
      << run.out;
  // Each runtime record reads runtime, x, y, then the error. The loop checks that no stop has a
  // negative y.
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("runtime\t")) continue;
    // The second tab after the first ends the x field, and one past it is the first character of
    // y.
    const std::size_t y = line.find('\t', line.find('\t') + 1) + 1;
    EXPECT_NE(line[y], '-') << line;
  }
  // The name decides the language; --lang overrides it.
  EXPECT_TRUE(RunWith({"task", "check", "lines-corner", "--program", caret}).out.starts_with("wrong\n"));
  EXPECT_TRUE(RunWith({"task", "check", "lines-corner", "--lang", "pascal", "--program", caret})
                  .out.starts_with("error\t1\t"));
}

}  // namespace
}  // namespace oblast::cli
