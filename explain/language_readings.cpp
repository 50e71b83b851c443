// The point explained in the student's language: CPython's and the compiled C++ program's
// reading of a point, part by part, from the trace each reading keeps of its evaluation.
#include <string>
#include <vector>

#include "cpp/cpp.h"
#include "explain/point_explain.h"
#include "python/python.h"

namespace oblast {

namespace {

bool IsLogical(const std::string& op) {
  return op == "and" || op == "or" || op == "not" || op == "&&" || op == "||" || op == "!";
}

// The language's trace as the point explained lists it. A step where the program stopped
// carries the reason it stopped for.
template <class Step>
void AddSteps(Reading& reading, std::string_view condition, const std::vector<Step>& trace,
              const std::string& stop) {
  for (const Step& t : trace) {
    ExplainStep s;
    s.op = t.op;
    s.text = ShortPartText(condition.substr(t.begin, t.end - t.begin));
    s.depth = t.depth;
    s.logical = IsLogical(t.op);
    s.left = t.left;
    s.right = t.right;
    if (!t.evaluated) {
      s.result = ExplainStep::Result::Skipped;
    } else if (t.value) {
      s.result = *t.value ? ExplainStep::Result::True : ExplainStep::Result::False;
    } else {
      s.result = ExplainStep::Result::Error;
      s.error = stop;
    }
    reading.steps.push_back(std::move(s));
  }
}

template <class Error>
Reading Refused(const Error& e) {
  Reading reading;
  reading.faulty = true;
  reading.faultLine = e.line;
  reading.faultColumn = e.column;
  reading.fault = e.message;
  return reading;
}

}  // namespace

Reading ExplainPython(std::string_view condition, double x, double y) {
  const python::CompileResult compiled = python::CompileCondition(condition);
  if (!compiled.condition) return Refused(*compiled.error);
  Reading reading;
  const python::Answer answer = python::Evaluate(*compiled.condition, x, y);
  reading.belongs = answer.kind == python::Answer::Kind::Yes;
  if (answer.kind == python::Answer::Kind::Raises) {
    reading.answerErrorKind = std::string(python::ExceptionName(answer.exception));
    reading.answerError = answer.message;
  }
  AddSteps(reading, condition, python::Trace(*compiled.condition, x, y), reading.answerError);
  return reading;
}

Reading ExplainCpp(std::string_view condition, double x, double y) {
  const cpp::CompileResult compiled = cpp::CompileCondition(condition);
  if (!compiled.condition) return Refused(*compiled.error);
  Reading reading;
  const cpp::Answer answer = cpp::Evaluate(*compiled.condition, x, y);
  reading.belongs = answer.kind == cpp::Answer::Kind::Yes;
  if (answer.kind == cpp::Answer::Kind::Runtime) {
    reading.answerErrorKind = std::string(cpp::kRuntimeCode);
    reading.answerError = cpp::RuntimeMessage();
  }
  AddSteps(reading, condition, cpp::Trace(*compiled.condition, x, y), reading.answerError);
  return reading;
}

}  // namespace oblast
