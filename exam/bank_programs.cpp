/*
 * Reads the exam's list of task programs from a JSON text embedded in the program and finds them
 * by task id. BankPrograms parses kBankProgramsJson once, on first use, and FindBankProgram
 * searches that cached list in order, returning a pointer into it that stays valid for the rest of
 * the run.
 */
#include "exam/bank_programs.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace oblast::exam {

extern const char* const kBankProgramsJson;  // generated from resources/exam/bank_programs.json

std::vector<BankProgram> ParseBankPrograms(std::string_view json) {
  std::vector<BankProgram> out;
  try {
    const nlohmann::json root = nlohmann::json::parse(json);
    for (const auto& entry : root.at("programs")) {
      // task and program are required and must be strings; a missing mistake becomes an empty
      // string.
      out.push_back({entry.at("task").get<std::string>(), entry.at("program").get<std::string>(),
                     entry.value("mistake", std::string())});
    }
  } catch (const nlohmann::json::exception& e) {
    // Every JSON error, in parsing or in a lookup, is rethrown as std::runtime_error with a prefix
    // naming the list.
    throw std::runtime_error(std::string("программы задач: ") + e.what());
  }
  return out;
}

const std::vector<BankProgram>& BankPrograms() {
  static const std::vector<BankProgram> programs = ParseBankPrograms(kBankProgramsJson);
  return programs;
}

const BankProgram* FindBankProgram(std::string_view task) {
  for (const BankProgram& p : BankPrograms()) {
    // The first entry with the id wins; a later duplicate is never returned.
    if (p.task == task) return &p;
  }
  return nullptr;
}

}  // namespace oblast::exam
