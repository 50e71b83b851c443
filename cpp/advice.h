#pragma once

// The program's own Russian words for each compile error and each note (private to cpp/): one
// table, so that the condition and the whole programs say the same thing of the same fault.

#include <string>
#include <string_view>

#include "cpp/cpp.h"

namespace oblast::cpp {

// `quoted` is the student's text at the fault (a token, a name, an operand); `extra` a second
// text where the message needs one (a function's name beside its arguments, ...).
std::string Advice(ErrorCode code, std::string_view quoted, std::string_view extra = {});

// The notes on constructs that compile and mean something else.
std::string XorNote(std::string_view whole, std::string_view left, std::string_view rest,
                    bool alwaysTrue);
std::string IntegerDivisionNote(std::string_view division, long long value);
std::string ChainNote(std::string_view left, std::string_view middle, std::string_view rest);
std::string AssignmentNote();
std::string NotOnLeftNote(std::string_view operand, std::string_view whole, std::string_view rest,
                          std::string_view fix);
std::string OverflowNote(std::string_view expression, long long value);
std::string CommaNote(std::string_view whole, std::string_view right, bool decimalComma);

}  // namespace oblast::cpp
