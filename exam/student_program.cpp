/*
 * Turns a student's program, either a Python script or a C++ program, into a point-membership test
 * that can be compared with a target set of regions. Each run is sorted into a reply: a stop
 * becomes Runtime, no output becomes Silent, the two exact phrases become Yes or No, and any other
 * text becomes Output. If the program passes DirectInput and every condition compiles, exact
 * points are handled differently: each condition is answered exactly, and the program is replayed
 * with those answers. Otherwise the program is simply run at the point's coordinates.
 * CompareStudentProgram adds the numbers found in the condition texts to the probe before
 * comparing.
 */
#include "exam/student_program.h"

#include "cpp/cpp.h"
#include "drill/cpp_verdict.h"
#include "drill/python_reading.h"
#include "exam/output_class.h"

namespace oblast::exam {

namespace {

// The run sorted as the map colours it, in the verdict's terms.
drill::Reply ReplyOf(const StudentProgramMembership::Run& run) {
  drill::Reply reply;
  // Only the phrase match uses the trimmed text; the Silent test below uses the raw text, so
  // output made only of whitespace is sorted as Output with empty text.
  const std::string text = TrimmedText(run.text);
  if (run.stops) {
    reply.kind = drill::Reply::Kind::Runtime;
    // Every stop maps to InvalidOp, whatever the exception or runtime code; the run's code and
    // message do not reach the reply.
    reply.error = pascal::RuntimeError::InvalidOp;
  } else if (run.text.empty()) {
    reply.kind = drill::Reply::Kind::Silent;
  } else if (text == "принадлежит") {
    reply.kind = drill::Reply::Kind::Yes;
  } else if (text == "не принадлежит") {
    reply.kind = drill::Reply::Kind::No;
  } else {
    reply.kind = drill::Reply::Kind::Output;
    reply.text = text;
  }
  return reply;
}

StudentProgramMembership::Run RunOf(const python::Outcome& outcome) {
  StudentProgramMembership::Run run;
  run.text = outcome.text;
  if (outcome.exception != python::Exception::None) {
    run.stops = true;
    run.code = python::ExceptionName(outcome.exception);
    run.message = outcome.message;
  }
  return run;
}

StudentProgramMembership::Run RunOf(const cpp::Outcome& outcome) {
  StudentProgramMembership::Run run;
  run.text = outcome.text;
  if (outcome.kind == cpp::Outcome::Kind::Runtime) {
    run.stops = true;
    run.code = cpp::kRuntimeCode;
    run.message = cpp::RuntimeMessage();
  }
  return run;
}

}  // namespace

StudentProgramMembership::~StudentProgramMembership() = default;

pascal::Answer StudentProgramMembership::At(double x, double y) const {
  const drill::Reply reply = ReplyOf(RunAt(x, y));
  pascal::Answer answer;
  // Only Yes and Runtime set the kind; Silent, No and Output all leave the answer as
  // default-constructed, so they count the same here.
  if (reply.kind == drill::Reply::Kind::Yes) answer.kind = pascal::Answer::Kind::Yes;
  if (reply.kind == drill::Reply::Kind::Runtime) {
    answer.kind = pascal::Answer::Kind::Runtime;
    answer.error = reply.error;
  }
  return answer;
}

drill::Reply StudentProgramMembership::Exact(const exact::Point& p) const {
  return ReplyOf(ExactRun(p));
}

std::vector<const exact::Evaluator*> StudentProgramMembership::Readings() const {
  std::vector<const exact::Evaluator*> out;
  for (const auto& c : conditions_) {
    for (const exact::Evaluator* r : c->Readings()) out.push_back(r);
  }
  return out;
}

ScriptMembership::ScriptMembership(std::shared_ptr<const python::Script> script)
    : script_(std::move(script)) {
  // Without DirectInput, conditions_ stays empty and ExactRun always falls back to a plain run.
  if (!python::DirectInput(*script_)) return;
  for (const std::string& text : python::ConditionTexts(*script_)) {
    const python::CompileResult compiled = python::CompileCondition(text);
    if (!compiled.condition) {
      // All or nothing: if one condition fails to compile, both vectors are dropped, which keeps
      // them the same length for the shared index used in ExactRun.
      conditions_.clear();
      compiled_.clear();
      return;
    }
    compiled_.push_back(compiled.condition);
    conditions_.push_back(std::make_unique<drill::PythonMembership>(compiled.condition));
  }
}

ScriptMembership::~ScriptMembership() = default;

StudentProgramMembership::Run ScriptMembership::RunAt(double x, double y) const {
  return RunOf(python::RunScript(*script_, x, y));
}

StudentProgramMembership::Run ScriptMembership::ExactRun(const exact::Point& p) const {
  // With no compiled conditions, the exact point is run at its coordinates like any other point.
  if (conditions_.empty()) return RunAt(p.dx, p.dy);
  std::vector<python::Answer> answers(conditions_.size());
  for (std::size_t c = 0; c < conditions_.size(); ++c) {
    const drill::Reply reply = conditions_[c]->Exact(p);
    if (reply.kind == drill::Reply::Kind::Runtime) {
      // A condition that stops is turned into the script's own stop answer at this point, carrying
      // the reply's error.
      answers[c] = drill::PythonStopAt(*compiled_[c], p.dx, p.dy, reply.error);
    } else {
      answers[c].kind = reply.kind == drill::Reply::Kind::Yes ? python::Answer::Kind::Yes
                                                             : python::Answer::Kind::No;
    }
  }
  // The answers follow the order of ConditionTexts, one per condition, so the script's flow is
  // replayed with exact results in place of floating-point checks.
  return RunOf(python::RunScriptWithAnswers(*script_, p.dx, p.dy, answers));
}

std::vector<std::string> ScriptMembership::ConditionTexts() const {
  return python::ConditionTexts(*script_);
}

CppProgramMembership::CppProgramMembership(std::shared_ptr<const cpp::Program> program)
    : program_(std::move(program)) {
  if (!program_->DirectInput()) return;
  for (const cpp::ProgramCondition& c : program_->Conditions()) {
    const cpp::CompileResult compiled = cpp::CompileCondition(c.text);
    if (!compiled.condition) {
      // The same all-or-nothing rule applies here; this class keeps no compiled conditions, only
      // the memberships.
      conditions_.clear();
      return;
    }
    conditions_.push_back(std::make_unique<drill::CppMembership>(compiled.condition));
  }
}

CppProgramMembership::~CppProgramMembership() = default;

StudentProgramMembership::Run CppProgramMembership::RunAt(double x, double y) const {
  return RunOf(program_->Run(x, y));
}

StudentProgramMembership::Run CppProgramMembership::ExactRun(const exact::Point& p) const {
  if (conditions_.empty()) return RunAt(p.dx, p.dy);
  std::vector<cpp::Answer> answers(conditions_.size());
  for (std::size_t c = 0; c < conditions_.size(); ++c) {
    const drill::Reply reply = conditions_[c]->Exact(p);
    // Any reply other than Yes or Runtime, including Silent and Output, becomes No.
    answers[c].kind = reply.kind == drill::Reply::Kind::Yes       ? cpp::Answer::Kind::Yes
                      : reply.kind == drill::Reply::Kind::Runtime ? cpp::Answer::Kind::Runtime
                                                                  : cpp::Answer::Kind::No;
  }
  return RunOf(program_->RunWithAnswers(p.dx, p.dy, answers));
}

std::vector<std::string> CppProgramMembership::ConditionTexts() const {
  std::vector<std::string> texts;
  for (const cpp::ProgramCondition& c : program_->Conditions()) texts.push_back(c.text);
  return texts;
}

drill::Verdict CompareStudentProgram(const StudentProgramMembership& program,
                                     const drill::Membership& target,
                                     const drill::ProbeShape& shape) {
  drill::ProbeShape probe = shape;
  // The numbers written in the student's conditions are added to the probe shape's numbers before
  // the regions are compared.
  for (const std::string& text : program.ConditionTexts()) {
    for (std::string& v : drill::NumbersIn(text)) probe.numbers.push_back(std::move(v));
  }
  return drill::CompareRegions(target, program, probe);
}

}  // namespace oblast::exam
