// The exam's part of a task file: its program taking precedence over the bank's, its letters
// landing where the paper puts them, and its faults named by file, task and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
  // Builds a one-task file of the single-object form; an empty exam string leaves out the "exam"
  // key entirely, while any other string is spliced in raw, so the caller supplies the JSON text
  // of the exam part itself.
  return R"json({"version": 1, "id": "lines-strip", "title": "Три линии", "text": "",
  "funcs": ["y=x+1", "y=-x+2", "y=x*x-1"], "range": 5,
  "answer": "(y<=x+1) and (y<=-x+2) and (y>=x*x-1)")json" +
         (exam.empty() ? std::string() : ", \"exam\": " + exam) + "}";
}

// The else binds to the innermost if, so the second output is written only when the first two
// conditions hold and the third fails; a point failing either outer condition writes nothing.
const char* const kProgram =
    "var x,y: real;\nbegin\n  readln(x,y);\n  if y<=x+1 then\n    if y<=-x+2 then\n"
    "      if y>=x*x-1 then\n        write('принадлежит')\n      else\n"
    "        write('не принадлежит')\nend.\n";

TEST(TaskExam, OwnProgramAndLetterPlaces) {
  // dump() escapes the newlines and quotes of kProgram so it sits in the exam part as a proper
  // JSON string.
  const std::string exam = std::string(R"({"program": )") + nlohmann::json(kProgram).dump() + R"(,
    "letters": [{"letter": "A", "x": 0, "y": 0}, {"letter": "H", "x": -4, "y": 4.5}]})";
  const std::vector<drill::Task> tasks = drill::ParseTasks(TaskFile(exam), "t.json");
  // The file name is passed only so that faults can name it, as the fault test below checks.
  const TaskExam posed = TaskExamOf(tasks[0], "t.json");
  EXPECT_EQ(posed.program, kProgram);
  ASSERT_NE(FindBankProgram("lines-strip"), nullptr);
  // The bank's own program differs, so the equality above shows the file's program won rather than
  // coinciding with the bank's.
  EXPECT_NE(posed.program, FindBankProgram("lines-strip")->program);

  // The placed letters go in with the functions and range, so the map itself applies the exam's
  // letter places.
  const RegionMap regions(tasks[0].funcs, tasks[0].range, 1000, posed.letters);
  // RegionAt gives an index, cast here to index Regions(); (0,0) meets all three conditions: 0<=1,
  // 0<=2 and 0>=-1.
  const Region& shaded = regions.Regions()[static_cast<std::size_t>(regions.RegionAt(0, 0))];
  EXPECT_EQ(shaded.letter, "A");
  EXPECT_EQ(shaded.labelX, 0);  // drawn where the paper has it
  EXPECT_EQ(shaded.labelY, 0);
  // At (-4, 4.5) the first condition already fails (4.5 > -3), so this is a region outside the
  // shaded one.
  const Region& corner = regions.Regions()[static_cast<std::size_t>(regions.RegionAt(-4, 4.5))];
  EXPECT_EQ(corner.letter, "H");
  EXPECT_EQ(corner.labelX, -4);
  EXPECT_EQ(corner.labelY, 4.5);
  // The others keep reading order, skipping the letters taken, and stay where they were.
  std::set<std::string> letters;
  // Regions without a placed letter must keep their label at their own point r.x, r.y.
  for (const Region& r : regions.Regions()) {
    letters.insert(r.letter);
    if (r.letter != "A" && r.letter != "H") {
      EXPECT_EQ(r.labelX, r.x);
      EXPECT_EQ(r.labelY, r.y);
    }
  }
  // Nine distinct letters means every region got one and none was handed out twice, even though A
  // and H were taken first.
  EXPECT_EQ(letters, (std::set<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));

  const ProgramResult compiled = CompileProgram(posed.program);
  // ASSERT stops the test before the null program could be dereferenced below.
  ASSERT_TRUE(compiled.program);
  // The table lists the rows in the letters' order; A is the shaded region.
  const Table table = MakeTable(*compiled.program, regions);
  std::string order;
  for (const TableRow& row : table.rows) order += row.letter;
  EXPECT_EQ(order, "ABCDEFGHI");
  // Row 0 is A, the shaded region, whose point passes all three ifs and so writes the first
  // output.
  EXPECT_EQ(table.rows[0].output, "принадлежит");
}

