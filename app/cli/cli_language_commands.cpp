// compile and check --lang: a condition read in the student's language.
#include "app/cli/cli.h"
#include "app/cli/cli_language.h"
#include "app/cli/cli_output.h"
#include "python/program.h"

namespace oblast::cli {

core::Language ReadLanguage(const Options& options, const std::string& file) {
  if (const auto name = options.Last("--lang")) {
    if (const auto language = core::LanguageNamed(*name)) return *language;
    throw UsageError("неизвестный язык «" + Escape(*name) + "»: pascal, python или cpp");
  }
  if (const auto language = core::LanguageOfFile(file)) return *language;
  return core::Language::pascal;
}

void WriteStudentError(std::ostream& out, const core::StudentError& e) {
  out << "error\t" << e.line << '\t' << e.column << '\t' << Escape(e.message) << '\n';
}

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
  const core::StudentReading r = core::ReadStudentCondition(language, ReadCondition(options));
  if (r.error) return WriteStudentError(out, *r.error);
  WriteStudentAnswer(out, r.condition->At(x, y));
}

void RunPythonScript(const std::string& text, double x, double y, std::ostream& out) {
  const python::ScriptResult compiled = python::CompileScript(text);
  if (!compiled.script) {
    return WriteStudentError(out, {compiled.error->line, compiled.error->column, compiled.error->message});
  }
  const python::Outcome outcome = python::RunScript(*compiled.script, x, y);
  if (outcome.exception != python::Exception::None) {
    out << "runtime\t" << python::ExceptionName(outcome.exception) << '\t' << Escape(outcome.message) << '\n';
  } else {
    out << "output\t" << Escape(outcome.text) << '\n';
  }
}

void CmdCompile(const Args& args, std::ostream& out) {
  const Options options("compile", args, {{"--cond", 1}, {"--lang", 1}});
  options.ExpectPositional(0, "compile [--lang L] [--cond TEXT]");
  const core::Language language = ReadLanguage(options);
  // Pascal's verdict carries its notes: the pascal command's own records.
  if (language == core::Language::pascal) return CmdPascal(Args{"--cond", ReadCondition(options)}, out);
  const core::StudentReading r = core::ReadStudentCondition(language, ReadCondition(options));
  if (r.error) return WriteStudentError(out, *r.error);
  out << "compiles\n";
}

}  // namespace oblast::cli
