#pragma once

// --lang L: the student's language of a condition or program (core/language.h).
#include <optional>
#include <ostream>
#include <string>

#include "app/cli/cli_args.h"
#include "core/language.h"

namespace oblast::cli {

// --lang L (pascal, python, cpp), else the language of the program file's name, else Pascal;
// an unknown name is a usage fault.
core::Language ReadLanguage(const Options& options, const std::string& file = {});

// check --lang L for a language other than Pascal: the answer, the runtime record or the error.
void CheckInLanguage(core::Language language, const Options& options, std::ostream& out);

// `program`: the exam's whole program in the language run with X Y typed; its output, the
// run-time record it stops with, or its compile fault.
void RunProgram(core::Language language, const std::string& text, double x, double y,
                std::ostream& out);

void WriteStudentError(std::ostream& out, const core::StudentError& e);
void WriteStudentAnswer(std::ostream& out, const core::StudentAnswer& a);

}  // namespace oblast::cli
