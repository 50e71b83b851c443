#pragma once

// The exam's program is pascal/'s (pascal/program.h): read, compiled and run there, on the one
// Pascal front end. Here: its output sorted as the exam's map colours it.

#include <cstdint>
#include <string>
#include <string_view>

#include "pascal/program.h"

namespace oblast::exam {

using pascal::Cell;
using pascal::CompileProgram;
using pascal::Outcome;
using pascal::Program;
using pascal::ProgramCondition;
using pascal::ProgramResult;
using pascal::WriteReal;

// The output sorted as the map colours it.
enum class OutputClass : std::uint8_t {
  Belongs = 0,
  NotBelongs = 1,
  Nothing = 2,
  Runtime = 3,
  Other = 4
};
OutputClass Classify(const Outcome& outcome);
// The written text without its trailing line breaks and spaces.
std::string TrimmedText(std::string_view text);

}  // namespace oblast::exam
