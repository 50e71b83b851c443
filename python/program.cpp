// The grammar of the exam's script, one function a rule (the rule above it), and its run. Each
// expression is read by ParseExpression, so a condition in a script is a condition.

#include "python/program.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <algorithm>
#include <span>
#include <vector>

#include "python/evaluate.h"
#include "python/syntax.h"
#include "python/value.h"

namespace oblast::python {

namespace {

// One statement of the script grammar; only the fields of its kind are filled, as the trailing
// comments mark.
struct Statement {
  enum class Kind : std::uint8_t { Pass, Read, ReadBoth, If, Print };
  Kind kind = Kind::Pass;
  std::string target;                  // Read: the variable
  std::string prompt;                  // Read: input('...') writes it before reading
  std::vector<int> conditions;         // If: the `if` and each `elif`
  // numbers[k] indexes Script::conditions and, at run time, the checked and answers spans. It is
  // assigned in reading order.
  std::vector<std::size_t> numbers;    // If: each one's place among the script's conditions
  // blocks has one entry per condition, plus one more when an `else` is present; ScriptRun uses
  // that size difference to find the else.
  std::vector<std::vector<Statement>> blocks;  // If: one per condition, then the `else` if any
  std::vector<int> items;              // Print
  // These are node indices into the script tree; -1 means the argument was not given.
  int end = -1, sep = -1;              // Print: end= and sep=, when given
};

}  // namespace

// One Tree holds the nodes of every expression in the script; body and conditions refer to them by
// index.
class Script {
 public:
  Tree tree;
  std::vector<Statement> body;
  std::vector<int> conditions;  // every `if` and `elif`, in the order written
};

namespace {

// Reads the whole script in one pass over its tokens and fills the Script it was given. The first
// error is kept in error, and each rule returns false once reading fails.
class ScriptParser {
 public:
  // The tree's text is the whole script, so node offsets from every expression index into the same
  // string.
  ScriptParser(std::string_view text, Script& script) : text_(text), s_(script), t_(Tokenize(text)) {
    s_.tree.text = std::string(text);
  }

  // program: statement*
  bool Program() {
    SkipNewlines();
    while (!AtEnd()) {
      // Top-level statements must start at column 0; an indented line there is an
      // IndentationError.
      if (Indent(Peek()) != 0) return Fail(Peek(), "лишний отступ в начале строки", "IndentationError");
      if (!Statement(s_.body, 0)) return false;
      SkipNewlines();
    }
    return true;
  }

  std::optional<CompileError> error;

 private:
  const Token& Peek(std::size_t ahead = 0) const { return t_[std::min(pos_ + ahead, t_.size() - 1)]; }
  bool AtEnd() const { return Peek().kind == TokenKind::End; }
  bool IsOp(std::string_view op, std::size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::Op && Peek(ahead).text == op;
  }
  bool IsWord(std::string_view w, std::size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::Name && Peek(ahead).text == w;
  }
  void SkipNewlines() {
    while (Peek().kind == TokenKind::Newline) ++pos_;
  }
  // Only the first fault is recorded, and a tokenizer error token replaces the given message with
  // its own fault text. Fail always returns false, so rules can write `return Fail(...)`.
  bool Fail(const Token& at, std::string message, std::string kind = "SyntaxError") {
    if (!error) {
      if (at.kind == TokenKind::Error) message = at.fault;
      error = CompileError{at.line, at.column, std::move(message), std::move(kind)};
    }
    return false;
  }
  // Accepts the text as either an operator or a word and consumes one token. Otherwise it fails
  // with a message naming what was expected.
  bool Expect(std::string_view op) {
    if (IsOp(op) || IsWord(op)) {
      ++pos_;
      return true;
    }
    return Fail(Peek(), "ожидается «" + std::string(op) + "»");
  }
  // The indentation of a token's line, tabs to the next multiple of 8 as CPython counts them.
  int Indent(const Token& tok) const {
    // Walks back to the start of the token's line. For "\t  x", the tab counts as 8 and the two
    // spaces bring it to 10; for " \tx", the space gives 1 and the tab jumps to 8.
    std::size_t start = tok.begin;
    while (start > 0 && text_[start - 1] != '\n') --start;
    int width = 0;
    for (std::size_t k = start; k < tok.begin; ++k) width = text_[k] == '\t' ? (width / 8 + 1) * 8 : width + 1;
    return width;
  }
  // A simple statement must end its line. The newlines that follow, blank lines included, are
  // consumed so the next statement starts at a real token.
  bool EndOfLine() {
    if (Peek().kind == TokenKind::Newline || AtEnd()) {
      SkipNewlines();
      return true;
    }
    return Fail(Peek(), "после оператора в строке осталось лишнее");
  }
  std::optional<int> Expression() {
    // Uses the same expression grammar as conditions, writing into the script's tree and advancing
    // pos_. If the error left behind has an empty message (the empty CompileError that
    // ParseExpression stores), a general message is put in.
    auto root = ParseExpression(t_, pos_, s_.tree, error);
    if (!root && error && error->message.empty()) error->message = "неверное выражение";
    return root;
  }

