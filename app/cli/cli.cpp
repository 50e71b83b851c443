/*
 * Runs one command line. A help word prints the usage. Otherwise the first word is looked up in a
 * table that maps names to functions, and the remaining words go to that command, which writes its
 * records to `out`. A UsageError thrown while reading words or running the command is caught here
 * and reported on `err` with a short hint. The exit status is 2 for a usage fault, 1 when standard
 * output could not be written, and 0 otherwise. Exceptions of any other type are not caught here.
 */
#include "app/cli/cli.h"

#include <functional>
#include <map>

#include "app/cli/cli_output.h"

namespace oblast::cli {

namespace {

// Printed in full only for --help, -h or help, to standard output with status 0. The option lists
// here should match the options each command's Options constructor accepts.
constexpr const char* kUsage =
    "usage: oblast-cli COMMAND ARGS\n"
    "  tree EXPR                  the expression tree, slot by slot\n"
    "  eval EXPR X Y              the value of EXPR at (X, Y)\n"
    "  postfix EXPR               the postfix listing of EXPR\n"
    "  rewrite TEXT               a condition rewritten to operator characters\n"
    "  evalpostfix X Y [TOKEN...] the value of a postfix list at (X, Y)\n"
    "  check [--pascal] [--lang L] [--cond TEXT] X Y\n"
    "                             does the point belong to the region? (--pascal: what the\n"
    "                             compiled Pascal program answers; --lang python: CPython;\n"
    "                             --lang cpp: g++)\n"
    "  render [--pascal|--lang L] [--size N] [--range R] [--func LINE]... [--no-funcs] [--cond TEXT]\n"
    "         --out FILE          the picture of a Build, as PNG or PPM (--pascal: filled as\n"
    "                             the Pascal program answers)\n"
    "                             or, to FILE.svg or FILE.pdf, the worksheet picture\n"
    "                             [--hatch] region hatched  [--labels] graphs labelled\n"
    "  pascal [--cond TEXT]       does the condition compile in Pascal, and where does the\n"
    "                             picture read it differently?\n"
    "  compile [--lang L] [--cond TEXT]\n"
    "                             does the condition compile in L (pascal, python, cpp)?\n"
    "  explain [--pascal|--lang L] [--cond TEXT] X Y\n"
    "                             the condition at (X, Y) part by part (--lang: also as\n"
    "                             the program in L runs it; --pascal is --lang pascal)\n"
    "  compare [--lang L] [--range R] [--func LINE]... [--no-funcs] --target TEXT\n"
    "          --cond TEXT|--program FILE\n"
    "                             the verdict on a condition, or on the exam's whole\n"
    "                             program in its language, against an answer\n"
    "  task list                  the built-in tasks\n"
    "  task show TASK             a task (built-in id or task file), without its answer\n"
    "  task render TASK [--size N] [--hatch] [--labels] --out FILE\n"
    "                             the worksheet picture, the region hatched (PNG or PPM;\n"
    "                             SVG or PDF with [--hatch] and [--labels] as in render)\n"
    "  task check TASK [--lang L] --cond TEXT|--program FILE\n"
    "                             the verdict on a condition or a program against the\n"
    "                             task's answer\n"
    "  grade [--lang L] [--format tsv|csv|text] TASK ANSWERS\n"
    "                             the verdicts on a class's answers, one name<TAB>condition a\n"
    "                             line (UTF-8 or Windows-1251); csv and text are for people\n"
    "  worksheet TASK... --out FILE.pdf [--key] [--size N]\n"
    "                             a class's worksheet on A4 pages; --key adds the answers\n"
    "  program [--lang L] PROGRAM X Y\n"
    "                             what the exam's program file writes for the input X Y\n"
    "                             (a file ending in .py is Python, .cpp/.cc/.cxx C++)\n"
    "  table [--lang L] [--range R] [--func LINE]... [--no-funcs] [--target TEXT]\n"
    "        [--letter L X Y]... PROGRAM\n"
    "                             the exam's table: a row per region A, B, C, ...;\n"
    "                             --letter names the region holding (X, Y); a Python\n"
    "                             script as CPython runs it, a C++ program as g++ compiles\n"
    "                             it, the headings in its language\n";

// Printed after every usage fault's message in place of the full usage, pointing the user to
// --help.
constexpr const char* kUsageHint = "Список команд и их параметров: oblast-cli --help";

using Command = std::function<void(const Args&, std::ostream&)>;

// A function-local static, built once on first use. Lookup is exact and case-sensitive. A new
// command needs an entry here and a declaration in cli.h; a name missing from the table falls into
// the unknown-command fault in RunCli.
const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"tree", CmdTree},
      {"eval", CmdEval},
      {"postfix", CmdPostfix},
      {"rewrite", CmdRewrite},
      {"evalpostfix", CmdEvalPostfix},
      {"check", CmdCheck},
      {"render", CmdRender},
      {"pascal", CmdPascal},
      {"compile", CmdCompile},
      {"explain", CmdExplain},
      {"compare", CmdCompare},
      {"task", CmdTask},
      {"grade", CmdGrade},
      {"worksheet", CmdWorksheet},
      {"program", CmdProgram},
      {"table", CmdTable},
  };
  return commands;
}

}  // namespace

int RunCli(const Args& args, std::ostream& out, std::ostream& err) {
  try {
    // No words at all is a usage fault, so it gets status 2 and nothing on standard output.
    if (args.empty()) throw UsageError("не указана команда");
    // Only the first word is tested, so "tree --help" reaches CmdTree, which decides what to do
    // with it. Because this test comes before the lookup, "help" can never be a command name.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
      out << kUsage;
      return 0;
    }
    const auto it = Commands().find(args[0]);
    // The unknown name is escaped before it is quoted, so odd characters in the word cannot
    // corrupt the message line.
    if (it == Commands().end()) throw UsageError("неизвестная команда «" + Escape(args[0]) + "»");
    // A command writes its records only when its words are sound, so a usage fault leaves
    // standard output empty.
    it->second(Args(args.begin() + 1, args.end()), out);
    // Flushing pushes buffered records through before the stream state is tested; without it, a
    // failed write could stay hidden in the buffer and the command would still return 0.
    out.flush();
    // Records that never reached their reader (a closed pipe, a full disk) are no success; this
    // is no usage fault either, so it has a status of its own.
    if (!out) {
      err << "oblast-cli: не удаётся писать в стандартный вывод\n";
      return 1;
    }
    return 0;
  } catch (const UsageError& e) {
    // The message and a hint, never the whole usage: the message must not drown in it.
    err << "oblast-cli: " << e.what() << "\n" << kUsageHint << "\n";
    // Status 2 keeps usage faults apart from a failed write (1), so a caller can tell a bad
    // command line from a broken output stream.
    return 2;
  }
}

}  // namespace oblast::cli
