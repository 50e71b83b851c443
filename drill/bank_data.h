#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace oblast::drill {

// One task file of the bank as the build carried it in (resources/tasks/*.json).
struct BankFile {
  const char* name;
  const char* bytes;
  std::size_t size;
  std::string_view Text() const { return {bytes, size}; }
};
const std::vector<BankFile>& BankFiles();

}  // namespace oblast::drill
