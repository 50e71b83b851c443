#include <cstdio>

#include "drill/bank_data.h"
#include "drill/task.h"

namespace oblast::drill {

const std::vector<Task>& Bank() {
  static const std::vector<Task> bank = [] {
    std::vector<Task> tasks;
    for (const BankFile& file : BankFiles()) {
      // The tests load every file of the bank; a fault here is a fault of the build.
      try {
        for (Task& task : ParseTasks(file.Text(), file.name)) tasks.push_back(std::move(task));
      } catch (const TaskFileError& e) {
        std::fprintf(stderr, "oblast: %s\n", e.what());
      }
    }
    return tasks;
  }();
  return bank;
}

const Task* FindBankTask(std::string_view id) {
  for (const Task& task : Bank()) {
    if (task.id == id) return &task;
  }
  return nullptr;
}

}  // namespace oblast::drill
