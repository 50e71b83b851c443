// Task files: what a sound file gives, and the one message a broken file gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "drill/task.h"

namespace oblast::drill {
namespace {

// Reads the format page from the source tree (OBLAST_SOURCE_DIR comes from the build). If the page
// cannot be opened, copying its empty buffer yields an empty string, so the test below fails on
// the block count rather than crashing.
std::string DocsText() {
  std::ifstream in(std::string(OBLAST_SOURCE_DIR) + "/docs/task-format.md");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TaskFile, TheDocumentedExamplesAreRead) {
  const std::string docs = DocsText();
  // Every fenced json block of the page.
  std::vector<std::string> blocks;
  const std::string open = "```json\n";
  // Each search resumes from `at`. Once a block is taken, `at` is moved past its closing fence, so
  // those three backticks are never taken as the next opening. Example: for "```json\n{}\n```",
  // the opening is found at 0 and `at` becomes 8. The close is found at 11, the block is "{}\n",
  // and the next search starts at 14. A fence that is never closed ends the scan.
  for (std::size_t at = docs.find(open); at != std::string::npos; at = docs.find(open, at)) {
    at += open.size();
    const std::size_t close = docs.find("```", at);
    if (close == std::string::npos) break;
    blocks.push_back(docs.substr(at, close - at));
    at = close + 3;
  }
  // The count is exact, so adding or removing a json block on the page means changing this test.
  ASSERT_EQ(blocks.size(), 3u);  // the third, with the exam's part, is read in tests/exam too
  // The second argument is only the name shown in error messages; the text is parsed from the
  // string itself.
  const std::vector<Task> one = ParseTasks(blocks[0], "example.json");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].id, "parabola-band");
  EXPECT_EQ(one[0].funcs, (std::vector<std::string>{"y=x*x-2", "y=2"}));
  EXPECT_EQ(one[0].range, 3);
  EXPECT_EQ(one[0].size, 300);
  EXPECT_EQ(one[0].answer, "(y>=x*x-2)and(y<=2)");
  const std::vector<Task> two = ParseTasks(blocks[1], "list.json");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].id, "band");
  EXPECT_EQ(two[1].range, 5);  // the defaults
  EXPECT_EQ(two[1].size, 200);
  // A task without an "exam" field leaves examJson empty, so emptiness is how callers tell the two
  // apart.
  EXPECT_TRUE(two[1].examJson.empty());
  EXPECT_FALSE(ParseTasks(blocks[2], "exam.json")[0].examJson.empty());
}

TEST(TaskFile, KeepsTheReservedExamField) {
  const auto tasks = ParseTasks(
      R"({"version":1,"id":"a","title":"t","text":"","funcs":[],"answer":"x>0",
          "exam":{"program":"begin end.","letters":[["A",1,2]]}})",
      "a.json");
  // The exam object comes back as compact JSON with its keys in sorted order ("letters" before
  // "program"), not as written. The expected text depends on that re-serialisation.
  EXPECT_EQ(tasks[0].examJson, R"({"letters":[["A",1,2]],"program":"begin end."})");
}

// One row of the table: a whole file's text and the single message it must raise, compared in
// full.
struct Broken {
  const char* text;
  const char* message;
};

class BrokenFile : public testing::TestWithParam<Broken> {};

