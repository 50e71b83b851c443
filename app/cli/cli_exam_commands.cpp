// `program` and `table`: the exam's program run at a point, and the exam's table of regions.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/cli/cli.h"
#include "app/cli/cli_exam.h"
#include "app/cli/cli_output.h"
#include "exam/program.h"
#include "exam/regions.h"
#include "exam/table.h"
#include "plot/defaults.h"

namespace oblast::cli {

namespace {

// The coordinate syntax of the command line (sign, digits, point and digits, exponent), read as
// the nearest double.
double ParseDoubleCoordinate(const std::string& text, const char* what) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool ok = digits();
  if (ok && i < text.size() && text[i] == '.') {
    ++i;
    digits();
  }
  if (ok && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    ok = digits();
  }
  if (!ok || i != text.size())
    throw UsageError(std::string(what) + ": not a number: '" + Escape(text) + "'");
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  double value = 0;
  const auto result = std::from_chars(begin, text.data() + text.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) {
    throw UsageError(std::string(what) + ": number too large: '" + Escape(text) + "'");
  }
  return value;
}

std::string ReadProgramFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("cannot read the program file '" + Escape(path) + "'");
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
  if (!answer.expression) throw UsageError("the target does not compile");
  drill::TProbeShape probe = shape;
  for (std::string& v : drill::NumbersIn(target)) probe.numbers.push_back(std::move(v));
  return exam::CompareProgram(*compiled.program, drill::TConditionMembership(answer.expression), probe);
}

void CmdProgram(const Args& args, std::ostream& out) {
  if (args.size() != 3) throw UsageError("expected program PROGRAM X Y");
  const double x = ParseDoubleCoordinate(args[1], "X");
  const double y = ParseDoubleCoordinate(args[2], "Y");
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
  static constexpr int kRanges[] = {1, 2, 3, 4, 5, 7, 10, 15, 20};
  int range = 5;
  std::vector<std::string> funcs;
  bool funcGiven = false, noFuncs = false;
  std::optional<std::string> target, file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("table: " + option + " needs a value");
      return args[++i];
    };
    if (option == "--range") {
      const std::string& text = value();
      bool found = false;
      for (int r : kRanges) found = found || text == std::to_string(r);
      if (!found)
        throw UsageError("--range: not one of the allowed values: '" + Escape(text) + "'");
      range = std::stoi(text);
    } else if (option == "--func") {
      funcs.push_back(value());
      funcGiven = true;
    } else if (option == "--no-funcs") {
      noFuncs = true;
    } else if (option == "--target") {
      target = value();
    } else if (option.starts_with("--")) {
      throw UsageError("table: unknown option '" + Escape(option) + "'");
    } else if (file) {
      throw UsageError("table: more than one PROGRAM given");
    } else {
      file = option;
    }
  }
  if (funcGiven && noFuncs) throw UsageError("table: --func and --no-funcs exclude each other");
  if (!file)
    throw UsageError(
        "expected table [--range R] [--func LINE]... [--no-funcs] [--target TEXT] PROGRAM");
  if (!funcGiven && !noFuncs) funcs.assign(kDefaultFuncLines.begin(), kDefaultFuncLines.end());
  pascal::CompileResult targetCompiled;
  if (target) {
    targetCompiled = pascal::CompileCondition(*target);
    if (!targetCompiled.expression) {
      throw UsageError("table: the target does not compile: " +
                       Escape(targetCompiled.error->message));
    }
  }
  const exam::ProgramResult compiled = exam::CompileProgram(ReadProgramFile(*file));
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
