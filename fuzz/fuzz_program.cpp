// Fuzz target: a program text read as the exam's Pascal program. Whatever the text,
// CompileProgram gives either a program or a fault whose place lies in the text, with a code and
// a message, the same twice. For a program: each condition's text is the source's at its place;
// Run agrees at a grid of inputs with a plainly written walk of its statements (conditions and
// assignments by the walk of reference_pascal.h), cell by cell; RunWithAnswers agrees with Run
// where the input reaches the conditions as read; a condition read alone answers as the
// program's own; the source wrapped for fpc compiles and writes the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "fuzz/reference_pascal.h"
#include "pascal/lexer.h"
#include "pascal/program_impl.h"

using namespace oblast;
using oblast::fuzz::Check;

namespace {

// The statements walked plainly, one input at a time.
struct Walk {
  const pascal::Program::Impl& p;
  double inX = 0;
  double inY = 0;
  double x = 0;
  double y = 0;
  std::vector<fuzz::RefValue> vars;
  std::vector<pascal::Cell> cells;
  std::string text;
  pascal::RuntimeError error = pascal::RuntimeError::None;

  // False once the program stopped with a run-time error.
  bool Statement(int index) {
    const pascal::Statement& s = p.statements[static_cast<std::size_t>(index)];
    using Kind = pascal::Statement::Kind;
    if (s.kind == Kind::Block) {
      for (int child : s.children) {
        if (!Statement(child)) return false;
      }
    } else if (s.kind == Kind::Read) {
      for (std::size_t i = 0; i < s.items.size(); ++i) {
        (s.items[i].variable == 'x' ? x : y) = i == 0 ? inX : inY;
      }
      vars[0].real = x;
      vars[1].real = y;
    } else if (s.kind == Kind::Write) {
      for (const auto& item : s.items) {
        text += item.isText ? item.text : pascal::WriteReal(item.variable == 'x' ? x : y);
      }
      if (s.newline) text += '\n';
    } else if (s.kind == Kind::Assign) {
      return Assign(s);
    } else if (s.kind == Kind::If) {
      return If(s);
    }
    return true;
  }

  bool Assign(const pascal::Statement& s) {
    const pascal::Tree& tree = *p.assignments[static_cast<std::size_t>(s.tree)];
    const fuzz::RefValue v = fuzz::RefEval(tree, tree.root, x, y, &vars);
    if (v.error != pascal::RuntimeError::None) {
      error = v.error;
      return false;
    }
    fuzz::RefValue stored;
    if (tree.type() == pascal::ValueType::Boolean) {
      stored.truth = v.truth;
    } else if (tree.type() == pascal::ValueType::Integer) {
      stored.real = static_cast<double>(v.integer);
    } else {
      stored.real = static_cast<double>(v.real);
    }
    vars[static_cast<std::size_t>(s.slot)] = stored;
    return true;
  }

  bool If(const pascal::Statement& s) {
    const pascal::Tree& tree = *p.conditionTrees[static_cast<std::size_t>(s.condition)];
    const fuzz::RefValue v = p.ownVariables ? fuzz::RefEval(tree, tree.root, 0, 0, &vars)
                                            : fuzz::RefEval(tree, tree.root, x, y);
    pascal::Cell& cell = cells[static_cast<std::size_t>(s.condition)];
    if (v.error != pascal::RuntimeError::None) {
      cell = pascal::Cell::Stopped;
      error = v.error;
      return false;
    }
    cell = v.truth ? pascal::Cell::True : pascal::Cell::False;
    const int next = s.children[v.truth ? 0 : 1];
    return next < 0 || Statement(next);
  }
};

pascal::Outcome Reference(const pascal::Program::Impl& p, double inX, double inY,
                          std::vector<pascal::Cell>& cells) {
  const bool zero = p.readsInput || p.whole;
  Walk w{p,
         inX,
         inY,
         zero ? 0 : inX,
         zero ? 0 : inY,
         std::vector<fuzz::RefValue>(p.variables),
         std::vector<pascal::Cell>(p.conditions.size()),
         {},
         pascal::RuntimeError::None};
  w.vars[0].real = w.x;
  w.vars[1].real = w.y;
  pascal::Outcome out;
  if (!w.Statement(p.root)) {
    out.kind = pascal::Outcome::Kind::Runtime;
    out.error = w.error;
  }
  out.text = w.text;
  cells = w.cells;
  return out;
}

bool Same(const pascal::Outcome& a, const pascal::Outcome& b) {
  return a.kind == b.kind && a.error == b.error && a.text == b.text;
}

// Each condition's text and place, and the condition read alone where it compiles alone.
void CheckConditions(std::string_view text, const pascal::Program& program,
                     const pascal::Program::Impl& impl) {
  for (std::size_t c = 0; c < impl.conditions.size(); ++c) {
    const pascal::ProgramCondition& pc = impl.conditions[c];
    Check(pc.begin <= pc.end && pc.end <= text.size() &&
              text.substr(pc.begin, pc.end - pc.begin) == pc.text,
          "condition text is not the source's at its place", text);
    int line = 0;
    int column = 0;
    pascal::LineColumnAt(text, pc.begin, line, column);
    Check(line == pc.line && column == pc.column, "condition place differs from its bytes", text);
    Check((program.Compiled(c) == nullptr) == impl.ownVariables, "compiled condition missing",
          text);
    if (impl.ownVariables) continue;
    const pascal::CompileResult alone = pascal::CompileCondition(pc.text);
    if (!alone.expression) continue;
    for (double x : {-2.0, 0.0, 0.5, 3.0}) {
      for (double y : {-1.0, 0.0, 2.0}) {
        Check(pascal::Evaluate(*alone.expression, x, y) ==
                  pascal::Evaluate(*program.Compiled(c), x, y),
              "condition alone answers differently", text);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pascal::ProgramResult r = fuzz::CheckReadTwice(text, pascal::CompileProgram);
  Check(r.error.has_value() != (r.program != nullptr), "neither or both of fault and program",
        text);
  if (r.error) return 0;
  const pascal::Program& program = *r.program;
  const pascal::Program::Impl& impl = *program.impl();
  CheckConditions(text, program, impl);

  const std::string wrapped = program.CompilableSource();
  const pascal::ProgramResult compilable =
      program.WholeProgram() ? r : pascal::CompileProgram(wrapped);
  Check(compilable.program != nullptr, "the source wrapped for fpc does not compile", wrapped);

  const std::size_t n = impl.conditions.size();
  for (double x : {-3.0, -0.5, 0.0, 0.5, 2.0, 1e200}) {
    for (double y : {2.0, 0.5, 0.0, -1.0, -1e-300}) {
      std::vector<pascal::Cell> cells(n);
      std::vector<pascal::Cell> refCells;
      const pascal::Outcome got = program.Run(x, y, cells);
      const pascal::Outcome ref = Reference(impl, x, y, refCells);
      Check(Same(got, ref), "Run differs from the plain walk", text);
      Check(cells == refCells, "cells differ from the plain walk", text);
      Check(Same(got, compilable.program->Run(x, y)), "the wrapped source writes otherwise", text);
      if (!program.DirectInput()) continue;
      std::vector<pascal::Answer> answers(n);
      for (std::size_t c = 0; c < n; ++c) answers[c] = pascal::Evaluate(*program.Compiled(c), x, y);
      std::vector<pascal::Cell> given(n);
      Check(Same(got, program.RunWithAnswers(x, y, answers, given)),
            "RunWithAnswers differs from Run", text);
      Check(given == cells, "RunWithAnswers' cells differ from Run's", text);
    }
  }
  return 0;
}