  // statement: 'import' 'math' | 'from' 'math' 'import' '*' | 'pass' | read | read_both | if | print
  bool Statement(std::vector<python::Statement>& out, int indent) {
    python::Statement st;
    // `import math` and `from math import *` are accepted and add no statement.
    if (IsWord("import") && IsWord("math", 1)) {
      pos_ += 2;
      return EndOfLine();
    }
    if (IsWord("from") && IsWord("math", 1) && IsWord("import", 2) && IsOp("*", 3)) {
      pos_ += 4;
      return EndOfLine();
    }
    if (IsWord("pass")) {
      ++pos_;
      return EndOfLine();
    }
    if (IsWord("if")) return If(out, indent);
    if (IsWord("print")) return Print(out);
    // One token of lookahead picks the form: `NAME ,` starts read_both and `NAME =` starts read.
    // Because `if` and `print` are checked first, they take precedence.
    if (Peek().kind == TokenKind::Name && IsOp(",", 1)) return ReadBoth(out);
    if (Peek().kind == TokenKind::Name && IsOp("=", 1)) return Read(out);
    // An `elif` or `else` that reaches this point was not taken by an `if` at the same indent.
    if (IsWord("elif") || IsWord("else")) return Fail(Peek(), "«" + Peek().text + "» без своего if на том же отступе");
    return Fail(Peek(), "такой оператор в программе экзамена не встречается");
  }

  // read: NAME '=' 'float' '(' 'input' '(' [STRING] ')' ')'
  bool Read(std::vector<python::Statement>& out) {
    python::Statement st;
    st.kind = Statement::Kind::Read;
    st.target = Peek().text;
    pos_ += 2;
    // Only the fixed shape `x = float(input(...))` is accepted, with an optional string prompt
    // stored as its token text.
    if (!Expect("float") || !Expect("(") || !Expect("input") || !Expect("(")) return false;
    if (Peek().kind == TokenKind::String) st.prompt = Peek().text, ++pos_;
    if (!Expect(")") || !Expect(")")) return false;
    out.push_back(std::move(st));
    return EndOfLine();
  }

  // read_both: NAME ',' NAME '=' 'map' '(' 'float' ',' 'input' '(' ')' '.' 'split' '(' ')' ')'
  bool ReadBoth(std::vector<python::Statement>& out) {
    python::Statement st;
    st.kind = Statement::Kind::ReadBoth;
    const std::string first = Peek().text;
    pos_ += 2;
    if (Peek().kind != TokenKind::Name) return Fail(Peek(), "ожидается имя переменной");
    // Both names are joined with a comma into target; the run splits them back at the comma.
    st.target = first + "," + Peek().text;
    ++pos_;
    // The rest must match this token sequence exactly.
    for (std::string_view w : {"=", "map", "(", "float", ",", "input", "(", ")", ".", "split", "(", ")", ")"}) {
      if (!Expect(w)) return false;
    }
    out.push_back(std::move(st));
    return EndOfLine();
  }

