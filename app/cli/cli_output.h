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
void WriteValue(std::ostream& out, engine::Real6 v);
// error<TAB><kind><TAB><escaped message>
void WriteError(std::ostream& out, const engine::EError& e);
// A number as short as it reads back to the same double ("0.5", "-1.25"; never "-0").
std::string ShortNumber(double v);

}  // namespace oblast::cli
