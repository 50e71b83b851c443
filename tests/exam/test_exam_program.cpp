// The exam's programs without fpc: the forms they take, the faults and what is not supported,
// the command line's records, the regions' letters.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/cli/cli.h"
#include "exam/program.h"
#include "exam/regions.h"
#include "exam/table.h"
#include "fpc_oracle.h"

namespace oblast::exam {
namespace {

std::string Output(const std::string& source, double x, double y) {
  const ProgramResult r = CompileProgram(source);
  if (!r.program)
    return "error " + std::to_string(r.error->line) + ":" + std::to_string(r.error->column);
  const Outcome o = r.program->Run(x, y);
  return o.kind == Outcome::Kind::Runtime ? "runtime " + std::to_string(static_cast<int>(o.error))
                                          : o.text;
}

TEST(ExamProgram, DanglingElseBelongsToTheNearestIf) {
  // Indented as if the else were the outer if's: Pascal gives it to the inner one.
  const std::string program =
      "if y > 0 then\n"
      "  if x > 0 then write('A')\n"
      "else write('B')\n";
  EXPECT_EQ(Output(program, 1, 1), "A");
  EXPECT_EQ(Output(program, -1, 1), "B");
  EXPECT_EQ(Output(program, 1, -1), "");  // outer if false, no else of its own
  // A begin ... end block gives the else to the outer if.
  const std::string block = "if y > 0 then begin if x > 0 then write('A') end else write('B')";
  EXPECT_EQ(Output(block, -1, 1), "");
  EXPECT_EQ(Output(block, 1, -1), "B");
}

TEST(ExamProgram, WholeProgramsAndStatementsReadTheInput) {
  EXPECT_EQ(Output("program t; var x, y: real; begin readln(x, y); if x > y then "
                   "writeln('принадлежит') end.",
                   2, 1),
            "принадлежит\n");
  // read(y, x): the first number goes to y
  EXPECT_EQ(
      Output("var x, y: real; begin read(y, x); if x > y then write('a') else write('b') end.", 2,
             1),
      "b");
  // without a read a whole program works on its zero globals
  EXPECT_EQ(Output("var x, y: real; begin if x = 0 then write('ноль') end.", 2, 1), "ноль");
  EXPECT_EQ(Output("{ comment } if x > 0 then write('it''s') (* more *) // and more\n", 1, 0),
            "it's");
  EXPECT_EQ(Output("write(x, ' ', y)", 0.5, -2),
            " 5.0000000000000000E-001 -2.0000000000000000E+000");
  EXPECT_EQ(Output("if sqrt(x) > y then write('a')", -1, 0), "runtime 207");
}

TEST(ExamProgram, FaultsAndWhatIsNotSupported) {
  const struct {
    const char* source;
    int line, column;
    const char* words;  // in the message
  } cases[] = {
      {"var x, y: real;\nbegin\n  while x < 1 do x := x + 1\nend.", 3, 3, "не поддерживается"},
      {"var x, y: integer;\nbegin end.", 1, 11, "не поддерживается"},
      {"var x, y: real; s: string;\nbegin end.", 1, 20, "не поддерживается"},
      {"var x: real;\nbegin\n  readln(x, y)\nend.", 3, 13, "неизвестный идентификатор y"},
      {"if y > 0 then write('a'); else write('b')", 1, 27, "else"},
      {"if y > 0 write('a')", 1, 10, "then"},
      {"if y > 0 then write('a", 1, 21, "не закрыта"},
      {"var x, y: real;\nbegin\n  write('a')\n", 4, 1, "end"},
      {"if y > 0 then write('a':5)", 1, 24, "формат"},
      {"if y > 0 then x := 1", 1, 15, "не поддерживается"},
      {"var x, y: real;\nbegin\n  readln(x, y);\n  readln(x, y)\nend.", 4, 3, "не поддерживается"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const ProgramResult r = CompileProgram(c.source);
    ASSERT_FALSE(r.program);
    EXPECT_EQ(r.error->line, c.line);
    EXPECT_EQ(r.error->column, c.column);
    EXPECT_NE(r.error->message.find(c.words), std::string::npos) << r.error->message;
  }
  // a fault inside a condition keeps the Pascal reading's message, at its place in the program
  const ProgramResult r =
      CompileProgram("var x, y: real;\nbegin\n  if (y <= x +) then write('a')\nend.");
  ASSERT_FALSE(r.program);
  EXPECT_EQ(r.error->line, 3);
  EXPECT_GT(r.error->column, 6);
}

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
        CompareProgram(*compiled.program, drill::TConditionMembership(answer.expression),
                       {task->range, task->funcs, drill::NumbersIn(task->answer)});
    EXPECT_EQ(verdict.kind, drill::Verdict::Kind::Wrong);
    EXPECT_FALSE(p.mistake.empty());
  }
}

}  // namespace
}  // namespace oblast::exam
