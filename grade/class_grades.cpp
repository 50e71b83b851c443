/*
 * Grades one class list against one task and writes the grades as CSV or as aligned text.
 * GradeClass gathers the distinct conditions into a map and judges each one once. The work is
 * spread over up to eight threads, which take entries by index from a shared atomic counter. It
 * then builds one Grade per list line, in list order, copying the shared verdict and sentence.
 * VerdictWord, PointCell and ExplanationCell turn a Grade into the cells of a row, and WriteCsv
 * and WriteText each lay out the header, one row per grade and the count of correct answers.
 */
#include "grade/class_grades.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "core/core.h"
#include "exact/rational.h"

namespace oblast::grade {

namespace {

// The sentence the window's strip shows for a verdict.
std::string WindowSentence(const std::string& condition, const drill::Verdict& verdict,
                           const drill::Task& task) {
  switch (verdict.kind) {
    case drill::Verdict::Kind::Correct:
      return "Верно!";
    case drill::Verdict::Kind::CompileError: {
      const pascal::CompileError error = verdict.error.value_or(pascal::CompileError{});
      return "Неверно: условие не компилируется (строка " + std::to_string(error.line) +
             ", столбец " + std::to_string(error.column) + "): " + error.message;
    }
    case drill::Verdict::Kind::Wrong:
      break;
  }
  // Only a Wrong verdict reaches here, and it must hold at least one counterexample, because
  // front() is read without a check.
  const drill::Counterexample& first = verdict.examples.front();
  const pascal::CompileResult student = pascal::CompileCondition(condition);
  const pascal::CompileResult answer = pascal::CompileCondition(task.answer);
  // Both texts are compiled again to build the membership sentence. If either fails, the
  // explanation is just the bare word with no point.
  if (!student.expression || !answer.expression) return "Неверно";
  return "Неверно: " + drill::DescribeCounterexample(first) + " (" +
         drill::CounterexampleSentence(first, drill::PascalMembership(answer.expression),
                                       drill::PascalMembership(student.expression)) +
         ")";
}

// A coordinate as the window writes it: a decimal with a comma, or an exact expression as it is.
std::string Coordinate(const std::string& text) {
  return exact::ParseDecimal(text) ? drill::RussianDecimal(text) : text;
}

// Characters (code points) in a UTF-8 text.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "ёж" is 4
    // bytes but 2 characters, so Cyrillic names line up by characters.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// One CSV field: quoted when it holds a comma, a quote or a line break (RFC 4180). A field that
// a spreadsheet would take for a formula (=, +, -, @ first) gets an apostrophe before it, so
// that a name typed by a pupil never runs as one.
std::string CsvField(std::string text) {
  // Tab and carriage return also get the apostrophe, so "=1+1" is written as '=1+1. The apostrophe
  // is added before the quoting test, so it ends up inside any quotes.
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    text.insert(text.begin(), '\'');
  }
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    // Each quote is doubled inside the quoted field: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::vector<std::string> Row(const Grade& grade) {
  return {grade.line.name, VerdictWord(grade), PointCell(grade), ExplanationCell(grade)};
}

const std::vector<std::string> kHeader = {"Ученик", "Оценка", "Точка", "Пояснение"};

std::string Total(const ClassGrades& grades) {
  return std::to_string(grades.Correct()) + " из " + std::to_string(grades.grades.size());
}

}  // namespace

int ClassGrades::Correct() const {
  return static_cast<int>(std::count_if(grades.begin(), grades.end(), [](const Grade& g) {
    return g.verdict && g.verdict->kind == drill::Verdict::Kind::Correct;
  }));
}

