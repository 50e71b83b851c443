#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "engine/errors.h"
#include "engine/real6.h"

namespace oblast::cli {

// Escapes a text field so that a record stays one line.
std::string Escape(std::string_view text);
// value<TAB><12 hex digits><TAB><%.17g>
void WriteValue(std::ostream& out, Real6 v);
// error<TAB><kind><TAB><escaped message>
void WriteError(std::ostream& out, const EError& e);

}  // namespace oblast::cli
