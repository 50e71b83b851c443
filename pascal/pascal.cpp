/*
 * Compiles Pascal text into a CompiledExpression and evaluates, traces and annotates it. Compile
 * tokenizes the text, parses one expression, requires End right after it and checks its type. It
 * then builds a grid program and, for conditions only, collects notes on where the program's
 * picture reads the text differently. Evaluate, EvaluateReal and Trace all fill the variables
 * through Vars, with x and y for a condition or the single variable of a function line. Tracer
 * re-evaluates subtrees to record each comparison and logical step, with short-circuit and the
 * first runtime error, and Trace puts them into reading order.
 */
#include "pascal/pascal.h"

#include <algorithm>
#include <array>

#include "pascal/advice.h"
#include "pascal/compiled.h"
#include "pascal/expr_parser.h"
#include "pascal/lexer.h"
#include "pascal/real_ops.h"

namespace oblast::pascal {

namespace {

// True when subtree i contains a division, div, mod, sqrt, ln, exp, trunc or round anywhere; a
// child index of −1 ends the recursion.
bool CanStop(const Tree& tree, int i) {
  if (i < 0) return false;
  const Node& n = tree.nodes[static_cast<std::size_t>(i)];
  switch (n.op) {
    case NodeOp::Divide:
    case NodeOp::IntDiv:
    case NodeOp::Mod:
    case NodeOp::Sqrt:
    case NodeOp::Ln:
    case NodeOp::Exp:
    case NodeOp::Trunc:
    case NodeOp::Round:
      return true;
    default:
      return CanStop(tree, n.left) || CanStop(tree, n.right);
  }
}

// Where this program's own picture reads the condition differently.
std::vector<Note> FindNotes(std::string_view text, const std::vector<Token>& tokens,
                            const Tree& tree) {
  std::vector<Note> notes;
  // Converts a byte offset into the note's 1-based line and column, counting characters.
  auto add = [&](std::size_t offset, std::string message) {
    Note n;
    LineColumnAt(text, offset, n.line, n.column);
    n.message = std::move(message);
    notes.push_back(std::move(n));
  };
  for (const Token& t : tokens) {
    // Each "<=" or ">=" gets a note saying the picture treats it as strict, so boundary points
    // differ.
    if (t.IsSymbol("<=") || t.IsSymbol(">=")) {
      const std::string strict = t.text == "<=" ? "<" : ">";
      add(t.begin, "«" + t.text + "» картинка рисует как «" + strict +
                       "»: точки на границе она не закрашивает, а программа на Паскале для них "
                       "отвечает «принадлежит»");
    }
    // What this program's own picture does not know: it reports «неверное выражение» there and
    // fills nothing.
    static constexpr std::array<std::string_view, 12> kUnknownToPicture = {
        "trunc", "round", "exp",  "ln",    "frac",   "int",
        "odd",   "ord",   "true", "false", "maxint", "maxlongint"};
    // Only Identifier tokens are matched here, against the lowercased text; "div" and "mod" are
    // Keyword tokens and are checked separately.
    const bool unknownName = t.kind == TokenKind::Identifier &&
                             std::find(kUnknownToPicture.begin(), kUnknownToPicture.end(),
                                       t.text) != kUnknownToPicture.end();
    if (unknownName || t.IsKeyword("div") || t.IsKeyword("mod") || t.IsSymbol("<>")) {
      // Quotes the name as typed, taken from the source text, because t.text is lowercased.
      add(t.begin, "«" + std::string(text.substr(t.begin, t.end - t.begin)) +
                       "» картинка этой программы не знает: она ответит «неверное выражение» и "
                       "не закрасит область, а Паскаль это понимает");
    }
  }
  for (const Node& n : tree.nodes) {
    // Only Boolean and/or short-circuit, so bitwise integer and/or get no note.
    if ((n.op == NodeOp::And || n.op == NodeOp::Or) && n.type == ValueType::Boolean &&
        CanStop(tree, n.right)) {
      add(n.opBegin, "при " + std::string(n.op == NodeOp::And ? "ложной" : "истинной") +
                         " левой части Паскаль правую не вычисляет (" +
                         std::string(n.op == NodeOp::And ? "and" : "or") +
                         "), а картинка вычисляет обе: где правая не определена (корень или "
                         "логарифм отрицательного числа, деление на ноль), она оставляет точку "
                         "белой или прерывает заливку");
    }
  }
  // Notes are ordered by position. The sort is stable, so two notes at one token keep the order
  // they were added in.
  std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return notes;
}

CompileResult Compile(std::string_view text, const Symbols& symbols, ValueType want,
                      char variable) {
  CompileResult result;
  const std::vector<Token> tokens = Tokenize(text);
  // Parses a single expression starting at token 0; an Illegal token from Tokenize surfaces as the
  // parser's error.
  ParseResult parsed = ParseExpression(text, tokens, 0, symbols);
  if (parsed.error) {
    result.error = parsed.error;
    return result;
  }
  // parsed.next is a valid index, because the token list always ends with End.
  const Token& after = tokens[parsed.next];
  if (after.kind != TokenKind::End) {
    // Leftover text is reported at its first token. For a condition the expected word is "then",
    // as in an if statement; for example "x > 1 y" is reported at y.
    result.error =
        UnexpectedToken(text, after, want == ValueType::Boolean ? "then" : "конец выражения");
    return result;
  }
  const ValueType got = parsed.tree->type();
  // Type errors are reported at the first token, since they concern the expression as a whole.
  const Token& first = tokens.front();
  if (want == ValueType::Boolean && got != ValueType::Boolean) {
    result.error =
        ErrorAt(first, ErrorCode::NotACondition, {got == ValueType::String ? "строка" : "число"});
    return result;
  }
  // A function line must give an Integer or a real type; Boolean and String are refused.
  if (want != ValueType::Boolean && !IsReal(got) && got != ValueType::Integer) {
    result.error = ErrorAt(first, ErrorCode::NotANumber, {std::string(1, variable)});
    return result;
  }
  auto compiled = std::make_shared<CompiledExpression>();
  compiled->tree = parsed.tree;
  compiled->variable = variable;
  compiled->isCondition = want == ValueType::Boolean;
  compiled->grid = BuildGridProgram(*parsed.tree);
  // Notes are collected only for conditions, and are handed back with a successful result.
  if (want == ValueType::Boolean) result.notes = FindNotes(text, tokens, *parsed.tree);
  result.expression = std::move(compiled);
  return result;
}

// The variables' values, without allocating: x and y, or the one variable of a function line.
std::array<Value, 2> Vars(const CompiledExpression& e, double x, double y) {
  // A condition (variable 0) gets x and y; a function line gets its one variable in slot 0 and a
  // zero in slot 1.
  if (e.variable == 0) return {Value::Real(x), Value::Real(y)};
  return {Value::Real(e.variable == 'y' ? y : x), Value::Real(0)};
}

}  // namespace

const Symbols& ConditionSymbols() {
  // Built once; both variables are Double.
  static const Symbols symbols{{"x", ValueType::Double}, {"y", ValueType::Double}};
  return symbols;
}

CompileResult CompileCondition(std::string_view text) {
  return Compile(text, ConditionSymbols(), ValueType::Boolean, 0);
}

CompileResult CompileRealExpression(std::string_view text, char variable) {
  // Any variable other than 'y' is treated as 'x', both in the symbol table and in the stored
  // variable.
  const Symbols symbols{{std::string(1, variable == 'y' ? 'y' : 'x'), ValueType::Double}};
  return Compile(text, symbols, ValueType::Double, variable == 'y' ? 'y' : 'x');
}

RealValue EvaluateReal(const CompiledExpression& expression, double x, double y) {
  const EvalOutcome v = EvaluateTree(*expression.tree, Vars(expression, x, y));
  RealValue r;
  r.error = v.error;
  if (v.error == RuntimeError::None) {
    // An Integer result is converted to double and a real one is narrowed; on a runtime error the
    // value is left as default.
    r.value = expression.tree->type() == ValueType::Integer ? static_cast<double>(v.value.integer)
                                                            : Narrow<double>(v.value.real);
  }
  return r;
}

Answer Evaluate(const CompiledExpression& condition, double x, double y) {
  const EvalOutcome v = EvaluateTree(*condition.tree, Vars(condition, x, y));
  Answer a;
  if (v.error != RuntimeError::None) {
    a.kind = Answer::Kind::Runtime;
    a.error = v.error;
  } else {
    a.kind = v.value.boolean ? Answer::Kind::Yes : Answer::Kind::No;
  }
  return a;
}

namespace {

// Holds references to Trace's locals and so must not outlive that call. Steps are recorded in
// pre-order, and evaluated, value, operands and error are filled in after the children.
struct Tracer {
  const Tree& tree;
  std::span<const Value> vars;
  std::vector<TraceStep>& steps;
  std::vector<std::size_t>& operatorAt;  // each step's operator, for reading order
  // stopped is set by the first step that fails; later steps are still recorded, but none of them
  // is evaluated.
  bool stopped = false;

