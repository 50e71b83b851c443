// pascal, check --pascal and render --pascal: the condition read as the Pascal compiler reads it.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "app/cli/cli.h"
#include "app/cli/cli_args.h"
#include "app/cli/cli_language.h"
#include "app/cli/cli_output.h"
#include "core/core.h"
#include "core/pascal_picture.h"

namespace oblast::cli {

namespace {

void WriteCompileError(std::ostream& out, const pascal::CompileError& e) {
  out << "error\t" << e.line << '\t' << e.column << '\t' << Escape(e.message) << '\n';
}

void WriteRuntime(std::ostream& out, pascal::RuntimeError e) {
  // The code is the enum's integer value, followed by its escaped message.
  out << "runtime\t" << static_cast<int>(e) << '\t' << Escape(pascal::RuntimeMessage(e)) << '\n';
}

}  // namespace

void CmdPascal(const Args& args, std::ostream& out) {
  const Options options("pascal", args, {{"--cond", 1}});
  options.ExpectPositional(0, "pascal [--cond TEXT]");
  // A compile fault yields one error record and nothing more. Otherwise "compiles" is followed by
  // one note record per note.
  const pascal::CompileResult r = core::CompileCondition(ReadCondition(options));
  if (r.error) {
    WriteCompileError(out, *r.error);
    return;
  }
  out << "compiles\n";
  for (const pascal::Note& n : r.notes) {
    out << "note\t" << n.line << '\t' << n.column << '\t' << Escape(n.message) << '\n';
  }
}

void CmdCheckPascal(const Options& options, std::ostream& out) {
  // Exactly X and Y must follow the options.
  options.ExpectPositional(2, "check [--pascal] [--cond TEXT] X Y");
  const double x = ReadDouble(options.Positional()[0], "X");
  const double y = ReadDouble(options.Positional()[1], "Y");
  const pascal::CompileResult r = core::CompileCondition(ReadCondition(options));
  if (r.error) {
    WriteCompileError(out, *r.error);
    return;
  }
  // The compiled expression is evaluated at the doubles. A runtime answer prints the error's code
  // and message; otherwise Yes or No becomes the verdict.
  const pascal::Answer a = pascal::Evaluate(*r.expression, x, y);
  if (a.kind == pascal::Answer::Kind::Runtime) {
    WriteRuntime(out, a.error);
  } else {
    out << (a.kind == pascal::Answer::Kind::Yes ? "принадлежит" : "не принадлежит") << '\n';
  }
}

// The student's reading paints the region into a picture already built. A reading fault goes to
// the records instead and leaves the picture as it was.
void FillInLanguage(plot::PlotState& state, const std::string& condition, core::Language language,
                    std::ostream& records) {
  const core::StudentReading r = core::ReadStudentCondition(language, condition);
  if (r.error) {
    WriteStudentError(records, *r.error);
    return;
  }
  core::PaintStudentAnswer(state, *r.condition);
}

}  // namespace oblast::cli
