// compare, task and grade: the drill's commands for teachers.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "app/cli/cli.h"
#include "app/cli/cli_args.h"
#include "app/cli/cli_exam.h"
#include "app/cli/cli_language.h"
#include "app/cli/cli_output.h"
#include "core/core.h"
#include "core/exam_sheet.h"
#include "core/task_worksheet.h"
#include "grade/class_grades.h"
#include "worksheet/class_sheet.h"
#include "worksheet/worksheet_paint.h"

namespace oblast::cli {

namespace {

// The first word of a counterexample's fields. The final empty return is reached only for a value
// outside the listed enumerators.
const char* KindWord(drill::Counterexample::Kind kind) {
  switch (kind) {
    case drill::Counterexample::Kind::Missing:
      return "missing";
    case drill::Counterexample::Kind::Extra:
      return "extra";
    case drill::Counterexample::Kind::Runtime:
      return "runtime";
    case drill::Counterexample::Kind::Silent:
      return "silent";
    case drill::Counterexample::Kind::Output:
      return "output";
  }
  return "";
}

// What the student's condition or program stops with at a `runtime` counterexample, in its own
// language (Pascal's error, CPython's exception, C++'s SIGFPE).
using RuntimeOf = std::function<core::RuntimeRecord(const drill::Counterexample&)>;

// Captures the language and the condition by value, so the function stays valid after the caller's
// strings are gone. It is called only for runtime counterexamples.
RuntimeOf ConditionRuntime(core::Language language, const std::string& condition) {
  return [=](const drill::Counterexample& e) { return core::RuntimeAt(language, condition, e); };
}

// The fields of one verdict record after its first word, TAB-led.
std::string ExampleFields(const drill::Counterexample& e, const RuntimeOf& runtime) {
  // A missing point yields "missing<TAB>X<TAB>Y", with X and Y in decimal form as drill writes
  // them; runtime and output kinds add further fields below.
  std::string out =
      std::string(KindWord(e.kind)) + '\t' + drill::DecimalX(e) + '\t' + drill::DecimalY(e);
  if (e.kind == drill::Counterexample::Kind::Runtime) {
    const core::RuntimeRecord r = runtime(e);
    out += '\t' + r.code + '\t' + Escape(r.message);
  }
  if (e.kind == drill::Counterexample::Kind::Output) out += '\t' + Escape(e.written);
  return out;
}

// An error record reads error<TAB>LINE<TAB>COLUMN<TAB>MESSAGE, with the message escaped so it
// stays on one line.
std::string ErrorRecord(const pascal::CompileError& error) {
  return "error\t" + std::to_string(error.line) + '\t' + std::to_string(error.column) + '\t' +
         Escape(error.message);
}

void WriteVerdict(std::ostream& out, const drill::Verdict& verdict, const RuntimeOf& runtime) {
  switch (verdict.kind) {
    case drill::Verdict::Kind::Correct:
      out << "correct\n";
      break;
    case drill::Verdict::Kind::CompileError:
      // A default-constructed error stands in when none was recorded. The early return means a
      // compile-error verdict writes no note records.
      out << ErrorRecord(verdict.error.value_or(pascal::CompileError{})) << '\n';
      return;
    case drill::Verdict::Kind::Wrong:
      out << "wrong\n";
      // One record per counterexample follows the "wrong" line, each computing its runtime fields
      // only if needed.
      for (const auto& e : verdict.examples) out << ExampleFields(e, runtime) << '\n';
      break;
  }
  // Notes always follow the correct or wrong records, after every counterexample.
  for (const std::string& note : verdict.notes) out << "note\t" << Escape(note) << '\n';
}

// The verdict on a whole program file in its language (--lang, else by the file's name).
void WriteProgramVerdict(std::ostream& out, const Options& options, const drill::Task& task,
                         const std::string& file) {
  const core::Language language = ReadLanguage(options, file);
  const std::string text = ReadProgramFile(file);
  // The runtime function captures `language` and `text` by reference; this holds only because
  // WriteVerdict uses it during this call, while both still live.
  WriteVerdict(out, core::JudgeExamProgram(language, text, task),
               [&](const drill::Counterexample& e) {
                 return core::ProgramRuntimeAt(language, text, e);
               });
}

// What the check of a task found when it was opened: `note<TAB><sentence>` records.
void WriteFindings(std::ostream& out, const drill::Task& task) {
  for (const drill::TaskFinding& finding : drill::CheckTask(task)) {
    out << "note\t" << Escape(finding.message) << '\n';
  }
}

// A built-in task's id, or a task file (its first task; FILE#ID picks one of a list).
drill::Task FindTask(const std::string& name) {
  // Built-in ids are checked before the file system, so a bank id wins over a file with the same
  // name.
  if (const drill::Task* task = drill::FindBankTask(name)) return *task;
  std::filesystem::path path(name);
  std::string id;
  std::error_code code;
  // The error_code overload reports file-system errors as "does not exist" instead of throwing.
  // The name is split at the last '#' only when the whole name is not an existing path, so a file
  // whose name contains '#' still opens as a whole.
  if (!std::filesystem::exists(path, code)) {
    const auto hash = name.rfind('#');
    if (hash != std::string::npos && std::filesystem::exists(name.substr(0, hash), code)) {
      path = name.substr(0, hash);
      id = name.substr(hash + 1);
    } else {
      throw UsageError("нет задачи «" + Escape(name) +
                       "»: это не встроенная задача и не файл задач");
    }
  }
  std::vector<drill::Task> tasks;
  try {
    tasks = drill::LoadTaskFile(path);
  } catch (const drill::TaskFileError& e) {
    // Task-file faults become usage faults, so they end with status 2 before any record is
    // written.
    throw UsageError(Escape(e.what()));
  }
  // Without an id, the file's first task is used.
  if (id.empty()) return tasks.front();
  for (const drill::Task& task : tasks) {
    // The first task in the file whose id matches is returned.
    if (task.id == id) return task;
  }
  throw UsageError("в файле «" + Escape(path.string()) + "» нет задачи «" + Escape(id) + "»");
}

}  // namespace

void CmdCompare(const Args& args, std::ostream& out) {
  const Options options("compare", args,
                        {{"--range", 1},
                         {"--func", 1},
                         {"--no-funcs"},
                         {"--target", 1},
                         {"--cond", 1},
                         {"--lang", 1},
                         {"--program", 1}});
  options.ExpectPositional(0,
                           "compare [--lang L] [--range R] [--func LINE]... [--no-funcs] "
                           "--target TEXT --cond TEXT|--program FILE");
  // Range and function lines are read, and checked, before the target and the condition, so their
  // faults come first.
  const int range = ReadRange(options);
  const std::vector<std::string> funcs = ReadFuncLines(options);
  const std::string target = options.Required("--target", "TEXT");
  options.Exclusive("--cond", "--program");
  const std::optional<std::string> condition = options.Last("--cond");
  const std::optional<std::string> program = options.Last("--program");
  if (!condition && !program)
    throw UsageError("compare: нужен параметр --cond TEXT или --program FILE");
  // The target is compiled only to raise a usage fault early, and the result is discarded; this
  // happens before any output, so a bad target writes nothing.
  CompileTarget("compare", target);
  if (program) {
    // A program is judged against a task built on the spot from the target, the range and the
    // function lines; every other task field keeps its default.
    drill::Task task;
    task.answer = target;
    task.range = range;
    task.funcs = funcs;
    WriteProgramVerdict(out, options, task, *program);
    return;
  }
  const core::Language language = ReadLanguage(options);
  drill::Verdict verdict = core::CompareInLanguage(language, target, *condition, {range, funcs, {}});
  // When the answer itself yields a first stop for this range, a note describing it is appended
  // after the verdict's own notes.
  if (const auto stop = drill::FirstStopOfAnswer(target, range)) {
    verdict.notes.push_back(drill::AnswerStopNote(*stop));
  }
  WriteVerdict(out, verdict, ConditionRuntime(language, *condition));
}

void CmdTask(const Args& args, std::ostream& out) {
  if (args.empty()) throw UsageError("ожидается: task list|show|render|check");
  const std::string& sub = args[0];
  // The subcommand's words without its name; each branch reads them by its own rules.
  const Args rest(args.begin() + 1, args.end());
  if (sub == "list") {
    ExpectWords(rest, 0, "task list");
    for (const drill::Task& task : drill::Bank()) {
      out << "task\t" << Escape(task.id) << '\t' << Escape(task.title) << '\n';
    }
  } else if (sub == "show") {
    ExpectWords(rest, 1, "task show TASK");
    const drill::Task task = FindTask(rest[0]);
    out << "title\t" << Escape(task.title) << '\n' << "text\t" << Escape(task.text) << '\n';
    for (const std::string& line : task.funcs) out << "func\t" << Escape(line) << '\n';
    out << "range\t" << task.range << '\n' << "size\t" << task.size << '\n';
    // The program record appears only when the posed exam has a non-empty program.
    const std::string program = core::PosedExam(task).program;
    if (!program.empty()) out << "program\t" << Escape(program) << '\n';
    // The task's findings follow its fields as note records.
    WriteFindings(out, task);
  } else if (sub == "render") {
    const Options options("task render", rest,
                          {{"--size", 1}, {"--out", 1}, {"--hatch"}, {"--labels"}});
    options.ExpectPositional(1, "task render TASK [--size N] [--hatch] [--labels] --out FILE");
    const auto sizeText = options.Last("--size");
    const int size =
        sizeText ? drill::kTaskSizes[ReadChoice(*sizeText, "--size", drill::kTaskSizes)] : 0;
    const std::string file = options.Required("--out", "FILE");
    // Reading the style checks the --out form before the task is looked up, so a bad file name
    // fails before any task file is read.
    const WorksheetStyle style = ReadWorksheetStyle(options, file, "task render");
    const drill::Task task = FindTask(options.Positional()[0]);
    // Only the vector forms call EnsureGuiApplication; the bitmap path renders without it.
    if (file.ends_with(".svg") || file.ends_with(".pdf")) {
      EnsureGuiApplication();
      WriteWorksheetFile(core::WorksheetOf(task, size), style, file);
    } else {
      WritePictureFile(core::RenderWorksheet(task, size), file);
    }
    // "done" is written only after the file is written, since a write fault throws before reaching
    // here.
    out << "done\n";
  } else if (sub == "check") {
    const Options options("task check", rest, {{"--cond", 1}, {"--program", 1}, {"--lang", 1}});
    const char* form = "task check TASK [--lang L] --cond TEXT|--program FILE";
    options.ExpectPositional(1, form);
    options.Exclusive("--cond", "--program");
    const std::optional<std::string> condition = options.Last("--cond");
    const std::optional<std::string> program = options.Last("--program");
    if (!condition && !program) throw UsageError(std::string("ожидается: ") + form);
    const drill::Task task = FindTask(options.Positional()[0]);
    // In both branches the task's findings follow the verdict records.
    if (program) {
      WriteProgramVerdict(out, options, task, *program);
      WriteFindings(out, task);
      return;
    }
    const core::Language language = ReadLanguage(options);
    WriteVerdict(out, core::JudgeInLanguage(language, *condition, task),
                 ConditionRuntime(language, *condition));
    WriteFindings(out, task);
  } else {
    throw UsageError("неизвестная команда «task " + Escape(sub) + "»");
  }
}

void CmdWorksheet(const Args& args, std::ostream& out) {
  const Options options("worksheet", args, {{"--out", 1}, {"--key"}, {"--size", 1}});
  const char* form = "worksheet TASK... --out FILE.pdf [--key] [--size N]";
  // At least one task name is required; Options cannot express that, so it is checked here.
  if (options.Positional().empty()) throw UsageError(std::string("ожидается: ") + form);
  const std::string file = options.Required("--out", "FILE.pdf");
  if (!file.ends_with(".pdf")) {
    throw UsageError("worksheet: имя файла после --out должно оканчиваться на .pdf");
  }
  const auto sizeText = options.Last("--size");
  const int size =
      sizeText ? drill::kTaskSizes[ReadChoice(*sizeText, "--size", drill::kTaskSizes)] : 200;
  std::vector<drill::Task> tasks;
  // Tasks are looked up in the order given, and the first unknown name aborts before any page is
  // drawn.
  for (const std::string& name : options.Positional()) tasks.push_back(FindTask(name));
  EnsureGuiApplication();
  const ClassSheet sheet =
      ClassWorksheetPdf(core::SheetTasks(tasks, size), {true, true}, options.Has("--key"));
  WriteFileBytes(sheet.pdf, file);
  // The page count is the only record, and it is written after the PDF bytes have been written.
  out << "pages\t" << sheet.pages << '\n';
}

void CmdGrade(const Args& args, std::ostream& out) {
  const Options options("grade", args, {{"--format", 1}, {"--lang", 1}});
  options.ExpectPositional(2, "grade [--lang L] [--format tsv|csv|text] TASK ANSWERS");
  const core::Language language = ReadLanguage(options);
  const std::string format = options.Last("--format").value_or("tsv");
  if (format != "tsv" && format != "csv" && format != "text") {
    throw UsageError("grade: --format бывает tsv, csv или text, а не «" + Escape(format) + "»");
  }
  const drill::Task task = FindTask(options.Positional()[0]);
  const std::string& file = options.Positional()[1];
  // Binary mode hands the bytes to ReadClassList unchanged, which matters because the file may be
  // UTF-8 or Windows-1251.
  std::ifstream in(file, std::ios::binary);
  // A directory is rejected explicitly because opening one as a stream may succeed on some
  // systems.
  if (!in || std::filesystem::is_directory(file)) {
    throw UsageError("grade: не удаётся прочитать файл «" + Escape(file) + "»");
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Only bad() counts as a read error here, because reaching the end of the file is the normal way
  // the copy stops.
  if (in.bad()) throw UsageError("grade: не удаётся прочитать файл «" + Escape(file) + "»");
  const grade::ClassGrades grades = grade::GradeClass(grade::ReadClassList(bytes.str()), task, language);
  if (format == "csv") {
    grade::WriteCsv(out, grades);
    return;
  }
  if (format == "text") {
    grade::WriteText(out, grades);
    return;
  }
  // The tsv form is written here, one record per answer line, in the list's order.
  for (const grade::Grade& g : grades.grades) {
    if (!g.verdict) {
      // An unreadable line starts with its line number instead of a name, so it can be found in
      // the answers file.
      out << g.line.number << "\tunreadable\t" << Escape(g.line.name) << '\n';
      continue;
    }
    out << Escape(g.line.name) << '\t';
    switch (g.verdict->kind) {
      case drill::Verdict::Kind::Correct:
        out << "correct";
        break;
      case drill::Verdict::Kind::CompileError:
        out << ErrorRecord(g.verdict->error.value_or(pascal::CompileError{}));
        break;
      case drill::Verdict::Kind::Wrong:
        // Only the first counterexample is written in tsv, and runtime fields use the line's own
        // condition; verdict notes are not written in this form.
        out << "wrong\t"
            << ExampleFields(g.verdict->examples.front(),
                             ConditionRuntime(language, *g.line.condition));
        break;
    }
    out << '\n';
  }
  if (grades.windows1251) out << "note\t" << grade::kWindows1251Note << '\n';
  // The last record is total<TAB>LINES<TAB>CORRECT, with unreadable lines counted in LINES.
  out << "total\t" << grades.grades.size() << '\t' << grades.Correct() << '\n';
}

}  // namespace oblast::cli
