// compare, task and grade: the drill's commands for teachers.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "app/cli/cli.h"
#include "app/cli/cli_args.h"
#include "app/cli/cli_exam.h"
#include "app/cli/cli_language.h"
#include "app/cli/cli_output.h"
#include "core/core.h"
#include "core/task_worksheet.h"
#include "drill/python_reading.h"
#include "drill/task.h"
#include "drill/verdict.h"
#include "worksheet/worksheet_paint.h"

namespace oblast::cli {

namespace {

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

// The fields of one verdict record after its first word, TAB-led. A Python condition's
// runtime record names the exception CPython raises there.
std::string ExampleFields(const drill::Counterexample& e, const std::string* python = nullptr) {
  std::string out =
      std::string(KindWord(e.kind)) + '\t' + drill::DecimalX(e) + '\t' + drill::DecimalY(e);
  if (e.kind == drill::Counterexample::Kind::Runtime && python) {
    const python::Answer a = drill::PythonRuntimeAt(*python, e);
    out += '\t' + std::string(python::ExceptionName(a.exception)) + '\t' + Escape(a.message);
  } else if (e.kind == drill::Counterexample::Kind::Runtime) {
    out += '\t' + std::to_string(static_cast<int>(e.error)) + '\t' +
           Escape(pascal::RuntimeMessage(e.error));
  }
  if (e.kind == drill::Counterexample::Kind::Output) out += '\t' + Escape(e.written);
  return out;
}

std::string ErrorRecord(const pascal::CompileError& error) {
  return "error\t" + std::to_string(error.line) + '\t' + std::to_string(error.column) + '\t' +
         Escape(error.message);
}

void WriteVerdict(std::ostream& out, const drill::Verdict& verdict,
                  const std::string* python = nullptr) {
  switch (verdict.kind) {
    case drill::Verdict::Kind::Correct:
      out << "correct\n";
      break;
    case drill::Verdict::Kind::CompileError:
      out << ErrorRecord(verdict.error.value_or(pascal::CompileError{})) << '\n';
      return;
    case drill::Verdict::Kind::Wrong:
      out << "wrong\n";
      for (const auto& e : verdict.examples) out << ExampleFields(e, python) << '\n';
      break;
  }
  for (const std::string& note : verdict.notes) out << "note\t" << Escape(note) << '\n';
}

// A built-in task's id, or a task file (its first task; FILE#ID picks one of a list).
drill::Task FindTask(const std::string& name) {
  if (const drill::Task* task = drill::FindBankTask(name)) return *task;
  std::filesystem::path path(name);
  std::string id;
  std::error_code code;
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
    throw UsageError(Escape(e.what()));
  }
  if (id.empty()) return tasks.front();
  for (const drill::Task& task : tasks) {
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
                           "compare [--range R] [--func LINE]... [--no-funcs] --target TEXT "
                           "--cond TEXT|--program FILE");
  const int range = ReadRange(options);
  const std::vector<std::string> funcs = ReadFuncLines(options);
  const std::string target = options.Required("--target", "TEXT");
  options.Exclusive("--cond", "--program");
  const std::optional<std::string> condition = options.Last("--cond");
  const std::optional<std::string> program = options.Last("--program");
  if (!condition && !program)
    throw UsageError("compare: нужен параметр --cond TEXT или --program FILE");
  CompileTarget("compare", target);
  if (program) {
    WriteVerdict(out, JudgeProgramFile(target, *program, {range, funcs, {}}));
    return;
  }
  const core::Language language = ReadLanguage(options);
  WriteVerdict(out, core::CompareInLanguage(language, target, *condition, {range, funcs, {}}),
               language == core::Language::python ? &*condition : nullptr);
}

void CmdTask(const Args& args, std::ostream& out) {
  if (args.empty()) throw UsageError("ожидается: task list|show|render|check");
  const std::string& sub = args[0];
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
  } else if (sub == "render") {
    const Options options("task render", rest,
                          {{"--size", 1}, {"--out", 1}, {"--hatch"}, {"--labels"}});
    options.ExpectPositional(1, "task render TASK [--size N] [--hatch] [--labels] --out FILE");
    const auto sizeText = options.Last("--size");
    const int size =
        sizeText ? drill::kTaskSizes[ReadChoice(*sizeText, "--size", drill::kTaskSizes)] : 0;
    const std::string file = options.Required("--out", "FILE");
    const WorksheetStyle style = ReadWorksheetStyle(options, file, "task render");
    const drill::Task task = FindTask(options.Positional()[0]);
    if (file.ends_with(".svg") || file.ends_with(".pdf")) {
      EnsureGuiApplication();
      WriteWorksheetFile(core::WorksheetOf(task, size), style, file);
    } else {
      WritePictureFile(core::RenderWorksheet(task, size), file);
    }
    out << "done\n";
  } else if (sub == "check") {
    const Options options("task check", rest, {{"--cond", 1}, {"--program", 1}, {"--lang", 1}});
    const char* form = "task check TASK --cond TEXT|--program FILE";
    options.ExpectPositional(1, form);
    options.Exclusive("--cond", "--program");
    const std::optional<std::string> condition = options.Last("--cond");
    const std::optional<std::string> program = options.Last("--program");
    if (!condition && !program) throw UsageError(std::string("ожидается: ") + form);
    const drill::Task task = FindTask(options.Positional()[0]);
    if (program) {
      WriteVerdict(out, JudgeProgramFile(task.answer, *program, {task.range, task.funcs, {}}));
      return;
    }
    const core::Language language = ReadLanguage(options);
    WriteVerdict(out, core::JudgeInLanguage(language, *condition, task),
                 language == core::Language::python ? &*condition : nullptr);
  } else {
    throw UsageError("неизвестная команда «task " + Escape(sub) + "»");
  }
}

