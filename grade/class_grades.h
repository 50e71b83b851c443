#pragma once

// A class's answers judged against one task, and the grades written for people: a header row,
// fixed columns, Russian words, the point as the window writes it and the sentence it shows.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/language.h"
#include "drill/task.h"
#include "drill/verdict.h"
#include "grade/class_list.h"

namespace oblast::grade {

struct Grade {
  ClassLine line;
  std::optional<drill::Verdict> verdict;  // none: the line has no TAB
  std::string explanation;                // the sentence the window shows for the verdict
};

struct ClassGrades {
  std::vector<Grade> grades;  // in the order of the list
  bool windows1251 = false;
  int Correct() const;
};

// Every line judged (each different answer once, shared out among the processor's cores).
ClassGrades GradeClass(const ClassList& list, const drill::Task& task,
                       core::Language language = core::Language::pascal);

// The cells a person reads: «верно», «неверно», «не компилируется», «не прочитано»; the first
// counterexample as "(0,5; 1,25)"; the explanation.
std::string VerdictWord(const Grade& grade);
std::string PointCell(const Grade& grade);
std::string ExplanationCell(const Grade& grade);

// The remark said when the list was read as Windows-1251.
inline constexpr const char* kWindows1251Note =
    "список прочитан в кодировке Windows-1251 (в нём нет UTF-8)";

// For spreadsheets: UTF-8 with a byte-order mark, RFC 4180 (CRLF, quoted where needed), a header
// row, one row a line, an empty row and the total.
void WriteCsv(std::ostream& out, const ClassGrades& grades);
// For a terminal: the same columns aligned, the total and how many of each verdict.
void WriteText(std::ostream& out, const ClassGrades& grades);

}  // namespace oblast::grade
