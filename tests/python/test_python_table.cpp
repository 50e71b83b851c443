// The exam's table over a Python script: the one table code, fed by the script. A bank program
// and its Python translation give the same rows; the headings quote Python; each row's output is
// what CPython prints at the row's point.

#include <gtest/gtest.h>

#include "drill/task.h"
#include "exam/bank_programs.h"
#include "exam/translation.h"
#include "exam/regions.h"
#include "exam/table.h"
#include "pascal/pascal.h"
#include "python/program.h"
#include "python_oracle.h"
#include "tests/support/translation_cases.h"

namespace oblast::exam {
namespace {

// The bank's lines-strip program (its else binds to the inner if) as Python writes what it does.
const char* const kStrip =
    "x, y = map(float, input().split())\nif y <= 1:\n    if y >= -2:\n"
    "        print('принадлежит')\n    else:\n        print('не принадлежит')\n";

// A script that stops left of the axis (math domain error) and prints nothing in one region.
const char* const kStops =
    "from math import *\nx = float(input())\ny = float(input())\nif y <= sqrt(x):\n"
    "    if y >= -2:\n        print('принадлежит')\nelif y > 3:\n    print('не принадлежит')\n";

Table PythonTable(const char* text, const RegionMap& map, const pascal::CompiledExpression* target) {
  const ScriptTable script = PythonTableProgram(text);
  EXPECT_TRUE(script.program) << (script.error ? script.error->message : "");
  return MakeTable(*script.program, map, target);
}

TEST(PythonTable, BankProgramGivesThePascalTableWithPythonHeadings) {
  const BankProgram* bank = FindBankProgram("lines-strip");
  ASSERT_NE(bank, nullptr);
  const ProgramResult pascalProgram = CompileProgram(bank->program);
  ASSERT_TRUE(pascalProgram.program);
  const pascal::CompileResult target = pascal::CompileCondition("(y<=1)and(y>=-2)");
  const RegionMap map({"y=1", "y=-2"}, 5);
  const Table pascalTable = MakeTable(*pascalProgram.program, map, target.expression.get());
  const Table pythonTable = PythonTable(kStrip, map, target.expression.get());

  EXPECT_EQ(pythonTable.columns,
            (std::vector<std::string>{"Условие 1 (y <= 1)", "Условие 2 (y >= -2)",
                                      "Программа выведет", "Область обрабатывается верно"}));
  ASSERT_EQ(pythonTable.rows.size(), pascalTable.rows.size());
  ASSERT_EQ(pythonTable.rows.size(), 3u);
  for (std::size_t r = 0; r < pythonTable.rows.size(); ++r) {
    const TableRow& py = pythonTable.rows[r];
    const TableRow& pas = pascalTable.rows[r];
    SCOPED_TRACE(py.letter);
    EXPECT_EQ(py.letter, pas.letter);
    EXPECT_EQ(py.cells, pas.cells);
    EXPECT_EQ(py.output, pas.output);
    EXPECT_EQ(py.correct, pas.correct);
  }
  // Above y = 1 nothing is printed, and that region is the one handled wrongly.
  EXPECT_EQ(pythonTable.rows[0].cells, (std::vector<std::string>{"нет", "—"}));
  EXPECT_EQ(pythonTable.rows[0].output, "—");
  EXPECT_EQ(pythonTable.rows[0].correct, false);
}

// Every bank program translated to Python gives the Pascal program's table, row for row; only
// the conditions' headings are Python's.
TEST(PythonTable, EveryBankProgramGivesThePascalTable) {
  std::size_t tables = 0;
  for (const BankProgram& bank : BankPrograms()) {
    const drill::Task* task = drill::FindBankTask(bank.task);
    const ProgramResult pascalProgram = CompileProgram(bank.program);
    if (!task || !pascalProgram.program) continue;
    const std::optional<std::string> script = PythonScriptOf(*pascalProgram.program);
    ASSERT_TRUE(script) << bank.task;
    SCOPED_TRACE(bank.task + "\n" + *script);
    const pascal::CompileResult target = pascal::CompileCondition(task->answer);
    ASSERT_TRUE(target.expression);
    const RegionMap map(task->funcs, task->range);
    const Table pascalTable = MakeTable(*pascalProgram.program, map, target.expression.get());
    const Table pythonTable = PythonTable(script->c_str(), map, target.expression.get());
    const std::size_t nc = pascalProgram.program->Conditions().size();
    ASSERT_EQ(pythonTable.columns.size(), pascalTable.columns.size());
    for (std::size_t c = 0; c < pythonTable.columns.size(); ++c) {
      const std::string heading = c < nc ? "Условие " + std::to_string(c + 1) + " (" +
                                               *PythonConditionOf(*pascalProgram.program, c) + ")"
                                         : pascalTable.columns[c];
      EXPECT_EQ(pythonTable.columns[c], heading);
    }
    ASSERT_EQ(pythonTable.rows.size(), pascalTable.rows.size());
    for (std::size_t r = 0; r < pythonTable.rows.size(); ++r) {
      const TableRow& py = pythonTable.rows[r];
      const TableRow& pas = pascalTable.rows[r];
      EXPECT_EQ(py.letter, pas.letter);
      EXPECT_EQ(py.cells, pas.cells) << py.letter;
      EXPECT_EQ(py.output, pas.output) << py.letter;
      EXPECT_EQ(py.correct, pas.correct) << py.letter;
    }
    ++tables;
  }
  EXPECT_GT(tables, 0u);
}

TEST(PythonTable, OutputsAreWhatCPythonPrintsAtTheRowsPoints) {
  if (testing::PythonInterpreter().empty()) GTEST_SKIP() << "python3 is not installed";
  const RegionMap map({"y=sqrt(x)", "y=-2", "y=3", "x=0"}, 5);
  const pascal::CompileResult target = pascal::CompileCondition("(y<=sqrt(x))and(y>=-2)");
  std::size_t stops = 0;
  for (const char* script : {kStrip, kStops}) {
    SCOPED_TRACE(script);
    const Table table = PythonTable(script, map, target.expression.get());
    std::vector<std::pair<double, double>> points;
    for (const TableRow& row : table.rows) points.emplace_back(row.x, row.y);
    const auto verdicts = testing::AskPythonScripts({script}, points);
    ASSERT_EQ(verdicts.size(), 1u);
    ASSERT_EQ(verdicts[0].outputs.size(), points.size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      const TableRow& row = table.rows[r];
      if (row.output == "не изв.") continue;
      std::string printed = verdicts[0].outputs[r];
      const std::size_t stop = printed.find('!');
      if (stop != std::string::npos) printed = "ошибка " + printed.substr(stop + 1);
      if (printed.empty()) printed = "—";
      EXPECT_EQ(row.output, TrimmedText(printed)) << row.letter;
      // Where CPython stops, the condition that raised says so, and the region is wrong.
      if (stop != std::string::npos) {
        ++stops;
        EXPECT_EQ(row.cells[0], "ошибка") << row.letter;
        EXPECT_EQ(row.correct, false) << row.letter;
      }
    }
  }
  EXPECT_EQ(stops, 3u);  // left of the axis: above, between and below the lines
}

// A translated condition keeps only the brackets its meaning needs: the heading reads as a
// student writes Python, and CPython prints what the Pascal program writes at every point.
TEST(PythonTable, TranslatedConditionsKeepOnlyTheBracketsTheyNeed) {
  std::vector<std::string> scripts;
  std::vector<std::shared_ptr<const Program>> programs;
  for (const testing::TranslationCase& c : testing::TranslationCases()) {
    const ProgramResult pascalProgram = CompileProgram(testing::TranslationProgram(c.pascal));
    ASSERT_TRUE(pascalProgram.program) << c.pascal;
    const std::optional<std::string> script = PythonScriptOf(*pascalProgram.program);
    ASSERT_TRUE(script) << c.pascal;
    const ScriptTable table = PythonTableProgram(*script);
    ASSERT_TRUE(table.program) << *script;
    EXPECT_EQ(table.program->ConditionTexts(), std::vector<std::string>{c.python}) << c.pascal;
    scripts.push_back(*script);
    programs.push_back(pascalProgram.program);
  }
  if (testing::PythonInterpreter().empty()) GTEST_SKIP() << "python3 is not installed";
  const auto points = testing::TranslationPoints();
  const auto cpython = testing::AskPythonScripts(scripts, points);
  for (std::size_t k = 0; k < scripts.size(); ++k) {
    SCOPED_TRACE(scripts[k]);
    ASSERT_TRUE(cpython[k].compiles);
    for (std::size_t p = 0; p < points.size(); ++p) {
      EXPECT_EQ(cpython[k].outputs[p], programs[k]->Run(points[p].first, points[p].second).text)
          << "at " << points[p].first << " " << points[p].second;
    }
  }
}

// The map of a script: each pixel coloured by what CPython does there, as a Pascal program's is.
TEST(PythonTable, MapClassesSortWhatTheScriptDoesAtEachPixel) {
  // The lines-strip script paints the Pascal program's map pixel for pixel.
  const ProgramResult pascalProgram = CompileProgram(FindBankProgram("lines-strip")->program);
  ASSERT_TRUE(pascalProgram.program);
  const ScriptTable strip = PythonTableProgram(kStrip);
  ASSERT_TRUE(strip.program);
  EXPECT_EQ(MapClasses(*strip.program, 40, 5), MapClasses(*pascalProgram.program, 40, 5));

  // Stops left of the axis, prints a misspelt answer above y = 3, nothing between.
  const ScriptTable mixed = PythonTableProgram(
      "from math import *\nx, y = map(float, input().split())\nif y <= sqrt(x):\n"
      "    print('принадлежит')\nelif y > 3:\n    print('принодлежит')\n");
  ASSERT_TRUE(mixed.program);
  const std::vector<OutputClass> map = MapClasses(*mixed.program, 20, 5);  // x = (j - 10) / 2
  const auto at = [&](int column, int row) { return map[static_cast<std::size_t>(row * 20 + column)]; };
  EXPECT_EQ(at(2, 10), OutputClass::Runtime);     // (-4; 0)
  EXPECT_EQ(at(18, 10), OutputClass::Belongs);    // (4; 0)
  EXPECT_EQ(at(12, 2), OutputClass::Other);       // (1; 4)
  EXPECT_EQ(at(12, 6), OutputClass::Nothing);     // (1; 2)
}

}  // namespace
}  // namespace oblast::exam
