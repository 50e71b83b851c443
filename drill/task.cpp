/*
 * Turns the text of a task file into validated tasks, and writes one task's exam program back into
 * that file. ParseTasks parses the JSON with a nesting limit and turns each parser failure into a
 * Russian sentence with a line and column. It then hands the value to Reader, which accepts one of
 * two layouts: a single task, or a "tasks" list beside "version". Reader checks every field,
 * compiles each answer and rejects repeated ids. SaveExamProgram reads the file under a size cap,
 * rewrites it through WithExamProgram, checks that the new text parses, and swaps it in through a
 * temporary file that is renamed over the original.
 */
#include "drill/task.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <nlohmann/json.hpp>
#include <set>

#include "pascal/pascal.h"

namespace oblast::drill {

namespace {

using nlohmann::json;

// Nesting deeper than this is no task file; the limit also keeps every later walk over the
// value shallow.
constexpr int kMaxDepth = 32;

// Thrown from the parser callback to stop parsing at once; ParseTasks catches it and reports the
// depth limit.
struct DepthExceeded {
  std::size_t depth;
};

// Line and column (1-based, a column counts characters) of the byte at offset in text.
std::pair<std::size_t, std::size_t> LineColumn(std::string_view text, std::size_t offset) {
  // Clamping means an offset past the end gives the position just after the last character.
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) start a character. So in "яx"
      // the offset 2 (the "x") is column 2, although "я" takes two bytes.
      ++column;
    }
  }
  return {line, column};
}

// Holds the "Файл «name»" prefix shared by every message. Each check ends in Fail, so the first
// fault found is the only one reported.
class Reader {
 public:
  explicit Reader(std::string fileName) : file_("Файл «" + std::move(fileName) + "»") {}

  // For example, place "задача 2" and fault "список задач пуст" give "Файл «a.json», задача 2:
  // список задач пуст."; an empty place drops the ", place" part.
  [[noreturn]] void Fail(const std::string& place, const std::string& fault) const {
    throw TaskFileError(file_ + (place.empty() ? "" : ", " + place) + ": " + fault + ".");
  }

