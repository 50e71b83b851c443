// compile and check --lang: a condition read in the student's language.
#include "app/cli/cli.h"
#include "app/cli/cli_language.h"
#include "app/cli/cli_output.h"

namespace oblast::cli {

// The last --lang wins, even over a file name. An unknown name is a usage fault. Without --lang
// the file name decides, and when neither yields a language, Pascal is used.
core::Language ReadLanguage(const Options& options, const std::string& file) {
  if (const auto name = options.Last("--lang")) {
    if (const auto language = core::LanguageNamed(*name)) return *language;
    throw UsageError("неизвестный язык «" + Escape(*name) + "»: pascal, python или cpp");
  }
  if (const auto language = core::LanguageOfFile(file)) return *language;
  return core::Language::pascal;
}

// The record is error, line, column and escaped message, tab-separated.
void WriteStudentError(std::ostream& out, const core::StudentError& e) {
  out << "error\t" << e.line << '\t' << e.column << '\t' << Escape(e.message) << '\n';
}

// Stops gives a runtime record with its code. Any other kind prints the verdict, where everything
// but Yes reads as не принадлежит.
void WriteStudentAnswer(std::ostream& out, const core::StudentAnswer& a) {
  if (a.kind == core::StudentAnswer::Kind::Stops) {
    out << "runtime\t" << a.code << '\t' << Escape(a.message) << '\n';
  } else {
    out << (a.kind == core::StudentAnswer::Kind::Yes ? "принадлежит" : "не принадлежит") << '\n';
  }
}

void CheckInLanguage(core::Language language, const Options& options, std::ostream& out) {
  options.ExpectPositional(2, "check [--lang L] [--cond TEXT] X Y");
  const double x = ReadDouble(options.Positional()[0], "X");
  const double y = ReadDouble(options.Positional()[1], "Y");
  // A reading fault ends with an error record. Otherwise the condition is evaluated once at (x,
  // y).
  const core::StudentReading r = core::ReadStudentCondition(language, ReadCondition(options));
  if (r.error) return WriteStudentError(out, *r.error);
  WriteStudentAnswer(out, r.condition->At(x, y));
}

void RunProgram(core::Language language, const std::string& text, double x, double y,
                std::ostream& out) {
  const core::ProgramRun run = core::RunExamProgram(language, text, x, y);
  // A compile fault is checked before the run's outcome. A run that stops prints its code and
  // message; otherwise its whole output is escaped into one record.
  if (run.error) return WriteStudentError(out, *run.error);
  if (run.stops) {
    out << "runtime\t" << run.code << '\t' << Escape(run.message) << '\n';
  } else {
    out << "output\t" << Escape(run.output) << '\n';
  }
}

void CmdCompile(const Args& args, std::ostream& out) {
  const Options options("compile", args, {{"--cond", 1}, {"--lang", 1}});
  options.ExpectPositional(0, "compile [--lang L] [--cond TEXT]");
  // No file is passed, so only --lang or the Pascal default decides.
  const core::Language language = ReadLanguage(options);
  // Pascal's verdict carries its notes: the pascal command's own records.
  if (language == core::Language::pascal) return CmdPascal(Args{"--cond", ReadCondition(options)}, out);
  // C++'s verdict carries its notes too: what compiles and is read otherwise.
  const core::StudentReading r = core::ReadStudentCondition(language, ReadCondition(options));
  if (r.error) return WriteStudentError(out, *r.error);
  out << "compiles\n";
  // Notes appear only after "compiles", one record each with line and column.
  for (const core::StudentError& n : r.notes)
    out << "note\t" << n.line << '\t' << n.column << '\t' << Escape(n.message) << '\n';
}

}  // namespace oblast::cli