  // print: 'print' '(' [argument (',' argument)*] ')'
  // argument: expression | ('end' | 'sep') '=' expression
  bool Print(std::vector<python::Statement>& out) {
    python::Statement st;
    st.kind = Statement::Kind::Print;
    pos_ += 1;
    if (!Expect("(")) return false;
    while (!IsOp(")")) {
      // `end=` and `sep=` are recognised only when the word is directly followed by `=`; a
      // repeated one replaces the earlier node index.
      if ((IsWord("end") || IsWord("sep")) && IsOp("=", 1)) {
        int& slot = IsWord("end") ? st.end : st.sep;
        pos_ += 2;
        const auto value = Expression();
        if (!value) return false;
        slot = *value;
        if (IsOp(",")) ++pos_;
        else if (!IsOp(")")) return Fail(Peek(), "в print ожидается «,» или «)»");
        continue;
      }
      // Keyword arguments must come after every positional item, so `print(end='', x)` fails at x.
      if (st.end >= 0 || st.sep >= 0) return Fail(Peek(), "после end= и sep= в print других значений не пишут");
      const auto item = Expression();
      if (!item) return false;
      st.items.push_back(*item);
      if (IsOp(",")) ++pos_;
      else if (!IsOp(")")) return Fail(Peek(), "в print ожидается «,» или «)»");
    }
    ++pos_;
    out.push_back(std::move(st));
    return EndOfLine();
  }

  // if: 'if' expression ':' block ('elif' expression ':' block)* ['else' ':' block]
  bool If(std::vector<python::Statement>& out, int indent) {
    python::Statement st;
    st.kind = Statement::Kind::If;
    const Token& head = Peek();
    bool first = true;
    // An `elif` continues this statement only at the `if`'s own indent. An `elif` at another
    // indent ends the statement and is later rejected by Statement.
    while (first || (IsWord("elif") && Indent(Peek()) == indent)) {
      first = false;
      ++pos_;
      const auto condition = Expression();
      if (!condition) return false;
      if (!IsOp(":")) return Fail(Peek(), "после условия if ставят двоеточие");
      ++pos_;
      st.conditions.push_back(*condition);
      // Conditions are numbered in the order they are read. The number links this If to its
      // entries in the checked and answers spans.
      st.numbers.push_back(s_.conditions.size());
      s_.conditions.push_back(*condition);
      st.blocks.emplace_back();
      if (!Block(st.blocks.back(), indent)) return false;
    }
    if (IsWord("else") && Indent(Peek()) == indent) {
      ++pos_;
      if (!IsOp(":")) return Fail(Peek(), "после else ставят двоеточие");
      ++pos_;
      st.blocks.emplace_back();
      if (!Block(st.blocks.back(), indent)) return false;
    }
    (void)head;
    out.push_back(std::move(st));
    return true;
  }

  // block: statement on the same line | NEWLINE (statement at a deeper indent)+
  bool Block(std::vector<python::Statement>& out, int outer) {
    // A block on the same line, as in `if c: print(x)`, holds a single statement parsed at the
    // outer indent.
    if (Peek().kind != TokenKind::Newline) return Statement(out, outer);
    SkipNewlines();
    // The first line of a block sets the block's indent, which must be deeper than the enclosing
    // one.
    if (AtEnd() || Indent(Peek()) <= outer) {
      return Fail(Peek(), "после двоеточия нужен блок с отступом", "IndentationError");
    }
    const int inner = Indent(Peek());
    while (!AtEnd() && Indent(Peek()) == inner) {
      if (!Statement(out, inner)) return false;
      SkipNewlines();
    }
    // With outer 0 and inner 4, a following line at 8 is an unexpected indent, a line at 2 matches
    // no level, and a line at 0 returns to the caller.
    if (!AtEnd() && Indent(Peek()) > inner) return Fail(Peek(), "неожиданный отступ", "IndentationError");
    if (!AtEnd() && Indent(Peek()) > outer) {
      return Fail(Peek(), "отступ не совпадает ни с одним внешним уровнем", "IndentationError");
    }
    return true;
  }

