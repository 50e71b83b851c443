// The exam's part of a task file: its program taking precedence over the bank's, its letters
// landing where the paper puts them, and its faults named by file, task and field.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "drill/task.h"
#include "exam/bank_programs.h"
#include "exam/regions.h"
#include "exam/table.h"
#include "exam/task_exam.h"

namespace oblast::exam {
namespace {

// lines-strip is a bank task with a program of its own in the bank: the file's one wins.
std::string TaskFile(const std::string& exam) {
  return R"json({"version": 1, "id": "lines-strip", "title": "Три линии", "text": "",
  "funcs": ["y=x+1", "y=-x+2", "y=x*x-1"], "range": 5,
  "answer": "(y<=x+1) and (y<=-x+2) and (y>=x*x-1)")json" +
         (exam.empty() ? std::string() : ", \"exam\": " + exam) + "}";
}

const char* const kProgram =
    "var x,y: real;\nbegin\n  readln(x,y);\n  if y<=x+1 then\n    if y<=-x+2 then\n"
    "      if y>=x*x-1 then\n        write('принадлежит')\n      else\n"
    "        write('не принадлежит')\nend.\n";

TEST(TaskExam, OwnProgramAndLetterPlaces) {
  const std::string exam = std::string(R"({"program": )") + nlohmann::json(kProgram).dump() + R"(,
    "letters": [{"letter": "A", "x": 0, "y": 0}, {"letter": "H", "x": -4, "y": 4.5}]})";
  const std::vector<drill::Task> tasks = drill::ParseTasks(TaskFile(exam), "t.json");
  const TaskExam posed = TaskExamOf(tasks[0], "t.json");
  EXPECT_EQ(posed.program, kProgram);
  ASSERT_NE(FindBankProgram("lines-strip"), nullptr);
  EXPECT_NE(posed.program, FindBankProgram("lines-strip")->program);

  const RegionMap regions(tasks[0].funcs, tasks[0].range, 1000, posed.letters);
  const Region& shaded = regions.Regions()[static_cast<std::size_t>(regions.RegionAt(0, 0))];
  EXPECT_EQ(shaded.letter, "A");
  EXPECT_EQ(shaded.labelX, 0);  // drawn where the paper has it
  EXPECT_EQ(shaded.labelY, 0);
  const Region& corner = regions.Regions()[static_cast<std::size_t>(regions.RegionAt(-4, 4.5))];
  EXPECT_EQ(corner.letter, "H");
  EXPECT_EQ(corner.labelX, -4);
  EXPECT_EQ(corner.labelY, 4.5);
  // The others keep reading order, skipping the letters taken, and stay where they were.
  std::set<std::string> letters;
  for (const Region& r : regions.Regions()) {
    letters.insert(r.letter);
    if (r.letter != "A" && r.letter != "H") {
      EXPECT_EQ(r.labelX, r.x);
      EXPECT_EQ(r.labelY, r.y);
    }
  }
  EXPECT_EQ(letters, (std::set<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));

  const ProgramResult compiled = CompileProgram(posed.program);
  ASSERT_TRUE(compiled.program);
  // The table lists the rows in the letters' order; A is the shaded region.
  const Table table = MakeTable(*compiled.program, regions);
  std::string order;
  for (const TableRow& row : table.rows) order += row.letter;
  EXPECT_EQ(order, "ABCDEFGHI");
  EXPECT_EQ(table.rows[0].output, "принадлежит");
}

// The format page's example with the exam's part: its letters land where it says.
TEST(TaskExam, TheDocumentedExample) {
  std::ifstream in(std::string(OBLAST_SOURCE_DIR) + "/docs/task-format.md");
  std::stringstream docs;
  docs << in.rdbuf();
  const std::string text = docs.str();
  const std::regex block("```json\n([^`]*\"exam\"[^`]*)```");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(text, found, block));
  const std::vector<drill::Task> tasks = drill::ParseTasks(found[1].str(), "example.json");
  const TaskExam posed = TaskExamOf(tasks[0], "example.json");
  EXPECT_EQ(posed.program, kProgram);
  const RegionMap regions(tasks[0].funcs, tasks[0].range, 1000, posed.letters);
  EXPECT_EQ(regions.Regions()[static_cast<std::size_t>(regions.RegionAt(0, 0))].letter, "A");
  EXPECT_EQ(regions.Regions()[static_cast<std::size_t>(regions.RegionAt(-4, 4.5))].letter, "B");
}

TEST(TaskExam, BankProgramWithoutOwnOne) {
  const std::vector<drill::Task> plain = drill::ParseTasks(TaskFile(""), "t.json");
  EXPECT_FALSE(ReadTaskExam(plain[0], "t.json").has_value());
  EXPECT_EQ(TaskExamOf(plain[0], "t.json").program, FindBankProgram("lines-strip")->program);
  // Letters only: the bank's program, the file's letters.
  const std::vector<drill::Task> lettersOnly =
      drill::ParseTasks(TaskFile(R"({"letters": [{"letter": "Б", "x": 0, "y": 0}]})"), "t.json");
  const TaskExam posed = TaskExamOf(lettersOnly[0], "t.json");
  EXPECT_EQ(posed.program, FindBankProgram("lines-strip")->program);
  ASSERT_EQ(posed.letters.size(), 1u);
  EXPECT_EQ(posed.letters[0].letter, "Б");
  drill::Task unknown = plain[0];
  unknown.id = "not-in-bank";
  EXPECT_EQ(TaskExamOf(unknown, "t.json").program, "");
}

TEST(TaskExam, FaultsNameFileTaskAndField) {
  const struct {
    const char* exam;
    const char* message;
  } cases[] = {
      {R"({"program": 5})",
       "Файл «t.json», задача «lines-strip», поле «exam.program»: ожидается текст программы в "
       "кавычках."},
      {R"({"program": "  \n"})",
       "Файл «t.json», задача «lines-strip», поле «exam.program»: текст программы пуст."},
      {R"({"progam": "x"})",
       "Файл «t.json», задача «lines-strip», поле «exam.progam»: такого поля в части «exam» нет "
       "(есть «program» и «letters»)."},
      {R"({"letters": {"A": [0, 0]}})",
       "Файл «t.json», задача «lines-strip», поле «exam.letters»: ожидается список мест букв [ ]."},
      {R"({"letters": [{"letter": "A", "x": 0, "y": 0}, {"letter": "B", "x": 1}]})",
       "Файл «t.json», задача «lines-strip», поле «exam.letters», место 2: нет поля «y» "
       "(координата)."},
      {R"({"letters": [{"letter": "A", "x": "1", "y": 0}]})",
       "Файл «t.json», задача «lines-strip», поле «exam.letters», место 1, поле «x»: ожидается "
       "число."},
      {R"({"letters": [{"letter": "A", "x": 0, "y": 0}, {"letter": "A", "x": 1, "y": 1}]})",
       "Файл «t.json», задача «lines-strip», поле «exam.letters», место 2: буква «A» уже "
       "встречалась."},
      {R"({"letters": [{"letter": "", "x": 0, "y": 0}]})",
       "Файл «t.json», задача «lines-strip», поле «exam.letters», место 1, поле «letter»: буква "
       "области — от 1 до 8 знаков без пробелов."},
  };
  for (const auto& c : cases) {
    const std::vector<drill::Task> tasks = drill::ParseTasks(TaskFile(c.exam), "t.json");
    try {
      TaskExamOf(tasks[0], "t.json");
      ADD_FAILURE() << "no fault for " << c.exam;
    } catch (const drill::TaskFileError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.exam;
    }
  }
}

}  // namespace
}  // namespace oblast::exam
