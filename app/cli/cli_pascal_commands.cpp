// pascal, check --pascal and render --pascal: the condition read as the Pascal compiler reads it.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "app/cli/cli.h"
#include "app/cli/cli_output.h"
#include "pascal/pascal.h"
#include "plot/build_pass.h"
#include "plot/defaults.h"
#include "plot/picture.h"

namespace oblast::cli {

namespace {

constexpr std::uint32_t kPascalYes = 0x00808080;
constexpr std::uint32_t kPascalStops = 0x00E04040;

// The postfix evaluator's number syntax (optional sign, digits, optional point and digits,
// optional exponent), read as the nearest double.
double ParseDouble(const std::string& text, const char* what) {
  std::size_t i = 0;
  auto digits = [&]() {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool ok = digits();
  if (ok && i < text.size() && text[i] == '.') {
    ++i;
    ok = digits();
  }
  if (ok && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    ok = digits();
  }
  if (!ok || i != text.size()) {
    throw UsageError(std::string(what) + ": not a number: '" + Escape(text) + "'");
  }
  const double value = std::strtod(text.c_str(), nullptr);
  if (std::isinf(value)) {
    throw UsageError(std::string(what) + ": number too large for a double: '" + Escape(text) + "'");
  }
  return value;
}

void WriteCompileError(std::ostream& out, const pascal::CompileError& e) {
  out << "error\t" << e.line << '\t' << e.column << '\t' << Escape(e.message) << '\n';
}

void WriteRuntime(std::ostream& out, pascal::RuntimeError e) {
  out << "runtime\t" << static_cast<int>(e) << '\t' << Escape(pascal::RuntimeMessage(e)) << '\n';
}

}  // namespace

bool TakePascalFlag(Args& args) {
  bool found = false;
  for (auto it = args.begin(); it != args.end();) {
    // The value of --cond is never an option.
    if (*it == "--cond" && it + 1 != args.end()) {
      it += 2;
      continue;
    }
    if (*it == "--pascal") {
      it = args.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  return found;
}

void CmdPascal(const Args& args, std::ostream& out) {
  std::string condition(kDefaultCondition);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--cond") throw UsageError("pascal: unknown argument '" + Escape(args[i]) + "'");
    if (i + 1 >= args.size()) throw UsageError("pascal: --cond needs a text");
    condition = args[++i];
  }
  const pascal::CompileResult r = pascal::CompileCondition(condition);
  if (r.error) {
    WriteCompileError(out, *r.error);
    return;
  }
  out << "compiles\n";
  for (const pascal::Note& n : r.notes) {
    out << "note\t" << n.line << '\t' << n.column << '\t' << Escape(n.message) << '\n';
  }
}

void CmdCheckPascal(const Args& args, std::ostream& out) {
  const CondAndPoint taken = TakeCondAndPoint(args, "check", "check --pascal [--cond TEXT] X Y");
  const double x = ParseDouble(taken.x, "X");
  const double y = ParseDouble(taken.y, "Y");
  const pascal::CompileResult r = pascal::CompileCondition(taken.condition);
  if (r.error) {
    WriteCompileError(out, *r.error);
    return;
  }
  const pascal::Answer a = pascal::Evaluate(*r.expression, x, y);
  if (a.kind == pascal::Answer::Kind::Runtime) {
    WriteRuntime(out, a.error);
  } else {
    out << (a.kind == pascal::Answer::Kind::Yes ? "принадлежит" : "не принадлежит") << '\n';
  }
}

void FillPascal(PlotState& state, const std::string& condition, std::ostream& records) {
  const pascal::CompileResult r = pascal::CompileCondition(condition);
  if (r.error) {
    WriteCompileError(records, *r.error);
    return;
  }
  Picture& pic = state.PicBmp;
  const int w = pic.Width();
  const int h = pic.Height();
  const double origin = state.OriginX;
  const double k = origin / -static_cast<double>(state.XMin.Ext());
  std::vector<double> xs(static_cast<std::size_t>(w));
  std::vector<double> ys(static_cast<std::size_t>(h));
  for (int j = 0; j < w; ++j) xs[static_cast<std::size_t>(j)] = (j - origin) / k;
  for (int i = 0; i < h; ++i) ys[static_cast<std::size_t>(i)] = (origin - i) / k;
  std::vector<std::uint8_t> answers(xs.size() * ys.size());
  pascal::EvaluateGrid(*r.expression, xs, ys, answers);
  for (int i = 0; i < h; ++i) {
    std::uint32_t* row = pic.Row(i);
    for (int j = 0; j < w; ++j) {
      if (row[j] != kWhite) continue;
      const auto kind = static_cast<pascal::Answer::Kind>(
          answers[static_cast<std::size_t>(i) * xs.size() + static_cast<std::size_t>(j)]);
      if (kind == pascal::Answer::Kind::Yes) row[j] = kPascalYes;
      if (kind == pascal::Answer::Kind::Runtime) row[j] = kPascalStops;
    }
  }
}

}  // namespace oblast::cli
