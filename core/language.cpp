/*
 * Dispatches each language-facing operation on Language to the Pascal, Python or C++ front end and
 * converts their results into the shared core types. The three condition classes wrap a compiled
 * condition held by shared pointer: At translates each per-point answer into StudentAnswer, and
 * Grid passes straight through to the language's grid evaluator. Compile faults and notes from
 * every front end are mapped through ErrorOf and NotesOf, which need only line, column and message
 * members. RuntimeAt, CompareInLanguage, ExplainInLanguage, RunExamProgram and ReadTableProgram
 * break out of their switch for Pascal, so a Language value outside the three cases takes the
 * Pascal path there too.
 */
#include "core/language.h"

#include <string>

#include "cpp/cpp.h"
#include "cpp/program.h"
#include "drill/cpp_verdict.h"
#include "drill/python_reading.h"
#include "pascal/pascal.h"
#include "python/program.h"
#include "python/python.h"

namespace oblast::core {

namespace {

// Adapts a compiled Pascal expression; the shared pointer lets several readings use one
// compilation without copying it.
class PascalCondition : public StudentCondition {
 public:
  explicit PascalCondition(std::shared_ptr<const pascal::CompiledExpression> c) : c_(std::move(c)) {}
  StudentAnswer At(double x, double y) const override {
    const pascal::Answer a = pascal::Evaluate(*c_, x, y);
    StudentAnswer out;
    // The cast keeps the numeric value, so pascal::Answer::Kind must number its answers as
    // StudentAnswer::Kind does (No 0, Yes 1, Stops 2).
    out.kind = static_cast<StudentAnswer::Kind>(a.kind);
    if (a.kind == pascal::Answer::Kind::Runtime) {
      // Only a run-time stop carries a code: the run-time error's enum value printed in decimal,
      // so a value of 7 becomes "7".
      out.code = std::to_string(static_cast<int>(a.error));
      out.message = pascal::RuntimeMessage(a.error);
    }
    return out;
  }
  void Grid(std::span<const double> xs, std::span<const double> ys,
            std::span<std::uint8_t> out) const override {
    // Writes one kind byte per point, row after row, so the numbering rule from At applies to
    // every byte as well.
    pascal::EvaluateGrid(*c_, xs, ys, out);
  }

 private:
  std::shared_ptr<const pascal::CompiledExpression> c_;
};

class PythonCondition : public StudentCondition {
 public:
  explicit PythonCondition(std::shared_ptr<const python::CompiledCondition> c) : c_(std::move(c)) {}
  StudentAnswer At(double x, double y) const override {
    python::Answer a = python::Evaluate(*c_, x, y);
    StudentAnswer out;
    out.kind = static_cast<StudentAnswer::Kind>(a.kind);
    // Unlike Pascal and C++, the exception name and message are copied for every answer, not only
    // for a stop; for a plain yes or no they hold whatever python::Evaluate leaves there.
    out.code = std::string(python::ExceptionName(a.exception));
    out.message = std::move(a.message);
    return out;
  }
  void Grid(std::span<const double> xs, std::span<const double> ys,
            std::span<std::uint8_t> out) const override {
    python::EvaluateGrid(*c_, xs, ys, out);
  }

 private:
  std::shared_ptr<const python::CompiledCondition> c_;
};

class CppCondition : public StudentCondition {
 public:
  explicit CppCondition(std::shared_ptr<const cpp::CompiledCondition> c) : c_(std::move(c)) {}
  StudentAnswer At(double x, double y) const override {
    const cpp::Answer a = cpp::Evaluate(*c_, x, y);
    StudentAnswer out;
    out.kind = static_cast<StudentAnswer::Kind>(a.kind);
    // C++ has one run-time code and message for every stop, so nothing about the point is needed
    // beyond the kind.
    if (a.kind == cpp::Answer::Kind::Runtime) {
      out.code = std::string(cpp::kRuntimeCode);
      out.message = cpp::RuntimeMessage();
    }
    return out;
  }
  void Grid(std::span<const double> xs, std::span<const double> ys,
            std::span<std::uint8_t> out) const override {
    cpp::EvaluateGrid(*c_, xs, ys, out);
  }