  // Comparisons are always steps; and, or, xor and not are steps only when Boolean, not bitwise.
  static bool IsStep(const Node& n) {
    if (IsComparison(n.op)) return true;
    switch (n.op) {
      case NodeOp::And:
      case NodeOp::Or:
      case NodeOp::Xor:
      case NodeOp::Not:
        return n.type == ValueType::Boolean;
      default:
        return false;
    }
  }

  static std::string OpText(const Node& n) {
    switch (n.op) {
      case NodeOp::Equal:
        return "=";
      case NodeOp::NotEqual:
        return "<>";
      case NodeOp::Less:
        return "<";
      case NodeOp::Greater:
        return ">";
      case NodeOp::LessEqual:
        return "<=";
      case NodeOp::GreaterEqual:
        return ">=";
      case NodeOp::And:
        return "and";
      case NodeOp::Or:
        return "or";
      case NodeOp::Xor:
        return "xor";
      // Every non-comparison step that reaches here is not, since IsStep admits only comparisons
      // and the four logical operators.
      default:
        return "not";
    }
  }

  // Gives the value as a double for display: integers are converted, reals narrowed, and a Boolean
  // becomes 1 or 0. Strings give nullopt.
  static std::optional<double> AsDouble(const Tree& tree, int i, const Value& v) {
    const ValueType t = tree.nodes[static_cast<std::size_t>(i)].type;
    if (t == ValueType::Integer) return static_cast<double>(v.integer);
    if (IsReal(t)) return Narrow<double>(v.real);
    if (t == ValueType::Boolean) return v.boolean ? 1.0 : 0.0;
    return std::nullopt;
  }

