// A compiled program run at one input, statement by statement, as the compiled program runs.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "pascal/program_impl.h"

namespace oblast::pascal {

namespace {

// One run: the program's variables and what it has written so far.
struct Runner {
  const Program::Impl& program;
  double inX = 0;  // the input, as the read statement reads it
  double inY = 0;
  double x = 0;  // the variables x and y
  double y = 0;
  std::vector<Value> vars;  // with variables of its own: every variable by slot
  std::span<Cell> cells;
  std::function<Answer(int condition, double x, double y)> answerOf;
  Outcome out;

  bool Stopped() const { return out.kind == Outcome::Kind::Runtime; }
  void Stop(RuntimeError e) {
    out.kind = Outcome::Kind::Runtime;
    out.error = e;
  }

  void Exec(int index) {
    const Statement& s = program.statements[static_cast<std::size_t>(index)];
    switch (s.kind) {
      case Statement::Kind::Empty:
        return;
      case Statement::Kind::Block:
        for (int child : s.children) {
          Exec(child);
          if (Stopped()) return;
        }
        return;
      case Statement::Kind::Read:
        return Read(s);
      case Statement::Kind::Assign:
        return Assign(s);
      case Statement::Kind::Write:
        for (const Statement::Item& item : s.items) {
          out.text += item.isText ? item.text : WriteReal(item.variable == 'x' ? x : y);
        }
        if (s.newline) out.text += '\n';
        return;
      case Statement::Kind::If:
        return If(s);
    }
  }

  // The first number read goes to the first variable named: read(y, x) swaps them.
  void Read(const Statement& s) {
    for (std::size_t i = 0; i < s.items.size(); ++i) {
      (s.items[i].variable == 'x' ? x : y) = i == 0 ? inX : inY;
    }
    if (program.ownVariables) {
      vars[0] = Value::Real(x);
      vars[1] = Value::Real(y);
    }
  }

  void Assign(const Statement& s) {
    const Tree& tree = *program.assignments[static_cast<std::size_t>(s.tree)];
    const EvalOutcome v = EvaluateTree(tree, vars);
    if (v.error != RuntimeError::None) return Stop(v.error);
    Value& to = vars[static_cast<std::size_t>(s.slot)];
    if (tree.type() == ValueType::Boolean) {
      to = v.value;
    } else {
      // A real variable holds a double: the value rounded to it, an integer converted.
      to = Value::Real(static_cast<double>(
          tree.type() == ValueType::Integer ? engine::Extended(v.value.integer) : v.value.real));
    }
  }

  void If(const Statement& s) {
    Answer answer;
    if (program.ownVariables) {
      const EvalOutcome v =
          EvaluateTree(*program.conditionTrees[static_cast<std::size_t>(s.condition)], vars);
      answer.kind = v.error != RuntimeError::None ? Answer::Kind::Runtime
                    : v.value.boolean             ? Answer::Kind::Yes
                                                  : Answer::Kind::No;
      answer.error = v.error;
    } else {
      answer = answerOf(s.condition, x, y);
    }
    const auto cell = static_cast<std::size_t>(s.condition);
    if (answer.kind == Answer::Kind::Runtime) {
      if (cell < cells.size()) cells[cell] = Cell::Stopped;
      return Stop(answer.error);
    }
    const bool yes = answer.kind == Answer::Kind::Yes;
    if (cell < cells.size()) cells[cell] = yes ? Cell::True : Cell::False;
    const int next = s.children[yes ? 0 : 1];
    if (next >= 0) Exec(next);
  }
};

Outcome RunFrom(const Program::Impl& p, double x, double y, double startX, double startY,
                std::span<Cell> cells,
                std::function<Answer(int condition, double x, double y)> answerOf) {
  for (Cell& c : cells) c = Cell::NotChecked;
  Runner r{p, x, y, startX, startY, std::vector<Value>(p.variables), cells, std::move(answerOf),
           {}};
  if (p.ownVariables) {
    r.vars[0] = Value::Real(startX);
    r.vars[1] = Value::Real(startY);
  }
  r.Exec(p.root);
  return std::move(r.out);
}

}  // namespace

Program::Program(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Program::~Program() = default;

const std::vector<ProgramCondition>& Program::Conditions() const {
  return impl_->conditions;
}
bool Program::WholeProgram() const {
  return impl_->whole;
}
std::string Program::CompilableSource() const {
  return impl_->compilable;
}
const CompiledExpression* Program::Compiled(std::size_t condition) const {
  return impl_->compiled[condition].get();
}

Outcome Program::Run(double x, double y, std::span<Cell> cells) const {
  // Without a read statement the statements work on the input as given (they are wrapped
  // after a readln); a whole program without one keeps its zero-initialised globals.
  const bool zero = impl_->readsInput || impl_->whole;
  return RunFrom(*impl_, x, y, zero ? 0.0 : x, zero ? 0.0 : y, cells,
                 [this](int c, double px, double py) {
                   return Evaluate(*impl_->compiled[static_cast<std::size_t>(c)], px, py);
                 });
}

Outcome Program::RunWithAnswers(double x, double y, std::span<const Answer> answers,
                                std::span<Cell> cells) const {
  return RunFrom(*impl_, x, y, x, y, cells,
                 [answers](int c, double, double) { return answers[static_cast<std::size_t>(c)]; });
}

bool Program::DirectInput() const {
  if (impl_->ownVariables) return false;
  if (!impl_->whole && !impl_->readsInput) return true;
  const Statement& root = impl_->statements[static_cast<std::size_t>(impl_->root)];
  if (root.kind != Statement::Kind::Block || root.children.empty()) return false;
  const Statement& first = impl_->statements[static_cast<std::size_t>(root.children.front())];
  return first.kind == Statement::Kind::Read && first.items[0].variable == 'x';
}

std::string WriteReal(double value) {
  if (std::isnan(value)) return "                     Nan";
  if (std::isinf(value)) return value > 0 ? "                    +Inf" : "                    -Inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16E", std::fabs(value));
  std::string text(buffer);
  const std::size_t e = text.find('E');
  const int exponent = std::atoi(text.c_str() + e + 1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of operator+.
  std::string written(std::signbit(value) ? "-" : " ");
  written.append(text, 0, e);
  written.append(exp);
  return written;
}

}  // namespace oblast::pascal