  std::vector<Task> Read(const json& root) {
    if (!root.is_object()) Fail("", "ожидается объект JSON в фигурных скобках { }");
    const auto version = root.find("version");
    if (version == root.end()) Fail("", "нет поля «version» (версия формата, сейчас 1)");
    // The version must be a JSON integer equal to 1, so 1.0 is rejected as well.
    if (!version->is_number_integer() || *version != kTaskFormatVersion) {
      Fail("поле «version»", "версия формата должна быть 1, эта программа других не знает");
    }
    std::vector<Task> tasks;
    const auto list = root.find("tasks");
    if (list != root.end()) {
      // In the list layout the top-level object may hold only "version" and "tasks".
      for (const auto& [key, value] : root.items()) {
        if (key != "version" && key != "tasks") {
          Fail("поле «" + key + "»", "рядом со списком «tasks» допустимо только поле «version»");
        }
      }
      if (!list->is_array())
        Fail("поле «tasks»", "ожидается список задач в квадратных скобках [ ]");
      if (list->empty()) Fail("поле «tasks»", "список задач пуст");
      for (std::size_t i = 0; i < list->size(); ++i) {
        tasks.push_back(ReadTask((*list)[i], "задача " + std::to_string(i + 1), false));
      }
    } else {
      // In the single-task layout the root is the task itself, and topLevel lets "version" stand
      // among its fields.
      tasks.push_back(ReadTask(root, "", true));
    }
    // Ids are compared only after every task has been read. The message names the index of the
    // second task that uses an id.
    std::set<std::string> ids;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      if (!ids.insert(tasks[i].id).second) {
        Fail("задача " + std::to_string(i + 1), "номер «" + tasks[i].id + "» уже встречался");
      }
    }
    return tasks;
  }

 private:
  static std::string Join(const std::string& place, const std::string& more) {
    return place.empty() ? more : place + ", " + more;
  }

  // An absent optional key gives an empty string. An absent required key is reported at the task's
  // place, not at the field.
  std::string String(const json& task, const std::string& place, const char* key,
                     bool required) const {
    const auto it = task.find(key);
    const std::string where = Join(place, std::string("поле «") + key + "»");
    if (it == task.end()) {
      if (required) Fail(place, std::string("нет поля «") + key + "»");
      return {};
    }
    if (!it->is_string()) Fail(where, "ожидается строка в кавычках");
    return it->get<std::string>();
  }

  // Returns the fallback when the key is absent. The value is read as long long, so a large number
  // is compared in full rather than narrowed first.
  int Choice(const json& task, const std::string& place, const char* key, int fallback,
             const int* choices, std::size_t count) const {
    const auto it = task.find(key);
    if (it == task.end()) return fallback;
    std::string allowed;
    for (std::size_t i = 0; i < count; ++i) {
      allowed += (i ? ", " : "") + std::to_string(choices[i]);
    }
    const std::string where = Join(place, std::string("поле «") + key + "»");
    if (!it->is_number_integer()) Fail(where, "ожидается целое число: " + allowed);
    const auto value = it->get<long long>();
    for (std::size_t i = 0; i < count; ++i) {
      if (value == choices[i]) return choices[i];
    }
    // Fail does not return, so no value is needed after it.
    Fail(where, "число " + std::to_string(value) + " не из допустимых: " + allowed);
  }

  // Unknown keys are rejected before any field is read. After the id is checked, place also
  // carries the id, so later messages name it.
  Task ReadTask(const json& value, std::string place, bool topLevel) {
    if (!value.is_object()) Fail(place, "ожидается объект задачи в фигурных скобках { }");
    static const std::set<std::string> kKnown = {"id",    "title", "text",   "funcs",
                                                 "range", "size",  "answer", "exam"};
    for (const auto& [key, field] : value.items()) {
      if (kKnown.count(key) == 0 && !(topLevel && key == "version")) {
        Fail(Join(place, "поле «" + key + "»"), "такого поля в задаче нет");
      }
    }
    Task task;
    task.id = String(value, place, "id", true);
    // An id has 1 to 40 characters, each drawn from a–z, 0–9, "-" and "_".
    const bool idSound =
        !task.id.empty() && task.id.size() <= 40 &&
        std::all_of(task.id.begin(), task.id.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        });
    if (!idSound) {
      Fail(Join(place, "поле «id»"),
           "номер задачи пишется латинскими строчными буквами, цифрами, «-» и «_», не длиннее 40 "
           "знаков");
    }
    // This gives, for example, "задача 3 («abc»)" in a list, or "задача «abc»" for a single task.
    place = place.empty() ? "задача «" + task.id + "»" : place + " («" + task.id + "»)";
    task.title = String(value, place, "title", true);
    if (task.title.empty()) Fail(Join(place, "поле «title»"), "название задачи пусто");
    task.text = String(value, place, "text", true);
    const auto funcs = value.find("funcs");
    if (funcs == value.end()) Fail(place, "нет поля «funcs» (список линий графиков)");
    if (!funcs->is_array()) Fail(Join(place, "поле «funcs»"), "ожидается список строк [ ]");
    for (std::size_t i = 0; i < funcs->size(); ++i) {
      if (!(*funcs)[i].is_string()) {
        Fail(Join(place, "поле «funcs», строка " + std::to_string(i + 1)),
             "ожидается строка в кавычках");
      }
      task.funcs.push_back((*funcs)[i].get<std::string>());
    }
    // The fallbacks 5 and 200 match the defaults in Task.
    task.range = Choice(value, place, "range", 5, kTaskRanges.data(), kTaskRanges.size());
    task.size = Choice(value, place, "size", 200, kTaskSizes.data(), kTaskSizes.size());
    task.answer = String(value, place, "answer", true);
    // The answer must compile as a Pascal condition. The compiler's line, column and message are
    // passed on in the sentence.
    const pascal::CompileResult compiled = pascal::CompileCondition(task.answer);
    if (compiled.error) {
      Fail(Join(place, "поле «answer»"),
           "ответ не компилируется: строка " + std::to_string(compiled.error->line) + ", столбец " +
               std::to_string(compiled.error->column) + ": " + compiled.error->message);
    }
    const auto exam = value.find("exam");
    if (exam != value.end()) {
      if (!exam->is_object()) Fail(Join(place, "поле «exam»"), "ожидается объект { }");
      // The exam object is kept as its serialized text; no field inside it is checked here.
      task.examJson = exam->dump();
    }
    return task;
  }

  std::string file_;
};

}  // namespace

