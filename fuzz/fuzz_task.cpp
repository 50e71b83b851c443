// The task loader on any bytes: it reads a sound task file, or throws its one TaskFileError with
// a message naming the file, and nothing else escapes. A task it accepts is whole: an id of the
// documented letters, a range and a size the window offers, an answer that compiles.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "drill/task.h"
#include "pascal/pascal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    for (const oblast::drill::Task& task : oblast::drill::ParseTasks(text, "fuzz.json")) {
      if (task.id.empty() || task.id.size() > 40) std::abort();
      bool rangeKnown = false;
      for (int r : oblast::drill::kTaskRanges) rangeKnown = rangeKnown || r == task.range;
      bool sizeKnown = false;
      for (int s : oblast::drill::kTaskSizes) sizeKnown = sizeKnown || s == task.size;
      if (!rangeKnown || !sizeKnown) std::abort();
      if (!oblast::pascal::CompileCondition(task.answer).expression) std::abort();
    }
  } catch (const oblast::drill::TaskFileError& e) {
    if (std::string_view(e.what()).find("«fuzz.json»") == std::string_view::npos) std::abort();
  }
  return 0;
}