  std::string_view text_;
  Script& s_;
  std::vector<Token> t_;
  std::size_t pos_ = 0;
};

// Gives the printed text: strings bare, True/False, integers in decimal, and any other kind as its
// type name in angle brackets.
std::string Repr(const Value& v) {
  switch (v.kind) {
    case Value::Kind::String: return v.text;
    case Value::Kind::Bool: return v.i ? "True" : "False";
    case Value::Kind::Int: return std::to_string(v.i);
    case Value::Kind::None: return "None";
    case Value::Kind::Float: {
      if (std::isnan(v.re)) return "nan";
      if (std::isinf(v.re)) return v.re > 0 ? "inf" : "-inf";
      // repr: the shortest digits that read back, in exponent form below 1e-4 and from 1e16 on
      const double a = std::fabs(v.re);
      const bool scientific = a != 0 && (a >= 1e16 || a < 1e-4);
      char buf[400];
      // With no precision given, to_chars writes the shortest digits that read back to the same
      // double.
      const auto r = std::to_chars(buf, buf + sizeof buf, v.re,
                                   scientific ? std::chars_format::scientific : std::chars_format::fixed);
      std::string s(buf, r.ptr);
      const auto epos = s.find('e');
      if (a != 0 && (a >= 1e16 || a < 1e-4) && epos != std::string::npos) {
        // Python writes the exponent with a sign and at least two digits: 1e-05, 1e+16
        int exponent = 0;
        std::from_chars(s.data() + epos + 1 + (s[epos + 1] == '+'), s.data() + s.size(), exponent);
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return s.substr(0, epos) + tail;
      }
      // Fixed output of a whole number has no point, so ".0" is appended: 3.0 prints as "3.0" and
      // zero as "0.0".
      if (s.find_first_of(".e") == std::string::npos) s += ".0";
      return s;
    }
    default: {
      std::string name = "<";
      name.append(TypeName(v));
      name.push_back('>');
      return name;
    }
  }
}

// Runs a compiled script against two input numbers and collects printed text in an Outcome. Reads
// hand the inputs to x and y; conditions are either evaluated or decided by given answers.
class ScriptRun {
 public:
  ScriptRun(const Script& s, double x, double y, std::span<Checked> checked,
            std::span<const Answer> answers = {})
      : s_(s), checked_(checked), answers_(answers), inputs_{x, y} {}

  void Block(const std::vector<Statement>& body) {
    for (const Statement& st : body) {
      switch (st.kind) {
        case Statement::Kind::Pass: break;
        case Statement::Kind::Read:
          // The prompt is written even when the target is neither x nor y, in which case nothing
          // is stored.
          out_.text += st.prompt;
          if (st.target != "x" && st.target != "y") break;
          // The first read takes the first input and the second read the second; any later read
          // takes the second again.
          Take(st.target, next_ < 2 ? inputs_[next_] : inputs_[1]);
          ++next_;
          break;
        case Statement::Kind::ReadBoth: {
          const std::size_t comma = st.target.find(',');
          // ReadBoth always gives the first input to the first name, whatever reads came before,
          // and marks both inputs as used.
          Take(st.target.substr(0, comma), inputs_[0]);
          Take(st.target.substr(comma + 1), inputs_[1]);
          next_ = 2;
          break;
        }
        case Statement::Kind::Print: {
          // sep and end are evaluated before the items and written through Repr; they default to a
          // space and a newline.
          const std::string sep = st.sep >= 0 ? Repr(Eval(st.sep)) : " ";
          const std::string end = st.end >= 0 ? Repr(Eval(st.end)) : "\n";
          std::string line;
          for (std::size_t k = 0; k < st.items.size(); ++k) {
            if (k) line += sep;
            line += Repr(Eval(st.items[k]));
          }
          out_.text += line + end;
          break;
        }
        case Statement::Kind::If: {
          // chosen starts at blocks.size(), which means no branch. Conditions are tested in order,
          // and the first true one wins; the ones after it are neither evaluated nor noted.
          std::size_t chosen = st.blocks.size();
          for (std::size_t k = 0; k < st.conditions.size(); ++k) {
            if (Decide(st.conditions[k], st.numbers[k])) {
              chosen = k;
              break;
            }
          }
          // When nothing matched, the extra last block, present only with an `else`, is run.
          if (chosen == st.blocks.size() && st.blocks.size() > st.conditions.size()) chosen = st.conditions.size();
          if (chosen < st.blocks.size()) Block(st.blocks[chosen]);
          break;
        }
      }
    }
  }

  // Moves the outcome out, so it is meant to be called once, after the run.
  Outcome Take() { return std::move(out_); }