ClassGrades GradeClass(const ClassList& list, const drill::Task& task, core::Language language) {
  // A class hands in the same few answers many times over: each is judged once, and the
  // different ones are shared out among the processor's cores.
  struct Judged {
    drill::Verdict verdict;
    std::string explanation;
  };
  // Keying the map by the exact condition text merges identical answers, so each entry is judged
  // once. The map is not changed after this loop, so the pointers in work stay valid while the
  // threads run.
  std::map<std::string, Judged> judged;
  for (const ClassLine& line : list.lines) {
    if (line.condition) judged.emplace(*line.condition, Judged{});
  }
  std::vector<std::pair<const std::string, Judged>*> work;
  for (auto& entry : judged) work.push_back(&entry);
  std::atomic<std::size_t> next = 0;
  auto judgeSome = [&] {
    // Each fetch of next hands an index to exactly one thread, so each entry is written by a
    // single thread. A thread stops once its index passes the end.
    for (std::size_t k = next++; k < work.size(); k = next++) {
      Judged& j = work[k]->second;
      j.verdict = core::JudgeInLanguage(language, work[k]->first, task);
      j.explanation = WindowSentence(work[k]->first, j.verdict, task);
    }
  };
  // hardware_concurrency may return 0, and max lifts that to 1. The min caps the total at 8, so
  // with 4 cores there are 3 helpers plus the calling thread.
  const unsigned helpers =
      std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 8) - 1;
  std::vector<std::thread> threads;
  // No more helpers are started than the entries beyond the caller's first one: with 2 distinct
  // conditions, at most 1 helper starts.
  for (unsigned t = 0; t < helpers && t + 1 < work.size(); ++t) threads.emplace_back(judgeSome);
  judgeSome();
  for (std::thread& thread : threads) thread.join();

  ClassGrades grades;
  grades.windows1251 = list.windows1251;
  for (const ClassLine& line : list.lines) {
    Grade grade{line, std::nullopt, {}};
    if (line.condition) {
      // at() always finds the entry, because every line's condition was inserted into the map
      // above.
      const Judged& j = judged.at(*line.condition);
      grade.verdict = j.verdict;
      grade.explanation = j.explanation;
    } else {
      grade.explanation = "Строка " + std::to_string(line.number) +
                          " не прочитана: в ней нет знака табуляции между именем и условием";
    }
    grades.grades.push_back(std::move(grade));
  }
  return grades;
}

std::string VerdictWord(const Grade& grade) {
  if (!grade.verdict) return "не прочитано";
  switch (grade.verdict->kind) {
    case drill::Verdict::Kind::Correct:
      return "верно";
    case drill::Verdict::Kind::CompileError:
      return "не компилируется";
    case drill::Verdict::Kind::Wrong:
      break;
  }
  return "неверно";
}

std::string PointCell(const Grade& grade) {
  // Only a Wrong verdict has a point; correct, uncompiled and unread lines leave this cell empty.
  if (!grade.verdict || grade.verdict->kind != drill::Verdict::Kind::Wrong) return {};
  const drill::Counterexample& first = grade.verdict->examples.front();
  std::string cell = "(";
  cell += Coordinate(drill::DecimalX(first));
  cell += "; ";
  cell += Coordinate(drill::DecimalY(first));
  cell += ')';
  return cell;
}

std::string ExplanationCell(const Grade& grade) { return grade.explanation; }

void WriteCsv(std::ostream& out, const ClassGrades& grades) {
  auto row = [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) out << (i ? "," : "") << CsvField(cells[i]);
    out << "\r\n";
  };
  // The UTF-8 byte order mark comes before the header. Rows end in CRLF, and a blank line
  // separates the total row from the grades.
  out << "\xEF\xBB\xBF";
  row(kHeader);
  for (const Grade& grade : grades.grades) row(Row(grade));
  out << "\r\n";
  row({"Итого", Total(grades)});
}

void WriteText(std::ostream& out, const ClassGrades& grades) {
  std::vector<std::vector<std::string>> rows = {kHeader};
  for (const Grade& grade : grades.grades) rows.push_back(Row(grade));
  std::vector<std::size_t> widths(kHeader.size(), 0);
  for (const auto& r : rows) {
    for (std::size_t i = 0; i < r.size(); ++i) widths[i] = std::max(widths[i], Width(r[i]));
  }
  for (const auto& r : rows) {
    std::string line;
    for (std::size_t i = 0; i < r.size(); ++i) {
      line += r[i];
      // Pads each cell to its column width plus two spaces. For a column of width 6, a 3-character
      // cell gets 5 spaces. The last cell is not padded, and trailing blanks left by an empty last
      // cell are trimmed.
      if (i + 1 < r.size()) line += std::string(widths[i] - Width(r[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
  out << '\n';
  if (grades.windows1251) out << "Примечание: " << kWindows1251Note << ".\n";
  out << "Итого: " << Total(grades) << '\n';
  std::map<std::string, int> counts;
  // Counts are keyed by the verdict word. They are then listed in a fixed order, and kinds with no
  // lines are skipped.
  for (const Grade& grade : grades.grades) ++counts[VerdictWord(grade)];
  std::string kinds;
  for (const char* word : {"верно", "неверно", "не компилируется", "не прочитано"}) {
    if (counts[word] == 0) continue;
    kinds += (kinds.empty() ? "" : ", ") + std::string(word) + " — " + std::to_string(counts[word]);
  }
  out << kinds << '\n';
}

}  // namespace oblast::grade