  // Records the steps inside node i; `evaluate` false where short-circuit skipped it.
  void Walk(int i, bool evaluate) {
    if (i < 0) return;
    const Node& n = tree.nodes[static_cast<std::size_t>(i)];
    if (!IsStep(n)) {
      Walk(n.left, evaluate);
      Walk(n.right, evaluate);
      return;
    }
    // The index is kept because pushes made by the children can move the vector; the step is
    // fetched again by index afterwards.
    const std::size_t index = steps.size();
    steps.push_back(TraceStep{n.begin, n.end, OpText(n), false, {}, {}, {}, RuntimeError::None});
    operatorAt.push_back(n.opBegin);
    // A skipped or post-error step keeps its whole subtree recorded but unevaluated.
    if (!evaluate || stopped) {
      Walk(n.left, false);
      Walk(n.right, false);
      return;
    }
    if (n.op == NodeOp::And || n.op == NodeOp::Or) {
      Walk(n.left, true);
      const EvalOutcome l = EvaluateNode(tree, n.left, vars);
      // "and" with a false left side, or "or" with a true one, skips the right side. A left side
      // that fails does not skip it.
      const bool skip = l.error == RuntimeError::None &&
                        (n.op == NodeOp::And ? !l.value.boolean : l.value.boolean);
      Walk(n.right, !skip);
    } else {
      Walk(n.left, true);
      Walk(n.right, true);
    }
    TraceStep& s = steps[index];
    s.evaluated = true;
    // Operand values are shown only for comparisons. The right operand is recorded only when the
    // left one also evaluated without error.
    if (n.op != NodeOp::And && n.op != NodeOp::Or && n.op != NodeOp::Not && n.op != NodeOp::Xor) {
      const EvalOutcome l = EvaluateNode(tree, n.left, vars);
      const EvalOutcome r = EvaluateNode(tree, n.right, vars);
      if (l.error == RuntimeError::None) s.left = AsDouble(tree, n.left, l.value);
      if (l.error == RuntimeError::None && r.error == RuntimeError::None) {
        s.right = AsDouble(tree, n.right, r.value);
      }
    }
    const EvalOutcome v = EvaluateNode(tree, i, vars);
    if (v.error != RuntimeError::None) {
      // Only the innermost failing step gets the error: by the time its ancestors are evaluated,
      // stopped is already set.
      if (!stopped) s.error = v.error;
      stopped = true;
    } else {
      s.value = v.value.boolean;
    }
  }
};

}  // namespace

std::vector<TraceStep> Trace(const CompiledExpression& condition, double x, double y) {
  std::vector<TraceStep> steps;
  std::vector<std::size_t> operatorAt;
  const std::array<Value, 2> vars = Vars(condition, x, y);
  Tracer t{*condition.tree, vars, steps, operatorAt};
  t.Walk(condition.tree->root, true);
  // In reading order of their operators.
  std::vector<std::size_t> order(steps.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return operatorAt[a] < operatorAt[b]; });
  std::vector<TraceStep> sorted;
  sorted.reserve(steps.size());
  for (std::size_t i : order) sorted.push_back(std::move(steps[i]));
  return sorted;
}

}  // namespace oblast::pascal