 private:
  // Only x and y are stored; other names are read but dropped.
  void Take(const std::string& name, double v) {
    if (name == "x") x_ = v;
    if (name == "y") y_ = v;
  }
  Value Eval(int node) { return EvaluateValue(s_.tree, node, x_, y_); }
  // A condition's truth, noted among the checked ones (Stopped where it raises).
  bool Decide(int node, std::size_t number) {
    Checked* note = number < checked_.size() ? &checked_[number] : nullptr;
    // The mark is set to Stopped before evaluation, so it stays Stopped if the answer or the
    // evaluation raises.
    if (note) *note = Checked::Stopped;
    // When an answer is given for this number, the node is not evaluated; the answer decides or
    // raises.
    if (number < answers_.size()) {
      const Answer& given = answers_[number];
      if (given.kind == Answer::Kind::Raises) Raise(given.exception, given.message);
      if (note) *note = given.kind == Answer::Kind::Yes ? Checked::True : Checked::False;
      return given.kind == Answer::Kind::Yes;
    }
    const bool truth = Truth(Eval(node));
    if (note) *note = truth ? Checked::True : Checked::False;
    return truth;
  }

  const Script& s_;
  std::span<Checked> checked_;
  std::span<const Answer> answers_;
  double inputs_[2];
  // next_ counts the input values already used by reads.
  std::size_t next_ = 0;
  double x_ = 0, y_ = 0;
  Outcome out_;
};

}  // namespace

ScriptResult CompileScript(std::string_view text) {
  ScriptResult result;
  auto script = std::make_shared<Script>();
  ScriptParser parser(text, *script);
  if (!parser.Program()) {
    result.error = parser.error.value_or(CompileError{1, 1, "неверная программа"});
    return result;
  }
  result.script = std::move(script);
  return result;
}

// The texts come in the same order and numbering as the checked and answers spans.
std::vector<std::string> ConditionTexts(const Script& script) {
  std::vector<std::string> texts;
  for (int node : script.conditions) texts.emplace_back(script.tree.TextOf(node));
  return texts;
}

namespace {

Outcome Run(const Script& script, double x, double y, std::span<Checked> checked,
            std::span<const Answer> answers) {
  // Every slot starts as NotChecked, so conditions the run never reaches keep that mark.
  std::fill(checked.begin(), checked.end(), Checked::NotChecked);
  ScriptRun run(script, x, y, checked, answers);
  try {
    run.Block(script.body);
  } catch (const Raised& r) {
    Outcome o = run.Take();
    o.exception = r.exception;
    o.message = r.message;
    return o;
  }
  return run.Take();
}

// Whether a statement or any statement inside it reads the input.
bool Reads(const Statement& st) {
  if (st.kind == Statement::Kind::Read || st.kind == Statement::Kind::ReadBoth) return true;
  // Recurses through the blocks of nested If statements.
  for (const std::vector<Statement>& block : st.blocks) {
    if (std::any_of(block.begin(), block.end(), Reads)) return true;
  }
  return false;
}

}  // namespace

// Conditions are evaluated, and each one's fate is recorded in checked. Slots beyond the script's
// condition count stay NotChecked.
Outcome RunScript(const Script& script, double x, double y, std::span<Checked> checked) {
  return Run(script, x, y, checked, {});
}

Outcome RunScriptWithAnswers(const Script& script, double x, double y,
                             std::span<const Answer> answers) {
  // Conditions are decided by number from answers; no checked marks are kept.
  return Run(script, x, y, {}, answers);
}

// True when the script opens by reading x then y (one read_both of exactly `x,y`, or two reads in
// that order) and no later statement reads anything.
bool DirectInput(const Script& script) {
  const std::vector<Statement>& body = script.body;
  std::size_t k = 0;
  if (k < body.size() && body[k].kind == Statement::Kind::ReadBoth && body[k].target == "x,y") {
    ++k;
  } else if (k + 1 < body.size() && body[k].kind == Statement::Kind::Read &&
             body[k].target == "x" && body[k + 1].kind == Statement::Kind::Read &&
             body[k + 1].target == "y") {
    k += 2;
  } else {
    return false;
  }
  return std::none_of(body.begin() + static_cast<std::ptrdiff_t>(k), body.end(), Reads);
}

}  // namespace oblast::python
