// `program` and `table`: the exam's program run at a point, and the exam's table of regions.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/cli/cli.h"
#include "app/cli/cli_args.h"
#include "app/cli/cli_exam.h"
#include "app/cli/cli_output.h"
#include "exam/program.h"
#include "exam/regions.h"
#include "exam/table.h"
#include "plot/defaults.h"

namespace oblast::cli {

namespace {

std::string ReadProgramFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("не удаётся прочитать файл программы «" + Escape(path) + "»");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

void WriteCompileError(std::ostream& out, const pascal::CompileError& e) {
  out << "error\t" << e.line << '\t' << e.column << '\t' << Escape(e.message) << '\n';
}

}  // namespace

drill::Verdict JudgeProgramFile(const std::string& target, const std::string& file,
                                const drill::TProbeShape& shape) {
  const exam::ProgramResult compiled = exam::CompileProgram(ReadProgramFile(file));
  drill::Verdict verdict;
  if (!compiled.program) {
    verdict.kind = drill::Verdict::Kind::CompileError;
    verdict.error = compiled.error;
    return verdict;
  }
  const pascal::CompileResult answer = pascal::CompileCondition(target);
  if (!answer.expression) throw UsageError("ответ --target не компилируется");
  drill::TProbeShape probe = shape;
  for (double v : drill::NumbersIn(target)) probe.coordinates.push_back(v);
  return exam::CompareProgram(*compiled.program, drill::TConditionMembership(answer.expression),
                              probe);
}

void CmdProgram(const Args& args, std::ostream& out) {
  ExpectWords(args, 3, "program PROGRAM X Y");
  const double x = ReadDouble(args[1], "X");
  const double y = ReadDouble(args[2], "Y");
  const exam::ProgramResult compiled = exam::CompileProgram(ReadProgramFile(args[0]));
  if (!compiled.program) {
    WriteCompileError(out, *compiled.error);
    return;
  }
  const exam::Outcome outcome = compiled.program->Run(x, y);
  if (outcome.kind == exam::Outcome::Kind::Runtime) {
    out << "runtime\t" << static_cast<int>(outcome.error) << '\t'
        << Escape(pascal::RuntimeMessage(outcome.error)) << '\n';
  } else {
    out << "output\t" << Escape(outcome.text) << '\n';
  }
}

void CmdTable(const Args& args, std::ostream& out) {
  const Options options("table", args,
                        {{"--range", 1}, {"--func", 1}, {"--no-funcs"}, {"--target", 1}});
  options.ExpectPositional(
      1, "table [--range R] [--func LINE]... [--no-funcs] [--target TEXT] PROGRAM");
  const int range = ReadRange(options);
  const std::vector<std::string> funcs = ReadFuncLines(options);
  const std::optional<std::string> target = options.Last("--target");
  const std::string& file = options.Positional()[0];
  pascal::CompileResult targetCompiled;
  if (target) {
    targetCompiled = pascal::CompileCondition(*target);
    if (!targetCompiled.expression) {
      throw UsageError("table: ответ --target не компилируется: " +
                       Escape(targetCompiled.error->message));
    }
  }
  const exam::ProgramResult compiled = exam::CompileProgram(ReadProgramFile(file));
  if (!compiled.program) {
    WriteCompileError(out, *compiled.error);
    return;
  }
  const exam::RegionMap regions(funcs, range);
  const exam::Table table =
      exam::MakeTable(*compiled.program, regions, targetCompiled.expression.get());
  out << "columns";
  for (const std::string& c : table.columns) out << '\t' << Escape(c);
  out << '\n';
  for (const exam::TableRow& row : table.rows) {
    out << row.letter << '\t' << Number(row.x) << '\t' << Number(row.y);
    for (const std::string& c : row.cells) out << '\t' << c;
    out << '\t' << Escape(row.output);
    if (row.correct) out << '\t' << (*row.correct ? "да" : "нет");
    out << '\n';
  }
}

}  // namespace oblast::cli
