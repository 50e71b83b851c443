#pragma once

// The exam's wrong programs for tasks of the drill's bank (resources/exam/bank_programs.json,
// carried in the program): the task's id, the program as the exam prints it, and what is wrong
// with it (for the teacher).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oblast::exam {

struct BankProgram {
  std::string task;  // the drill task's id
  std::string program;
  std::string mistake;
};

// Throws std::runtime_error on a malformed list.
std::vector<BankProgram> ParseBankPrograms(std::string_view json);
const std::vector<BankProgram>& BankPrograms();
const BankProgram* FindBankProgram(std::string_view task);

}  // namespace oblast::exam