// The format page's example with the exam's part: its letters land where it says.
TEST(TaskExam, TheDocumentedExample) {
  // OBLAST_SOURCE_DIR is set by the build; if the page cannot be read, the text is empty and the
  // regex assertion below fails.
  std::ifstream in(std::string(OBLAST_SOURCE_DIR) + "/docs/task-format.md");
  std::stringstream docs;
  docs << in.rdbuf();
  const std::string text = docs.str();
  // Captures the first json fenced block that mentions "exam"; [^`]* keeps the match inside one
  // block, which therefore must contain no backtick.
  const std::regex block("```json\n([^`]*\"exam\"[^`]*)```");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(text, found, block));
  const std::vector<drill::Task> tasks = drill::ParseTasks(found[1].str(), "example.json");
  const TaskExam posed = TaskExamOf(tasks[0], "example.json");
  EXPECT_EQ(posed.program, kProgram);
  const RegionMap regions(tasks[0].funcs, tasks[0].range, 1000, posed.letters);
  EXPECT_EQ(regions.Regions()[static_cast<std::size_t>(regions.RegionAt(0, 0))].letter, "A");
  // In the documented example the letter at (-4, 4.5) is B, not the H of the test above.
  EXPECT_EQ(regions.Regions()[static_cast<std::size_t>(regions.RegionAt(-4, 4.5))].letter, "B");
}

TEST(TaskExam, BankProgramWithoutOwnOne) {
  const std::vector<drill::Task> plain = drill::ParseTasks(TaskFile(""), "t.json");
  // With no exam key there is no exam part at all, so the optional is empty rather than an empty
  // part.
  EXPECT_FALSE(ReadTaskExam(plain[0], "t.json").has_value());
  EXPECT_EQ(TaskExamOf(plain[0], "t.json").program, FindBankProgram("lines-strip")->program);
  // Letters only: the bank's program, the file's letters.
  const std::vector<drill::Task> lettersOnly =
      drill::ParseTasks(TaskFile(R"({"letters": [{"letter": "Б", "x": 0, "y": 0}]})"), "t.json");
  const TaskExam posed = TaskExamOf(lettersOnly[0], "t.json");
  EXPECT_EQ(posed.program, FindBankProgram("lines-strip")->program);
  ASSERT_EQ(posed.letters.size(), 1u);
  EXPECT_EQ(posed.letters[0].letter, "Б");
  // A copy with an id the bank lacks and no exam part gives an empty program instead of a fault.
  drill::Task unknown = plain[0];
  unknown.id = "not-in-bank";
  EXPECT_EQ(TaskExamOf(unknown, "t.json").program, "");
}

// Each message names file, task and the path of the field; entries of letters are counted from 1,
// so the second entry is place 2.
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
    // ParseTasks accepts every case, so the exam part is checked only when TaskExamOf reads it.
    const std::vector<drill::Task> tasks = drill::ParseTasks(TaskFile(c.exam), "t.json");
    try {
      TaskExamOf(tasks[0], "t.json");
      // A missing throw is recorded but the loop goes on to the remaining cases.
      ADD_FAILURE() << "no fault for " << c.exam;
    } catch (const drill::TaskFileError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.exam;
    }
  }
}

