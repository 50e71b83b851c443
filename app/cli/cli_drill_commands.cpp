// compare, task and grade: the drill's commands for teachers.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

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
  }
  return "";
}

// The fields of one verdict record after its first word, TAB-led.
std::string ExampleFields(const drill::Counterexample& e) {
  std::string out = std::string(KindWord(e.kind)) + '\t' + drill::FormatCoordinate(e.x) + '\t' +
                    drill::FormatCoordinate(e.y);
  if (e.kind == drill::Counterexample::Kind::Runtime) {
    out += '\t' + std::to_string(static_cast<int>(e.error)) + '\t' +
           Escape(pascal::RuntimeMessage(e.error));
  }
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
      return;
    case drill::Verdict::Kind::CompileError:
      out << ErrorRecord(verdict.error.value_or(pascal::CompileError{})) << '\n';
      return;
    case drill::Verdict::Kind::Wrong:
      out << "wrong\n";
      for (const auto& e : verdict.examples) out << ExampleFields(e) << '\n';
      return;
  }
}

drill::Verdict Judge(const drill::Task& task, const std::string& condition) {
  return drill::CompareConditions(task.answer, condition, {task.range, task.funcs});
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
    WriteVerdict(out, JudgeProgramFile(*target, *program, {range, funcs}));
    return;
  }
  WriteVerdict(out, drill::CompareConditions(*target, *condition, {range, funcs}));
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
      WriteVerdict(out, JudgeProgramFile(task.answer, *program, {task.range, task.funcs}));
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
  std::ostringstream records;
  // A class hands in the same few answers many times over: each is judged once.
  std::map<std::string, std::string> judged;
  std::string line;
  int answers = 0;
  int correct = 0;
  while (std::getline(in, line)) {
    ++answers;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto tab = line.find('\t');
    if (tab == std::string::npos) {
      records << answers << "\tunreadable\n";
      continue;
    }
    const std::string condition = line.substr(tab + 1);
    auto it = judged.find(condition);
    if (it == judged.end()) {
      const drill::Verdict verdict = Judge(task, condition);
      std::string fields;
      switch (verdict.kind) {
        case drill::Verdict::Kind::Correct:
          fields = "correct";
          break;
        case drill::Verdict::Kind::CompileError:
          fields = ErrorRecord(verdict.error.value_or(pascal::CompileError{}));
          break;
        case drill::Verdict::Kind::Wrong:
          fields = "wrong\t" + ExampleFields(verdict.examples.front());
          break;
      }
      it = judged.emplace(condition, fields).first;
    }
    if (it->second == "correct") ++correct;
    records << Escape(line.substr(0, tab)) << '\t' << it->second << '\n';
  }
  if (in.bad()) throw UsageError("grade: cannot read '" + Escape(args[1]) + "'");
  out << records.str() << "total\t" << answers << '\t' << correct << '\n';
}

}  // namespace oblast::cli
