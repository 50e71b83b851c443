// The exam's programs without fpc: the command line's records, the regions' letters (the forms
// programs take and their faults are pascal/'s: tests/pascal/test_program.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/cli/cli.h"
#include "exam/output_class.h"
#include "exam/regions.h"
#include "exam/table.h"

namespace oblast::exam {
namespace {

TEST(ExamProgram, RegionsAreLetteredInReadingOrder) {
  // two crossing lines: four regions, top one first, then left and right, then bottom
  const RegionMap map({"y=x", "y=-x"}, 5);
  ASSERT_EQ(map.Regions().size(), 4u);
  EXPECT_EQ(map.Regions()[map.RegionAt(0, 3)].letter, "A");
  EXPECT_EQ(map.Regions()[map.RegionAt(-3, 0)].letter, "B");
  EXPECT_EQ(map.Regions()[map.RegionAt(3, 0)].letter, "C");
  EXPECT_EQ(map.Regions()[map.RegionAt(0, -3)].letter, "D");
  // a task's letters win; the rest follow in reading order
  const RegionMap placed({"y=x", "y=-x"}, 5, 1000, {{"A", 0, -3}, {"B", 0, 3}});
  EXPECT_EQ(placed.Regions()[placed.RegionAt(0, -3)].letter, "A");
  EXPECT_EQ(placed.Regions()[placed.RegionAt(0, 3)].letter, "B");
  EXPECT_EQ(placed.Regions()[placed.RegionAt(-3, 0)].letter, "C");
  // a pole is no border: 1/x leaves three regions, the middle one around the y axis
  EXPECT_EQ(RegionMap({"y=1/x"}, 5).Regions().size(), 3u);
  // a graph that ends inside the square cuts nothing off
  EXPECT_EQ(RegionMap({"y=sqrt(x)"}, 5).Regions().size(), 1u);
}

TEST(ExamProgram, CommandLineRecords) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "oblast_exam_cli_test.pas";
  std::ofstream(file) << "if y <= x then\n  if y >= -x then writeln('принадлежит')\n  else "
                         "write('не принадлежит')\n";
  auto run = [](const cli::Args& args) {
    std::ostringstream out, err;
    const int status = cli::RunCli(args, out, err);
    return std::to_string(status) + "|" + out.str();
  };
  EXPECT_EQ(run({"program", file.string(), "1", "0"}), "0|output\tпринадлежит\\n\n");
  EXPECT_EQ(run({"program", file.string(), "-1", "3"}), "0|output\t\n");
  EXPECT_EQ(run({"program", file.string(), "1", "x"}), "2|");
  EXPECT_EQ(run({"table", "--no-funcs", "--func", "y=x", file.string()}), "2|");
  EXPECT_EQ(run({"table", "--func", "y=x", "--func", "y=-x", "--target", "(y <= x) and (y >= -x)",
                 file.string()}),
            "0|columns\tУсловие 1 (y <= x)\tУсловие 2 (y >= -x)\tПрограмма выведет\tОбласть "
            "обрабатывается верно\n"
            "A\t0\t3\tнет\t—\t—\tнет\n"
            "B\t-3\t0\tнет\t—\t—\tнет\n"
            "C\t3\t0\tда\tда\tпринадлежит\tда\n"
            "D\t0\t-3\tда\tнет\tне принадлежит\tда\n");
  std::ofstream(file) << "if y <= x then\n  write('a') else else\n";
  EXPECT_EQ(run({"program", file.string(), "0", "0"}).substr(0, 12), "0|error\t2\t19");
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace oblast::exam

#include "drill/task.h"
#include "exam/bank_programs.h"

namespace oblast::exam {
namespace {

TEST(ExamBank, TwentyTasksCarryTheExamsWrongProgram) {
  const auto& programs = BankPrograms();
  EXPECT_GE(programs.size(), 20u);
  for (const BankProgram& p : programs) {
    SCOPED_TRACE(p.task);
    const drill::Task* task = drill::FindBankTask(p.task);
    ASSERT_NE(task, nullptr);
    const ProgramResult compiled = CompileProgram(p.program);
    ASSERT_TRUE(compiled.program) << compiled.error->message;
    const pascal::CompileResult answer = pascal::CompileCondition(task->answer);
    ASSERT_TRUE(answer.expression);
    // wrong, as the exam says, and with a region the table shows as handled wrongly
    const drill::Verdict verdict =
        CompareProgram(*compiled.program, drill::PascalMembership(answer.expression),
                       {task->range, task->funcs, drill::NumbersIn(task->answer)});
    EXPECT_EQ(verdict.kind, drill::Verdict::Kind::Wrong);
    EXPECT_FALSE(p.mistake.empty());
  }
}

}  // namespace
}  // namespace oblast::exam
