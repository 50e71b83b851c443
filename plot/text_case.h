#pragma once

#include <string>
#include <string_view>

namespace oblast::plot {

// Case conversion of the user's texts: the Latin letters and the Russian alphabet (А–Я, Ё and
// а–я, ё). UTF-8 in and out; every letter keeps its byte length, so byte positions in the
// converted copy match those in the original.
std::string LowerCaseText(std::string_view text);
std::string UpperCaseText(std::string_view text);

}  // namespace oblast::plot