std::vector<Task> ParseTasks(std::string_view text, const std::string& fileName) {
  Reader reader(fileName);
  json root;
  try {
    // The callback sees every parse event with its depth and aborts by throwing once the depth
    // exceeds kMaxDepth.
    root = json::parse(text.begin(), text.end(), [](int depth, json::parse_event_t, json&) {
      if (depth > kMaxDepth) throw DepthExceeded{static_cast<std::size_t>(depth)};
      return true;
    });
  } catch (const DepthExceeded&) {
    reader.Fail("", "вложенность скобок глубже " + std::to_string(kMaxDepth) + " уровней");
  } catch (const json::parse_error& e) {
    // The byte at which the parser gave up; 0 or past the end means the text ended too soon.
    const std::size_t at = e.byte == 0 ? 0 : e.byte - 1;
    const auto [line, column] = LineColumn(text, at);
    std::string fault;
    // A text of only whitespace is reported as an empty file, whatever position the parser gave.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
      fault = "файл пуст, ожидается объект JSON { }";
    } else if (at >= text.size()) {
      fault = "текст оборвался: не закрыта скобка или кавычка";
    } else if (std::string_view(e.what()).find("UTF-8") != std::string_view::npos ||
               std::string_view(e.what()).find("invalid string") != std::string_view::npos) {
      // The kind of fault is chosen by searching the library's message text.
      fault = "неверная строка: недопустимый знак или не в кодировке UTF-8";
    } else {
      fault = "неверная запись JSON: пропущена или лишняя запятая, кавычка, двоеточие или скобка";
    }
    reader.Fail("строка " + std::to_string(line) + ", столбец " + std::to_string(column), fault);
  } catch (const json::exception& e) {
    // A number beyond a double ("number overflow parsing '1E999'"): the place is where that
    // number stands.
    const std::string_view what = e.what();
    // The quoted text in the message is taken as the number. Its first occurrence in the file is
    // used as the place, and if no match is found the place is left empty.
    const auto open = what.find('\'');
    const auto close = what.rfind('\'');
    std::string place;
    if (open != std::string_view::npos && close > open + 1) {
      const auto at = text.find(what.substr(open + 1, close - open - 1));
      if (at != std::string_view::npos) {
        const auto [line, column] = LineColumn(text, at);
        place = "строка " + std::to_string(line) + ", столбец " + std::to_string(column);
      }
    }
    reader.Fail(place, "число слишком велико");
  }
  // This is reached only after a successful parse, since every catch branch above throws through
  // Fail.
  return reader.Read(root);
}

namespace {

// The bytes of a task file, at most kMaxTaskFileBytes.
std::string ReadTaskFileText(const std::filesystem::path& path, const std::string& name) {
  // The error_code overload does not throw: if the check fails, the path is treated as not a
  // directory and opening it is tried.
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    throw TaskFileError("Файл «" + name + "»: это папка, а не файл задачи.");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TaskFileError("Файл «" + name + "»: не удаётся открыть для чтения.");
  std::string text;
  char buffer[65536];
  // A final partial read sets failbit but leaves gcount above zero, so its bytes are still
  // appended. The size is checked after each chunk of at most 64 KiB.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxTaskFileBytes) {
      throw TaskFileError("Файл «" + name + "»: слишком велик для файла задач (больше 4 МБ).");
    }
  }
  // badbit marks a real read error, as distinct from reaching end of file.
  if (in.bad()) throw TaskFileError("Файл «" + name + "»: ошибка чтения.");
  return text;
}

}  // namespace

