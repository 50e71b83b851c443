#include "drill/bank_data.h"
#include "drill/task.h"

namespace oblast::drill {

namespace {

struct LoadedBank {
  std::vector<Task> tasks;
  std::vector<std::string> faults;
};

// The bank read once. A file with a fault is left out and its fault kept: the tests load every
// file of the bank, so a fault here is a fault of the build.
const LoadedBank& Loaded() {
  static const LoadedBank bank = [] {
    LoadedBank loaded;
    for (const BankFile& file : BankFiles()) {
      try {
        for (Task& task : ParseTasks(file.Text(), file.name)) {
          loaded.tasks.push_back(std::move(task));
        }
      } catch (const TaskFileError& e) {
        loaded.faults.emplace_back(e.what());
      }
    }
    return loaded;
  }();
  return bank;
}

}  // namespace

const std::vector<Task>& Bank() {
  return Loaded().tasks;
}

const std::vector<std::string>& BankFaults() {
  return Loaded().faults;
}

const Task* FindBankTask(std::string_view id) {
  for (const Task& task : Bank()) {
    if (task.id == id) return &task;
  }
  return nullptr;
}

}  // namespace oblast::drill