// The file name is Cyrillic to check that it reaches the message unchanged between «». An
// exception of any other type escapes the catch and is reported by gtest as an error.
TEST_P(BrokenFile, GetsOneMessageNamingFilePlaceAndFault) {
  try {
    ParseTasks(GetParam().text, "класс.json");
    FAIL() << "read without complaint";
  } catch (const TaskFileError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// Fields of one valid task without their braces, so tests can splice the task into objects and
// lists.
constexpr const char* kTask = R"("id":"t1","title":"Т","text":"","funcs":["y=x"],"answer":"y>=x")";

// Positions are 1-based. For the cut-off text, column 26 lies one past the 25 characters, so the
// end of text is reported there. In a list, a task is named by its 1-based number, followed by its
// id once one is known. The unknown-field row shows the message without the id although "t1" is
// present. For "1E999", column 11 is where the number starts.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenFile,
    testing::Values(
        Broken{"", "Файл «класс.json», строка 1, столбец 1: файл пуст, ожидается объект JSON { }."},
        Broken{"{\"version\": 1,\n  \"id\": \"a\"\n  \"title\": \"b\"}",
               "Файл «класс.json», строка 3, столбец 9: неверная запись JSON: пропущена или "
               "лишняя запятая, кавычка, двоеточие или скобка."},
        Broken{"{\"version\": 1, \"tasks\": [",
               "Файл «класс.json», строка 1, столбец 26: текст оборвался: не закрыта скобка или "
               "кавычка."},
        Broken{"[1, 2]", "Файл «класс.json»: ожидается объект JSON в фигурных скобках { }."},
        Broken{"{\"id\": \"a\"}",
               "Файл «класс.json»: нет поля «version» (версия формата, сейчас 1)."},
        Broken{"{\"version\": 2}",
               "Файл «класс.json», поле «version»: версия формата должна быть 1, эта программа "
               "других не знает."},
        Broken{"{\"version\": 1, \"tasks\": []}",
               "Файл «класс.json», поле «tasks»: список задач пуст."},
        Broken{"{\"version\": 1, \"tasks\": [{\"id\":\"t1\",\"title\":\"Т\",\"text\":\"\","
               "\"funcs\":[\"y=x\"],\"range\":6,\"answer\":\"y>=x\"}]}",
               "Файл «класс.json», задача 1 («t1»), поле «range»: число 6 не из допустимых: 1, "
               "2, 3, 4, 5, 7, 10, 15, 20."},
        Broken{"{\"version\": 1, \"tasks\": [{\"id\":\"t1\",\"title\":\"Т\",\"text\":\"\","
               "\"funcs\":[\"y=x\"],\"anwser\":\"y>=x\"}]}",
               "Файл «класс.json», задача 1, поле «anwser»: такого поля в задаче нет."},
        Broken{"{\"version\": 1, \"tasks\": [{\"id\":\"t1\",\"title\":\"Т\",\"text\":\"\","
               "\"funcs\":[\"y=x\", 3],\"answer\":\"y>=x\"}]}",
               "Файл «класс.json», задача 1 («t1»), поле «funcs», строка 2: ожидается строка в "
               "кавычках."},
        Broken{"{\"version\": 1, \"id\":\"Задача\",\"title\":\"Т\",\"text\":\"\",\"funcs\":[],"
               "\"answer\":\"y>=x\"}",
               "Файл «класс.json», поле «id»: номер задачи пишется латинскими строчными буквами, "
               "цифрами, «-» и «_», не длиннее 40 знаков."},
        Broken{"{\"version\": 1,\n \"range\": 1E999}",
               "Файл «класс.json», строка 2, столбец 11: число слишком велико."},
        Broken{"{\"version\": 1, \"tasks\": [{}]}",
               "Файл «класс.json», задача 1: нет поля «id»."}));

// Both tasks carry id "t1"; only the exception type is checked for duplicates. For the answer that
// does not compile, only the prefix is fixed, because the tail is the condition compiler's own
// position and text; the full message is printed if it differs.
TEST(TaskFile, DuplicateIdsAndAnswersThatDoNotCompileAreRefused) {
  const std::string twice =
      std::string("{\"version\":1,\"tasks\":[{") + kTask + "},{" + kTask + "}]}";
  EXPECT_THROW(ParseTasks(twice, "a.json"), TaskFileError);
  try {
    ParseTasks(R"({"version":1,"id":"a","title":"t","text":"","funcs":[],"answer":"(x>0"})",
               "a.json");
    FAIL();
  } catch (const TaskFileError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with(
        "Файл «a.json», задача «a», поле «answer»: ответ не компилируется: строка 1, столбец"))
        << e.what();
  }
}

// The exam field accepts any JSON, so 100000 open brackets must end in TaskFileError, not in a
// crash or a stack overflow. The big file is nothing but blanks. Getting the size message instead
// of an empty-file complaint shows that size is checked before contents. The message names only
// "big.json", not the whole path. A missing file and a directory both raise TaskFileError too.
TEST(TaskFile, DeepNestingAndHugeOrMissingFilesGetAMessage) {
  const std::string deep = "{\"version\":1,\"exam\":" + std::string(100000, '[') + "}";
  EXPECT_THROW(ParseTasks(deep, "deep.json"), TaskFileError);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "oblast-task-file-test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "big.json") << std::string(kMaxTaskFileBytes + 10, ' ');
  try {
    LoadTaskFile(dir / "big.json");
    FAIL();
  } catch (const TaskFileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Файл «big.json»: слишком велик для файла задач (больше 4 МБ).");
  }
  EXPECT_THROW(LoadTaskFile(dir / "absent.json"), TaskFileError);
  EXPECT_THROW(LoadTaskFile(dir), TaskFileError);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace oblast::drill
