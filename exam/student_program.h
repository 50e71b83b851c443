#pragma once

// A whole program in Python or C++ as the drill's verdict sees it, as ProgramMembership sees a
// Pascal one: yes where it writes 'принадлежит', no where it writes 'не принадлежит', silent or
// other text where it writes nothing or something else, and the stop where CPython raises or
// SIGFPE kills the g++ program. Where the conditions see x and y as typed, each is read in exact
// arithmetic (numbers as written) and the program walks its ifs with those answers, so that the
// computer's rounding is never held against the student; otherwise it is run as compiled.

#include <memory>
#include <string>
#include <vector>

#include "cpp/program.h"
#include "drill/verdict.h"
#include "python/program.h"

namespace oblast::exam {

class StudentProgramMembership : public drill::Membership {
 public:
  // What the program does at a point: the text it writes, or where it stops, in its language's
  // terms (CPython's exception, SIGFPE) with a Russian message.
  struct Run {
    bool stops = false;
    std::string code;
    std::string message;
    std::string text;
  };

  ~StudentProgramMembership() override;
  pascal::Answer At(double x, double y) const override;
  using drill::Membership::Exact;
  drill::Reply Exact(const exact::Point& p) const override;
  std::vector<const exact::Evaluator*> Readings() const override;
  // The run in exact arithmetic at the point (as Exact judges it).
  virtual Run ExactRun(const exact::Point& p) const = 0;
  // The conditions as written, in program order.
  virtual std::vector<std::string> ConditionTexts() const = 0;
  // The run as compiled, with x and y typed as these doubles.
  virtual Run RunAt(double x, double y) const = 0;

 protected:
  // One exact reading per condition; empty when the program is run as compiled.
  std::vector<std::unique_ptr<drill::Membership>> conditions_;
};

class ScriptMembership : public StudentProgramMembership {
 public:
  explicit ScriptMembership(std::shared_ptr<const python::Script> script);
  ~ScriptMembership() override;
  Run ExactRun(const exact::Point& p) const override;
  std::vector<std::string> ConditionTexts() const override;
  Run RunAt(double x, double y) const override;

 private:
  std::shared_ptr<const python::Script> script_;
  std::vector<std::shared_ptr<const python::CompiledCondition>> compiled_;
};

class CppProgramMembership : public StudentProgramMembership {
 public:
  explicit CppProgramMembership(std::shared_ptr<const cpp::Program> program);
  ~CppProgramMembership() override;
  Run ExactRun(const exact::Point& p) const override;
  std::vector<std::string> ConditionTexts() const override;
  Run RunAt(double x, double y) const override;

 private:
  std::shared_ptr<const cpp::Program> program_;
};

// The drill's verdict for a whole program against the target (probing as for conditions, the
// numbers written in the program's conditions looked at closely).
drill::Verdict CompareStudentProgram(const StudentProgramMembership& program,
                                     const drill::Membership& target,
                                     const drill::ProbeShape& shape);

}  // namespace oblast::exam
