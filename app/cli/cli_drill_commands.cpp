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
#include "app/cli/cli_exam.h"
#include "app/cli/cli_output.h"
#include "drill/task.h"
#include "drill/verdict.h"
#include "drill/worksheet.h"
#include "plot/defaults.h"

namespace oblast::cli {

namespace {

int ParseRange(const std::string& text) {
  for (int range : drill::kTaskRanges) {
    if (text == std::to_string(range)) return range;
  }
  throw UsageError("--range: not one of the allowed values: '" + Escape(text) + "'");
}

int ParseSize(const std::string& text) {
  for (int size : drill::kTaskSizes) {
    if (text == std::to_string(size)) return size;
  }
  throw UsageError("--size: not one of the allowed values: '" + Escape(text) + "'");
}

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

// The fields of one verdict record after its first word, TAB-led.
std::string ExampleFields(const drill::Counterexample& e) {
  std::string out =
      std::string(KindWord(e.kind)) + '\t' + drill::DecimalX(e) + '\t' + drill::DecimalY(e);
  if (e.kind == drill::Counterexample::Kind::Runtime) {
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

void WriteVerdict(std::ostream& out, const drill::Verdict& verdict) {
  switch (verdict.kind) {
    case drill::Verdict::Kind::Correct:
      out << "correct\n";
      break;
    case drill::Verdict::Kind::CompileError:
      out << ErrorRecord(verdict.error.value_or(pascal::CompileError{})) << '\n';
      return;
    case drill::Verdict::Kind::Wrong:
      out << "wrong\n";
      for (const auto& e : verdict.examples) out << ExampleFields(e) << '\n';
      break;
  }
  for (const std::string& note : verdict.notes) out << "note\t" << Escape(note) << '\n';
}

drill::Verdict Judge(const drill::Task& task, const std::string& condition) {
  return drill::CompareConditions(task.answer, condition, {task.range, task.funcs, {}});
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
      throw UsageError("no task '" + Escape(name) + "': neither a built-in task nor a task file");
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
  throw UsageError("no task '" + Escape(id) + "' in '" + Escape(path.string()) + "'");
}

}  // namespace

void CmdCompare(const Args& args, std::ostream& out) {
  int range = 5;
  std::vector<std::string> funcs;
  bool funcGiven = false;
  bool noFuncs = false;
  std::optional<std::string> target, condition, program;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("compare: " + option + " needs a value");
      return args[++i];
    };
    if (option == "--range") {
      range = ParseRange(value());
    } else if (option == "--func") {
      funcs.push_back(value());
      funcGiven = true;
    } else if (option == "--no-funcs") {
      noFuncs = true;
    } else if (option == "--target") {
      target = value();
    } else if (option == "--cond") {
      condition = value();
    } else if (option == "--program") {
      program = value();
    } else {
      throw UsageError("compare: unknown option '" + Escape(option) + "'");
    }
  }
  if (funcGiven && noFuncs) throw UsageError("compare: --func and --no-funcs exclude each other");
  if (!target) throw UsageError("compare: --target TEXT is required");
  if (condition && program) throw UsageError("compare: --cond and --program exclude each other");
  if (!condition && !program)
    throw UsageError("compare: --cond TEXT or --program FILE is required");
  if (!funcGiven && !noFuncs) funcs.assign(kDefaultFuncLines.begin(), kDefaultFuncLines.end());
  const pascal::CompileResult compiled = pascal::CompileCondition(*target);
  if (compiled.error) {
    throw UsageError("compare: the target does not compile: " +
                     ErrorRecord(*compiled.error).substr(6));
  }
  if (program) {
    WriteVerdict(out, JudgeProgramFile(*target, *program, {range, funcs, {}}));
    return;
  }
  WriteVerdict(out, drill::CompareConditions(*target, *condition, {range, funcs, {}}));
}

void CmdTask(const Args& args, std::ostream& out) {
  if (args.empty()) throw UsageError("expected task list|show|render|check");
  const std::string& sub = args[0];
  if (sub == "list") {
    if (args.size() != 1) throw UsageError("expected task list");
    for (const drill::Task& task : drill::Bank()) {
      out << "task\t" << Escape(task.id) << '\t' << Escape(task.title) << '\n';
    }
  } else if (sub == "show") {
    if (args.size() != 2) throw UsageError("expected task show TASK");
    const drill::Task task = FindTask(args[1]);
    out << "title\t" << Escape(task.title) << '\n' << "text\t" << Escape(task.text) << '\n';
    for (const std::string& line : task.funcs) out << "func\t" << Escape(line) << '\n';
    out << "range\t" << task.range << '\n' << "size\t" << task.size << '\n';
  } else if (sub == "render") {
    std::optional<std::string> name, file;
    int size = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string& option = args[i];
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError("task render: " + option + " needs a value");
        return args[++i];
      };
      if (option == "--size") {
        size = ParseSize(value());
      } else if (option == "--out") {
        file = value();
      } else if (!name && (option.empty() || option[0] != '-')) {
        name = option;
      } else {
        throw UsageError("task render: unknown option '" + Escape(option) + "'");
      }
    }
    if (!name) throw UsageError("expected task render TASK [--size N] --out FILE");
    if (!file) throw UsageError("task render: --out FILE is required");
    const auto ends = [&](std::string_view suffix) {
      return file->size() >= suffix.size() &&
             file->compare(file->size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (!ends(".png") && !ends(".ppm")) {
      throw UsageError("task render: --out must end in .png or .ppm");
    }
    const drill::Task task = FindTask(*name);
    WritePictureFile(drill::RenderWorksheet(task, size), *file);
    out << "done\n";
  } else if (sub == "check") {
    std::optional<std::string> name, condition, program;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--program") {
        if (i + 1 >= args.size()) throw UsageError("task check: --program needs a file");
        program = args[++i];
      } else if (args[i] == "--cond") {
        if (i + 1 >= args.size()) throw UsageError("task check: --cond needs a text");
        condition = args[++i];
      } else if (!name) {
        name = args[i];
      } else {
        throw UsageError("task check: unexpected '" + Escape(args[i]) + "'");
      }
    }
    if (!name || (!condition && !program) || (condition && program)) {
      throw UsageError("expected task check TASK --cond TEXT (or --program FILE)");
    }
    if (program) {
      const drill::Task task = FindTask(*name);
      WriteVerdict(out, JudgeProgramFile(task.answer, *program, {task.range, task.funcs, {}}));
      return;
    }
    WriteVerdict(out, Judge(FindTask(*name), *condition));
  } else {
    throw UsageError("unknown task command '" + Escape(sub) + "'");
  }
}

void CmdGrade(const Args& args, std::ostream& out) {
  if (args.size() != 2) throw UsageError("expected grade TASK ANSWERS");
  const drill::Task task = FindTask(args[0]);
  std::ifstream in(args[1], std::ios::binary);
  if (!in || std::filesystem::is_directory(args[1])) {
    throw UsageError("grade: cannot read '" + Escape(args[1]) + "'");
  }
  struct Line {
    std::string name;                      // escaped
    std::optional<std::string> condition;  // none: no TAB
  };
  std::vector<Line> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto tab = line.find('\t');
    if (tab == std::string::npos) {
      lines.push_back({std::to_string(lines.size() + 1), std::nullopt});
    } else {
      lines.push_back({Escape(line.substr(0, tab)), line.substr(tab + 1)});
    }
  }
  if (in.bad()) throw UsageError("grade: cannot read '" + Escape(args[1]) + "'");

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
      const drill::Verdict verdict = Judge(task, work[k]->first);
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