void CmdGrade(const Args& args, std::ostream& out) {
  ExpectWords(args, 2, "grade TASK ANSWERS");
  const drill::Task task = FindTask(args[0]);
  std::ifstream in(args[1], std::ios::binary);
  if (!in || std::filesystem::is_directory(args[1])) {
    throw UsageError("grade: не удаётся прочитать файл «" + Escape(args[1]) + "»");
  }
  struct Line {
    std::string name;                      // escaped
    std::optional<std::string> condition;  // none: no TAB
  };
  std::vector<Line> lines;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An editor's byte-order mark is no part of the first name; a blank line is no student.
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) {
      lines.push_back({std::to_string(number), std::nullopt});
    } else {
      lines.push_back({Escape(line.substr(0, tab)), line.substr(tab + 1)});
    }
  }
  if (in.bad()) throw UsageError("grade: не удаётся прочитать файл «" + Escape(args[1]) + "»");

  // A class hands in the same few answers many times over: each is judged once, and the
  // different ones are shared out among the processor's cores.
  std::map<std::string, std::string> judged;
  for (const Line& line : lines) {
    if (line.condition) judged.emplace(*line.condition, std::string());
  }
  std::vector<std::pair<const std::string, std::string>*> work;
  for (auto& entry : judged) work.push_back(&entry);
  std::atomic<std::size_t> next = 0;
  auto judgeSome = [&] {
    for (std::size_t k = next++; k < work.size(); k = next++) {
      const drill::Verdict verdict = core::JudgeDrill(work[k]->first, task);
      switch (verdict.kind) {
        case drill::Verdict::Kind::Correct:
          work[k]->second = "correct";
          break;
        case drill::Verdict::Kind::CompileError:
          work[k]->second = ErrorRecord(verdict.error.value_or(pascal::CompileError{}));
          break;
        case drill::Verdict::Kind::Wrong:
          work[k]->second = "wrong\t" + ExampleFields(verdict.examples.front());
          break;
      }
    }
  };
  const unsigned helpers =
      std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 8) - 1;
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < helpers && t + 1 < work.size(); ++t) threads.emplace_back(judgeSome);
  judgeSome();
  for (std::thread& thread : threads) thread.join();

  int correct = 0;
  for (const Line& line : lines) {
    if (!line.condition) {
      out << line.name << "\tunreadable\n";
      continue;
    }
    const std::string& fields = judged.at(*line.condition);
    if (fields == "correct") ++correct;
    out << line.name << '\t' << fields << '\n';
  }
  out << "total\t" << lines.size() << '\t' << correct << '\n';
}

}  // namespace oblast::cli