// A teacher saves the exam program into a task file from the window: read again, the program is
// there and every other field, task and letter is as it was, in the file's own order and line ends.
TEST(TaskExam, SavedProgramReadsBackWithEverythingElse) {
  // The directory is cleared first so leftovers from an earlier run cannot spoil the file count
  // checked at the end.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "oblast-save-program";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "класс.json";
  // CR LF line ends, title before id in the first task, no range in the second and an exam part
  // holding only letters: each of these must survive the saves.
  const std::string original =
      "{\r\n  \"version\": 1,\r\n  \"tasks\": [\r\n"
      "    {\"title\": \"Полоса\", \"id\": \"band\", \"text\": \"Найдите…\", \"funcs\": [\"y=1\", "
      "\"y=-2\"], \"range\": 3, \"size\": 300, \"answer\": \"(y<=1)and(y>=-2)\"},\r\n"
      "    {\"id\": \"lines-strip\", \"title\": \"Три линии\", \"text\": \"\", \"funcs\": [\"y=x+1\", "
      "\"y=-x+2\", \"y=x*x-1\"], \"answer\": \"(y<=x+1) and (y<=-x+2) and (y>=x*x-1)\",\r\n"
      "     \"exam\": {\"letters\": [{\"letter\": \"A\", \"x\": 0, \"y\": 0.5}]}}\r\n  ]\r\n}\r\n";
  // Binary mode writes the CR LF pairs unchanged on every platform.
  std::ofstream(file, std::ios::binary) << original;
  const std::vector<drill::Task> before = drill::LoadTaskFile(file);
  ASSERT_EQ(before.size(), 2u);

  drill::SaveExamProgram(file, "lines-strip", kProgram);
  // The second save reads the file the first one wrote, so the lines-strip program must outlast
  // it, and band, with no exam part yet, must gain one.
  drill::SaveExamProgram(file, "band", "if y<=1 then write('принадлежит')");
  const std::vector<drill::Task> after = drill::LoadTaskFile(file);
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].title, before[i].title);
    EXPECT_EQ(after[i].text, before[i].text);
    EXPECT_EQ(after[i].funcs, before[i].funcs);
    EXPECT_EQ(after[i].range, before[i].range);
    EXPECT_EQ(after[i].size, before[i].size);
    EXPECT_EQ(after[i].answer, before[i].answer);
  }
  EXPECT_EQ(TaskExamOf(after[0], "класс.json").program, "if y<=1 then write('принадлежит')");
  const TaskExam strip = TaskExamOf(after[1], "класс.json");
  EXPECT_EQ(strip.program, kProgram);
  ASSERT_EQ(strip.letters.size(), 1u);
  EXPECT_EQ(strip.letters[0].letter, "A");
  EXPECT_EQ(strip.letters[0].y, 0.5);

  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first "title" and "id" both belong to band, whose fields the teacher wrote title first.
  EXPECT_LT(text.find("\"title\""), text.find("\"id\""));  // the teacher's order of fields
  // Matches any LF that is not preceded by CR, including one at the very start.
  EXPECT_FALSE(std::regex_search(text, std::regex("(^|[^\r])\n")));  // lines end in CR LF still
  // Only класс.json may remain in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left
  std::filesystem::remove_all(dir);
}

// A file that changed under the window since it was opened is never overwritten.
TEST(TaskExam, SavingIntoAChangedFileLeavesItAlone) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "oblast-save-changed";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The first text no longer holds the task; the second breaks off, and column 36 is one past its
  // 35 characters.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"version": 1, "id": "other", "title": "Т", "text": "", "funcs": [], "answer": "x>0"})",
       "Файл «t.json»: задачи «lines-strip» в нём больше нет."},
      {R"({"version": 1, "id": "lines-strip",)",
       "Файл «t.json», строка 1, столбец 36: текст оборвался: не закрыта скобка или кавычка."},
  };
  for (const auto& c : cases) {
    // Each case overwrites t.json with its own text before the save is tried.
    std::ofstream(dir / "t.json", std::ios::binary) << c.text;
    try {
      drill::SaveExamProgram(dir / "t.json", "lines-strip", kProgram);
      ADD_FAILURE() << c.text;
    } catch (const drill::TaskFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A refused save must leave the file byte for byte as it was written.
    std::ifstream in(dir / "t.json", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              c.text);
  }
  // Failed saves must leave no temporary file beside t.json.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace oblast::exam
