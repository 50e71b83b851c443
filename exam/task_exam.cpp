/*
 * Reads a task's "exam" JSON text into a TaskExam and stops at the first bad field by throwing a
 * TaskFileError in Russian. ReadTaskExam parses the text and passes the object to Reader::Read.
 * Read checks the allowed keys and the program, then hands each letter place to ReadPlace.
 * TaskExamOf fills an absent program from the bank by task id.
 */
#include "exam/task_exam.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "exam/bank_programs.h"

namespace oblast::exam {

namespace {

using nlohmann::json;

class Reader {
 public:
  // The prefix is built once, so every message from Fail begins with the same file and task names.
  Reader(const std::string& fileName, const drill::Task& task)
      : prefix_("Файл «" + fileName + "», задача «" + task.id + "», ") {}

  // where: "поле «exam.letters», место 2, поле «x»"
  [[noreturn]] void Fail(const std::string& where, const std::string& fault) const {
    throw drill::TaskFileError(prefix_ + where + ": " + fault + ".");
  }
  static std::string Field(const std::string& name) { return "поле «" + name + "»"; }

  // Unknown keys are rejected before any value is read. Both fields are optional, so an object
  // with neither yields an empty TaskExam.
  TaskExam Read(const json& exam) const {
    if (!exam.is_object()) Fail(Field("exam"), "ожидается объект { }");
    for (const auto& [key, value] : exam.items()) {
      if (key != "program" && key != "letters") {
        Fail(Field("exam." + key), "такого поля в части «exam» нет (есть «program» и «letters»)");
      }
    }
    TaskExam out;
    if (const auto it = exam.find("program"); it != exam.end()) {
      if (!it->is_string()) Fail(Field("exam.program"), "ожидается текст программы в кавычках");
      out.program = it->get<std::string>();
      // A program given as nothing but spaces, tabs or line breaks is refused, while an absent
      // program is allowed and stays empty.
      if (out.program.find_first_not_of(" \t\r\n") == std::string::npos) {
        Fail(Field("exam.program"), "текст программы пуст");
      }
    }
    if (const auto it = exam.find("letters"); it != exam.end()) {
      if (!it->is_array()) Fail(Field("exam.letters"), "ожидается список мест букв [ ]");
      std::set<std::string> seen;
      for (std::size_t i = 0; i < it->size(); ++i) {
        out.letters.push_back(
            ReadPlace((*it)[i], Field("exam.letters") + ", место " + std::to_string(i + 1)));
        // Duplicates are reported at the later place, counted from 1: letters A, B, A fail at
        // "место 3".
        if (!seen.insert(out.letters.back().letter).second) {
          Fail(Field("exam.letters") + ", место " + std::to_string(i + 1),
               "буква «" + out.letters.back().letter + "» уже встречалась");
        }
      }
    }
    return out;
  }

 private:
  LetterPlace ReadPlace(const json& place, const std::string& field) const {
    if (!place.is_object()) {
      Fail(field, "ожидается объект вида { \"letter\": \"A\", \"x\": 1, \"y\": 2 }");
    }
    for (const auto& [key, value] : place.items()) {
      if (key != "letter" && key != "x" && key != "y") {
        Fail(field + ", поле «" + key + "»", "такого поля у места буквы нет");
      }
    }
    LetterPlace out;
    const auto letter = place.find("letter");
    if (letter == place.end()) Fail(field, "нет поля «letter» (буква области)");
    if (!letter->is_string()) Fail(field + ", поле «letter»", "ожидается строка в кавычках");
    out.letter = letter->get<std::string>();
    // A letter is what the paper prints over a region: a few characters, no line breaks.
    if (out.letter.empty() || out.letter.size() > 8 ||
        out.letter.find_first_of(" \t\r\n") != std::string::npos) {
      Fail(field + ", поле «letter»", "буква области — от 1 до 8 знаков без пробелов");
    }
    for (const char* axis : {"x", "y"}) {
      const auto it = place.find(axis);
      if (it == place.end()) Fail(field, std::string("нет поля «") + axis + "» (координата)");
      if (!it->is_number() || !std::isfinite(it->get<double>())) {
        Fail(field + ", поле «" + axis + "»", "ожидается число");
      }
      (axis[0] == 'x' ? out.x : out.y) = it->get<double>();
    }
    return out;
  }

  std::string prefix_;
};

}  // namespace

std::optional<TaskExam> ReadTaskExam(const drill::Task& task, const std::string& fileName) {
  // An empty examJson means the task has no "exam" part, which is not an error.
  if (task.examJson.empty()) return std::nullopt;
  const Reader reader(fileName, task);
  json exam;
  try {
    exam = json::parse(task.examJson);
  } catch (const json::exception&) {
    // Fail throws, so an unparsed exam never reaches Read.
    reader.Fail(Reader::Field("exam"), "неверная запись JSON");
  }
  return reader.Read(exam);
}

TaskExam TaskExamOf(const drill::Task& task, const std::string& fileName) {
  // Letter places from the file are kept even when the program comes from the bank.
  TaskExam out = ReadTaskExam(task, fileName).value_or(TaskExam{});
  if (out.program.empty()) {
    if (const BankProgram* bank = FindBankProgram(task.id)) out.program = bank->program;
  }
  return out;
}

}  // namespace oblast::exam
