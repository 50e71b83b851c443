/*
 * Sorts a run's outcome into the classes the exam's map colours by: a runtime stop first, whatever
 * was written before it, then empty output, then the two exact answers compared after TrimmedText,
 * and everything else as Other.
 */
#include "exam/output_class.h"

namespace oblast::exam {

OutputClass Classify(const Outcome& outcome) {
  if (outcome.kind == Outcome::Kind::Runtime) return OutputClass::Runtime;
  const std::string text = TrimmedText(outcome.text);
  if (outcome.text.empty()) return OutputClass::Nothing;
  if (text == "принадлежит") return OutputClass::Belongs;
  if (text == "не принадлежит") return OutputClass::NotBelongs;
  return OutputClass::Other;
}

std::string TrimmedText(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' ')) --end;
  std::size_t begin = 0;
  while (begin < end && text[begin] == ' ') ++begin;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace oblast::exam