 private:
  std::shared_ptr<const cpp::CompiledCondition> c_;
};

// Works for any front end's error or note type that has line, column and message members.
template <class Error>
StudentError ErrorOf(const Error& e) {
  return StudentError{e.line, e.column, e.message};
}

template <class Note>
std::vector<StudentError> NotesOf(const std::vector<Note>& notes) {
  std::vector<StudentError> out;
  for (const Note& n : notes) out.push_back(ErrorOf(n));
  return out;
}

}  // namespace

// Python runs the condition again at the counterexample to get the exception it raises there. C++
// ignores both the condition and the point, because its stop record never varies. Pascal reads the
// error already stored in the counterexample.
RuntimeRecord RuntimeAt(Language language, const std::string& condition,
                        const drill::Counterexample& example) {
  switch (language) {
    case Language::python: {
      const python::Answer a = drill::PythonRuntimeAt(condition, example);
      return {std::string(python::ExceptionName(a.exception)), a.message};
    }
    case Language::cpp:
      return {std::string(cpp::kRuntimeCode), cpp::RuntimeMessage()};
    case Language::pascal:
      break;
  }
  return {std::to_string(static_cast<int>(example.error)), pascal::RuntimeMessage(example.error)};
}

// Matching is exact and case-sensitive: "Pascal" or " cpp" give nullopt.
std::optional<Language> LanguageNamed(std::string_view name) {
  if (name == "pascal") return Language::pascal;
  if (name == "python") return Language::python;
  if (name == "cpp") return Language::cpp;
  return std::nullopt;
}

std::string_view LanguageName(Language language) {
  switch (language) {
    case Language::pascal: return "pascal";
    case Language::python: return "python";
    case Language::cpp: return "cpp";
  }
  // Reached only for a value outside the enum's three cases.
  return "";
}

std::string_view LanguageTitle(Language language) {
  switch (language) {
    case Language::pascal: return "Паскаль";
    case Language::python: return "Python";
    case Language::cpp: return "C++";
  }
  return "";
}

std::optional<Language> LanguageOfFile(std::string_view path) {
  // The size check keeps substr in range: for a path shorter than the tail, such as "py", the
  // start position would otherwise wrap around past the end.
  auto ends = [&](std::string_view tail) {
    return path.size() >= tail.size() && path.substr(path.size() - tail.size()) == tail;
  };
  if (ends(".py")) return Language::python;
  if (ends(".cpp") || ends(".cc") || ends(".cxx")) return Language::cpp;
  // No extension maps to Pascal, so "a.pas" also gives nullopt.
  return std::nullopt;
}

StudentReading ReadStudentCondition(Language language, std::string_view text) {
  StudentReading out;
  switch (language) {
    case Language::pascal:
      // Pascal goes through StudentReadingOf, so callers that already hold a compiled Pascal
      // result get the same conversion.
      return StudentReadingOf(pascal::CompileCondition(text));
    case Language::python: {
      const python::CompileResult r = python::CompileCondition(text);
      // Notes are not copied for Python, so the reading's notes stay empty.
      if (r.error) out.error = ErrorOf(*r.error);
      else out.condition = std::make_shared<PythonCondition>(r.condition);
      break;
    }
    case Language::cpp: {
      const cpp::CompileResult r = cpp::CompileCondition(text);
      if (r.error) out.error = ErrorOf(*r.error);
      else out.condition = std::make_shared<CppCondition>(r.condition);
      // Notes are copied whether or not the condition compiled.
      out.notes = NotesOf(r.notes);
      break;
    }
  }
  return out;
}

StudentReading StudentReadingOf(const pascal::CompileResult& compiled) {
  StudentReading out;
  // Error and condition are set independently, so the reading holds whichever the compile result
  // has; notes are copied in every case.
  if (compiled.error) out.error = ErrorOf(*compiled.error);
  if (compiled.expression) out.condition = std::make_shared<PascalCondition>(compiled.expression);
  out.notes = NotesOf(compiled.notes);
  return out;
}

// Compiles the condition afresh instead of reusing a StudentReading, and wraps the result in the
// drill's membership type for the language.
StudentRegion StudentRegionOf(Language language, std::string_view condition) {
  StudentRegion out;
  switch (language) {
    case Language::python: {
      const python::CompileResult r = python::CompileCondition(condition);
      if (r.error) out.error = ErrorOf(*r.error);
      else out.region = std::make_shared<drill::PythonMembership>(r.condition);
      break;
    }
    case Language::cpp: {
      const cpp::CompileResult r = cpp::CompileCondition(condition);
      if (r.error) out.error = ErrorOf(*r.error);
      else out.region = std::make_shared<drill::CppMembership>(r.condition);
      break;
    }
    case Language::pascal: {
      const pascal::CompileResult r = pascal::CompileCondition(condition);
      if (r.error) out.error = ErrorOf(*r.error);
      else out.region = std::make_shared<drill::PascalMembership>(r.expression);
      break;
    }
  }
  return out;
}

// Pascal conditions go to drill::CompareConditions; Python and C++ have their own comparers, each
// given the target answer as text.
drill::Verdict CompareInLanguage(Language language, const std::string& target,
                                 const std::string& condition, const drill::ProbeShape& shape) {
  switch (language) {
    case Language::python:
      return drill::ComparePythonCondition(target, condition, shape);
    case Language::cpp:
      return drill::CompareCppCondition(target, condition, shape);
    case Language::pascal:
      break;
  }
  return drill::CompareConditions(target, condition, shape);
}

Reading ExplainInLanguage(Language language, std::string_view condition, double x, double y) {
  switch (language) {
    case Language::python:
      return ExplainPython(condition, x, y);
    case Language::cpp:
      return ExplainCpp(condition, x, y);
    case Language::pascal:
      break;
  }
  return ExplainPascal(condition, x, y);
}

// The probe shape is built from the task's range and function list, with its third member
// value-initialised.
drill::Verdict JudgeInLanguage(Language language, std::string_view condition,
                               const drill::Task& task) {
  return CompareInLanguage(language, task.answer, std::string(condition),
                           {task.range, task.funcs, {}});
}

// A compile fault is returned alone. On success the output written so far is kept even when the
// run stops, and stops, code and message are set only for a run-time stop. Pascal programs compile
// through exam::CompileProgram.
ProgramRun RunExamProgram(Language language, std::string_view text, double x, double y) {
  ProgramRun run;
  switch (language) {
    case Language::python: {
      const python::ScriptResult compiled = python::CompileScript(text);
      // A null script marks a failed compile; the error is then read as present, so the front end
      // must set it in that case.
      if (!compiled.script) {
        run.error = ErrorOf(*compiled.error);
        return run;
      }
      const python::Outcome outcome = python::RunScript(*compiled.script, x, y);
      run.output = outcome.text;
      if (outcome.exception != python::Exception::None) {
        run.stops = true;
        run.code = python::ExceptionName(outcome.exception);
        run.message = outcome.message;
      }
      return run;
    }
    case Language::cpp: {
      const cpp::ProgramResult compiled = cpp::CompileProgram(text);
      if (!compiled.program) {
        run.error = ErrorOf(*compiled.error);
        return run;
      }
      const cpp::Outcome outcome = compiled.program->Run(x, y);
      run.output = outcome.text;
      if (outcome.kind == cpp::Outcome::Kind::Runtime) {
        run.stops = true;
        run.code = cpp::kRuntimeCode;
        run.message = cpp::RuntimeMessage();
      }
      return run;
    }
    case Language::pascal:
      break;
  }
  const exam::ProgramResult compiled = exam::CompileProgram(text);
  if (!compiled.program) {
    run.error = ErrorOf(*compiled.error);
    return run;
  }
  const exam::Outcome outcome = compiled.program->Run(x, y);
  run.output = outcome.text;
  if (outcome.kind == exam::Outcome::Kind::Runtime) {
    run.stops = true;
    // The Pascal stop code is the run-time error's numeric value in decimal, as in
    // PascalCondition::At.
    run.code = std::to_string(static_cast<int>(outcome.error));
    run.message = pascal::RuntimeMessage(outcome.error);
  }
  return run;
}

// Python and C++ tables return their program and error separately, so the program is moved out
// even when an error is present. For Pascal the compiled program is wrapped only when it compiled.
TableReading ReadTableProgram(Language language, std::string_view text) {
  TableReading reading;
  switch (language) {
    case Language::python: {
      exam::ScriptTable table = exam::PythonTableProgram(text);
      reading.program = std::move(table.program);
      if (table.error) reading.error = ErrorOf(*table.error);
      return reading;
    }
    case Language::cpp: {
      exam::CppTable table = exam::CppTableProgram(text);
      reading.program = std::move(table.program);
      if (table.error) reading.error = ErrorOf(*table.error);
      return reading;
    }
    case Language::pascal:
      break;
  }
  const exam::ProgramResult compiled = exam::CompileProgram(text);
  if (compiled.program) {
    reading.program = exam::PascalTableProgram(compiled.program);
  } else {
    reading.error = ErrorOf(*compiled.error);
  }
  return reading;
}

}  // namespace oblast::core