std::vector<Task> LoadTaskFile(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  std::vector<Task> tasks = ParseTasks(ReadTaskFileText(path, name), name);
  // Only this path sets file; ParseTasks leaves it empty.
  for (Task& task : tasks) task.file = path;
  return tasks;
}

std::string WithExamProgram(std::string_view text, const std::string& fileName,
                            const std::string& id, const std::string& program) {
  // The text is checked as a sound task file holding this id before it is parsed again into
  // ordered_json.
  const std::vector<Task> tasks = ParseTasks(text, fileName);
  const auto sameId = [&id](const Task& task) { return task.id == id; };
  if (std::none_of(tasks.begin(), tasks.end(), sameId)) {
    throw TaskFileError("Файл «" + fileName + "»: задачи «" + id + "» в нём больше нет.");
  }
  // Read again keeping the fields' order, so the file comes back as the teacher laid it out.
  nlohmann::ordered_json root = nlohmann::ordered_json::parse(text.begin(), text.end());
  // Starts at the root, which is the task itself in the single-task layout.
  nlohmann::ordered_json* task = &root;
  if (root.contains("tasks")) {
    for (auto& one : root["tasks"]) {
      // The last task with this id wins; ids are unique once ParseTasks has passed.
      if (one["id"] == id) task = &one;
    }
  }
  (*task)["exam"]["program"] = program;
  std::string written;
  // A UTF-8 byte order mark in the input is written back.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.starts_with(kBom)) written = kBom;
  // If any CRLF appears in the input, every newline of the output becomes CRLF. The dump uses
  // two-space indentation and keeps non-ASCII characters as UTF-8.
  const bool crlf = text.find("\r\n") != std::string_view::npos;
  for (const char c : root.dump(2, ' ', false) + "\n") {
    if (c == '\n' && crlf) written += '\r';
    written += c;
  }
  // Parsing the output again throws TaskFileError before anything is returned if the new program
  // made it unreadable.
  ParseTasks(written, fileName);  // what is written reads back
  return written;
}

void SaveExamProgram(const std::filesystem::path& path, const std::string& id,
                     const std::string& program) {
  const std::string name = path.filename().string();
  const auto fail = [&name](const std::string& fault) {
    throw TaskFileError("Файл «" + name + "»: " + fault + ". Файл не изменён.");
  };
  const std::string text =
      WithExamProgram(ReadTaskFileText(path, name), name, id, program);
  std::error_code code;
  // A link is followed: the file it names is the one replaced.
  const std::filesystem::path target = std::filesystem::weakly_canonical(path, code);
  if (code) fail("не удаётся найти, где он лежит (" + code.message() + ")");
  std::filesystem::path temporary;
  std::random_device random;
  // Up to 100 hidden names of the form ".name.N.tmp" are tried, with N below one million. A failed
  // existence check counts as absent.
  for (int attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += '.';
    hidden += std::to_string(random() % 1000000);
    hidden += ".tmp";
    const std::filesystem::path candidate = target.parent_path() / hidden;
    if (!std::filesystem::exists(candidate, code)) temporary = candidate;
  }
  if (temporary.empty()) fail("не удаётся создать временный файл рядом с ним");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) fail("не удаётся записать в его папку (нет прав или нет места)");
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the stream, so checking after close also catches write errors found at
    // flush.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, code);
      fail("ошибка записи (нет места на диске?)");
    }
  }
  // The replacement keeps the file's permissions.
  const auto permissions = std::filesystem::status(target, code).permissions();
  if (!code) std::filesystem::permissions(temporary, permissions, code);
  // Rename replaces the target in one step. On failure the temporary file is removed and the
  // original is left as it was.
  std::filesystem::rename(temporary, target, code);
  if (code) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    fail("не удаётся заменить его (" + code.message() + ")");
  }
}

}  // namespace oblast::drill
