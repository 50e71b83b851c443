// The bank's exam programs written in C++ and the exam's table over them: each translation
// compiles in the reading and in g++, writes at a point of every region what g++'s program and
// the Pascal program write, and gives the Pascal program's table row for row, only the
// conditions' headings in C++.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cpp/program.h"
#include "drill/task.h"
#include "exam/bank_programs.h"
#include "exam/regions.h"
#include "exam/table.h"
#include "exam/translation.h"
#include "pascal/pascal.h"
#include "tests/support/gpp_oracle.h"
#include "tests/support/translation_cases.h"

namespace oblast::exam {
namespace {

// Holds one bank task with its Pascal program compiled by the reading and the C++ source made from
// that program; cpp is empty when the translation gives no text, because value_or("") keeps the
// entry rather than dropping it.
struct Translated {
  const drill::Task* task = nullptr;
  std::shared_ptr<const Program> pascal;
  std::string cpp;
};

// Builds the list in BankPrograms() order; an entry whose task id is not in the bank, or whose
// Pascal text does not compile, is skipped without failing, so callers only notice a list that
// came out empty.
std::vector<Translated> TranslatedBank() {
  std::vector<Translated> out;
  for (const BankProgram& bank : BankPrograms()) {
    const drill::Task* task = drill::FindBankTask(bank.task);
    const ProgramResult compiled = CompileProgram(bank.program);
    if (!task || !compiled.program) continue;
    out.push_back({task, compiled.program, CppProgramOf(*compiled.program).value_or("")});
  }
  return out;
}

// Gives the shortest %g text, at 1 to 17 significant digits, that strtod reads back as exactly v
// (17 digits always suffice for a double). For example 0.5 stops at one digit as "0.5". This way
// g++'s program reads the very double that the reading and Pascal runs receive.
std::string Typed(double v) {
  char buf[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

TEST(CppBank, EveryProgramWritesWhatGppAndPascalWrite) {
  OBLAST_REQUIRE_GPP();
  const std::vector<Translated> bank = TranslatedBank();
  ASSERT_FALSE(bank.empty());
  // Every program runs at every region point of every task, not just its own; points and inputs
  // share one index p.
  std::vector<std::string> programs;
  std::vector<std::pair<double, double>> points;
  std::vector<std::string> inputs;
  for (const Translated& t : bank) {
    programs.push_back(t.cpp);
    const RegionMap map(t.task->funcs, t.task->range);
    for (const Region& r : map.Regions()) {
      points.emplace_back(r.x, r.y);
      inputs.push_back(Typed(r.x) + " " + Typed(r.y));
    }
  }
  // A single batch call: runs[k][p] is program k at input p, and k follows the order of bank.
  const auto runs = testing::GppProgramRuns(programs, inputs);
  ASSERT_EQ(runs.size(), bank.size());
  for (std::size_t k = 0; k < bank.size(); ++k) {
    SCOPED_TRACE(bank[k].task->id + "\n" + bank[k].cpp);
    ASSERT_FALSE(bank[k].cpp.empty());
    const cpp::ProgramResult mine = cpp::CompileProgram(bank[k].cpp);
    ASSERT_TRUE(mine.program) << mine.error->message;
    ASSERT_EQ(runs[k].size(), points.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
      const auto [x, y] = points[p];
      ASSERT_TRUE(runs[k][p].compiled);
      // At these points g++'s program must not stop on an integer division by zero.
      EXPECT_FALSE(runs[k][p].sigfpe);
      const cpp::Outcome o = mine.program->Run(x, y);
      EXPECT_EQ(o.text, runs[k][p].out) << "at " << inputs[p];
      // The reading's output has to match both g++'s output and the Pascal program's output at the
      // same point.
      EXPECT_EQ(o.text, bank[k].pascal->Run(x, y).text) << "at " << inputs[p];
    }
  }
}

TEST(CppTable, EveryBankProgramGivesThePascalTableWithCppHeadings) {
  for (const Translated& t : TranslatedBank()) {
    SCOPED_TRACE(t.task->id + "\n" + t.cpp);
    const CppTable cpp = CppTableProgram(t.cpp);
    ASSERT_TRUE(cpp.program) << cpp.error->message;
    // The task's answer, compiled as a Pascal condition, is handed to MakeTable for both tables,
    // so the two differ only in the program that is run.
    const pascal::CompileResult target = pascal::CompileCondition(t.task->answer);
    ASSERT_TRUE(target.expression);
    const RegionMap map(t.task->funcs, t.task->range);
    const Table pascalTable = MakeTable(*t.pascal, map, target.expression.get());
    const Table cppTable = MakeTable(*cpp.program, map, target.expression.get());
    // A second compile of the same text, here only for its conditions' texts, which are what the
    // headings must quote.
    const cpp::ProgramResult read = cpp::CompileProgram(t.cpp);
    ASSERT_EQ(cppTable.columns.size(), pascalTable.columns.size());
    // Only the first Conditions().size() columns are checked. Condition 1 with text x>0 must be
    // headed "Условие 1 (x>0)".
    for (std::size_t c = 0; c < read.program->Conditions().size(); ++c) {
      EXPECT_EQ(cppTable.columns[c], "Условие " + std::to_string(c + 1) + " (" +
                                         read.program->Conditions()[c].text + ")");
    }
    ASSERT_EQ(cppTable.rows.size(), pascalTable.rows.size());
    for (std::size_t r = 0; r < cppTable.rows.size(); ++r) {
      EXPECT_EQ(cppTable.rows[r].letter, pascalTable.rows[r].letter);
      EXPECT_EQ(cppTable.rows[r].cells, pascalTable.rows[r].cells) << cppTable.rows[r].letter;
      EXPECT_EQ(cppTable.rows[r].output, pascalTable.rows[r].output) << cppTable.rows[r].letter;
      EXPECT_EQ(cppTable.rows[r].correct, pascalTable.rows[r].correct) << cppTable.rows[r].letter;
    }
  }
}

// A translated condition keeps only the brackets its meaning needs: the heading reads as a
// student writes C++, and g++'s program writes what the Pascal program writes at every point.
TEST(CppTable, TranslatedConditionsKeepOnlyTheBracketsTheyNeed) {
  // sources and programs are filled in the order of TranslationCases(), so runs[k] and programs[k]
  // refer to the same case.
  std::vector<std::string> sources;
  std::vector<std::shared_ptr<const Program>> programs;
  for (const testing::TranslationCase& c : testing::TranslationCases()) {
    const ProgramResult pascalProgram = CompileProgram(testing::TranslationProgram(c.pascal));
    ASSERT_TRUE(pascalProgram.program) << c.pascal;
    const std::optional<std::string> source = CppProgramOf(*pascalProgram.program);
    ASSERT_TRUE(source) << c.pascal;
    const CppTable table = CppTableProgram(*source);
    ASSERT_TRUE(table.program) << *source;
    // Every case must translate to exactly one condition, and its text must be c.cpp, brackets
    // included.
    EXPECT_EQ(table.program->ConditionTexts(), std::vector<std::string>{c.cpp}) << c.pascal;
    sources.push_back(*source);
    programs.push_back(pascalProgram.program);
  }
  // The translation checks above run even without g++; only the comparison that follows needs it.
  OBLAST_REQUIRE_GPP();
  const auto points = testing::TranslationPoints();
  std::vector<std::string> inputs;
  for (const auto& [x, y] : points) inputs.push_back(Typed(x) + " " + Typed(y));
  const auto runs = testing::GppProgramRuns(sources, inputs);
  for (std::size_t k = 0; k < sources.size(); ++k) {
    SCOPED_TRACE(sources[k]);
    for (std::size_t p = 0; p < points.size(); ++p) {
      ASSERT_TRUE(runs[k][p].compiled);
      // g++'s output is compared with the Pascal program, not with the reading.
      EXPECT_EQ(runs[k][p].out, programs[k]->Run(points[p].first, points[p].second).text)
          << "at " << inputs[p];
    }
  }
}

}  // namespace
}  // namespace oblast::exam
