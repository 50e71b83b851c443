/*
 * Compiles the exam's small Pascal programs into a tree of statements and runs it on given input
 * points. CompileProgram tokenizes with the local Lexer, then ProgramParser reads either a whole
 * program (program, var, begin ... end.) or a bare list of statements, refusing anything beyond
 * if, write, read and assignments to declared real or boolean variables. Each if condition is
 * compiled by the pascal front end or, when the program declares variables other than x and y,
 * parsed as a general tree. Program::Run and RunWithAnswers walk the tree through Impl::Exec,
 * recording in the cells span how each condition came out. WriteReal renders x and y in a fixed
 * scientific form for write statements.
 */
#include "exam/program.h"

#include <map>

#include "pascal/expr_parser.h"
#include "pascal/lexer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace oblast::exam {

namespace {

// One lexeme with its byte range in the source and the line and column of its first character; the
// byte offsets let the parser cut condition text out of the source and line its tokens up with the
// pascal tokenizer's.
struct Token {
  enum class Kind : std::uint8_t { Ident, Number, String, Symbol, End };
  Kind kind = Kind::End;
  std::string text;  // identifiers lower-cased; strings decoded; symbols as written
  std::size_t begin = 0;
  std::size_t end = 0;
  int line = 1;
  int column = 1;
};

// Thrown by the lexer and the parser at the first error; CompileProgram catches it and turns it
// into a CompileError.
struct Fault {
  int line;
  int column;
  std::string message;
};

// ASCII letters and underscore only, so a byte of a UTF-8 letter does not start an identifier and
// lexes as a Symbol.
bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Splits the source into tokens, skipping blanks and the three kinds of comments. Columns
// count characters: a UTF-8 continuation byte does not start one.
class Lexer {
 public:
  explicit Lexer(std::string_view source) : src_(source) {}

  // Produces the tokens in order and always ends with one End token whose begin is the source
  // length; the parser's scans stop on that token.
  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (;;) {
      SkipBlanks();
      Token t;
      t.begin = pos_;
      t.line = line_;
      t.column = column_;
      if (pos_ >= src_.size()) {
        t.kind = Token::Kind::End;
        t.end = pos_;
        tokens.push_back(t);
        return tokens;
      }
      const char c = src_[pos_];
      if (IsIdentStart(c)) {
        t.kind = Token::Kind::Ident;
        while (pos_ < src_.size() && (IsIdentStart(src_[pos_]) || IsDigit(src_[pos_]))) {
          // Lower-casing makes keyword and variable checks case-insensitive: X and x are the same
          // variable.
          t.text += static_cast<char>(std::tolower(static_cast<unsigned char>(src_[pos_])));
          Advance();
        }
      } else if (IsDigit(c)) {
        t.kind = Token::Kind::Number;
        while (pos_ < src_.size() && (IsDigit(src_[pos_]) || src_[pos_] == '.' ||
                                      src_[pos_] == 'e' || src_[pos_] == 'E')) {
          // "1..2" and "end." are not numbers' points
          if (src_[pos_] == '.' && (pos_ + 1 >= src_.size() || !IsDigit(src_[pos_ + 1]))) break;
          // An exponent's sign is taken together with its e, so "2e-3" stays one token; anywhere
          // else a sign ends the number.
          if ((src_[pos_] == 'e' || src_[pos_] == 'E') && pos_ + 1 < src_.size() &&
              (src_[pos_ + 1] == '+' || src_[pos_ + 1] == '-')) {
            t.text += src_[pos_];
            Advance();
          }
          t.text += src_[pos_];
          Advance();
        }
      } else if (c == '\'' || c == '#') {
        t.kind = Token::Kind::String;
        ReadString(t);
      } else {
        t.kind = Token::Kind::Symbol;
        // Two-character operators are tried over the single character; at most one pair can match
        // at a position.
        static constexpr std::string_view kPairs[] = {":=", "<=", ">=", "<>", ".."};
        t.text = std::string(1, c);
        for (std::string_view pair : kPairs) {
          if (src_.substr(pos_, 2) == pair) t.text = std::string(pair);
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
          // a whole UTF-8 character outside a string
          std::size_t n = 1;
          while (pos_ + n < src_.size() &&
                 (static_cast<unsigned char>(src_[pos_ + n]) & 0xC0) == 0x80)
            ++n;
          t.text = std::string(src_.substr(pos_, n));
        }
        // Advance once per byte taken, so the position and the line follow the token.
        for (std::size_t i = 0; i < t.text.size(); ++i) Advance();
      }
      t.end = pos_;
      tokens.push_back(std::move(t));
    }
  }

 private:
  // Moves one byte forward; a newline starts the next line at column 1, and an ASCII byte moves
  // the column by one.
  void Advance() {
    if (src_[pos_] == '\n') {
      ++line_;
      column_ = 1;
    } else if ((static_cast<unsigned char>(src_[pos_]) & 0xC0) != 0x80) {
      // the column of the next character; continuation bytes belong to the one before
      if (pos_ + 1 >= src_.size() || (static_cast<unsigned char>(src_[pos_ + 1]) & 0xC0) != 0x80) {
        ++column_;
      }
    }
    ++pos_;
  }

  // Every control byte and space counts as a blank, and the three comment forms are skipped whole;
  // a // comment stops before its newline, which the next pass skips as a blank. An unclosed { or
  // (* throws a Fault at the place the comment opened.
  void SkipBlanks() {
    for (;;) {
      if (pos_ >= src_.size()) return;
      const char c = src_[pos_];
      if (static_cast<unsigned char>(c) <= ' ') {
        Advance();
      } else if (c == '{') {
        const int line = line_, column = column_;
        while (pos_ < src_.size() && src_[pos_] != '}') Advance();
        if (pos_ >= src_.size()) throw Fault{line, column, "комментарий не закрыт: нет '}'"};
        Advance();
      } else if (src_.substr(pos_, 2) == "(*") {
        const int line = line_, column = column_;
        Advance();
        Advance();
        while (pos_ < src_.size() && src_.substr(pos_, 2) != "*)") Advance();
        if (pos_ >= src_.size()) throw Fault{line, column, "комментарий не закрыт: нет '*)'"};
        Advance();
        Advance();
      } else if (src_.substr(pos_, 2) == "//") {
        while (pos_ < src_.size() && src_[pos_] != '\n') Advance();
      } else {
        return;
      }
    }
  }

  // 'text' with '' for a quote; #code parts are not part of the exam's form.
  void ReadString(Token& t) {
    // After each quoted part the next byte is looked at: a # right after a string, as in 'a'#10,
    // throws; anything else ends the token.
    for (;;) {
      if (pos_ < src_.size() && src_[pos_] == '#') {
        throw Fault{line_, column_,
                    "символы в виде #код не поддерживаются: пишите текст в кавычках"};
      }
      if (pos_ >= src_.size() || src_[pos_] != '\'') return;
      const int line = line_, column = column_;
      Advance();
      for (;;) {
        // A string must close on its own line; the Fault points at its opening quote.
        if (pos_ >= src_.size() || src_[pos_] == '\n' || src_[pos_] == '\r') {
          throw Fault{line, column, "строка не закрыта: нет второго апострофа (') в этой строке"};
        }
        if (src_[pos_] == '\'') {
          // A doubled quote stands for one quote inside the string.
          if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '\'') {
            t.text += '\'';
            Advance();
            Advance();
            continue;
          }
          Advance();
          break;
        }
        t.text += src_[pos_];
        Advance();
      }
    }
  }

  // A view: the source text must outlive the Lexer.
  std::string_view src_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

// Words refused where a statement, a variable name or the main part of a program begins.
const std::set<std::string>& UnsupportedWords() {
  static const std::set<std::string> words = {
      "while", "for",      "repeat",    "case",     "with",   "goto",    "label",
      "const", "type",     "procedure", "function", "uses",   "halt",    "exit",
      "break", "continue", "array",     "record",   "string", "integer", "inc",
      "dec",   "readkey",  "clrscr",    "asm",      "try",    "raise",   "unit"};
  return words;
}

// Reserved words that can never be a variable or a statement; an identifier in this set also ends
// a var section.
const std::set<std::string>& Keywords() {
  static const std::set<std::string> words = {"program", "var",  "begin", "end", "if",
                                              "then",    "else", "and",   "or",  "not",
                                              "xor",     "div",  "mod",   "do",  "of"};
  return words;
}

}  // namespace

// The program as a small tree of statements, run by a plain recursive walk.
struct Program::Node {
  enum class Kind : std::uint8_t { Block, If, Write, Read, Empty, Assign };
  Kind kind = Kind::Empty;
  std::vector<int> children;  // Block: statements; If: then, else (-1 when absent)
  int condition = -1;         // If: index into the conditions
  // One write argument: literal text when isText, otherwise the variable x or y printed through
  // WriteReal; a read uses only variable.
  struct Item {
    bool isText = true;
    std::string text;
    char variable = 0;  // 'x' or 'y'
  };
  std::vector<Item> items;  // Write: what it writes; Read: variables ('x'/'y') in items[i].variable
  bool newline = false;     // writeln / readln
  int slot = -1;            // Assign: the variable
  int tree = -1;            // Assign: its expression in Impl::trees
};

// Holds everything the parser builds. Nodes are referred to by index, and a parent always has a
// higher index than its children, as the parser adds it after them.
struct Program::Impl {
  std::vector<Node> nodes;
  int root = -1;
  // One entry per condition, in the order of conditions_: the compiled expression in a simple
  // program, nullptr in a general one, where conditionTrees holds the conditions instead.
  std::vector<std::shared_ptr<const pascal::CompiledExpression>> compiled;
  bool readsInput = false;  // a read statement exists; otherwise x, y are 0 in a whole program
  // programs with variables of their own
  bool general = false;
  // Size of the value array: x and y in slots 0 and 1, then the other declared variables in the
  // parser's symbols order.
  std::size_t variables = 0;
  std::vector<std::shared_ptr<const pascal::Tree>> trees;           // assignments
  std::vector<std::shared_ptr<const pascal::Tree>> conditionTrees;  // the ifs

  // Runs one node and what is below it. x and y are the program's current x and y, and inX and inY
  // the point the run was given, which only read uses. out collects the written text and any
  // runtime stop; answerOf gives a condition's answer in a simple program, while a general one
  // evaluates conditionTrees over vars.
  template <typename AnswerOf>
  void Exec(int index, double& x, double& y, double inX, double inY, Outcome& out,
            std::vector<pascal::Value>& vars, std::span<Cell> cells,
            const AnswerOf& answerOf) const {
    const Node& node = nodes[static_cast<std::size_t>(index)];
    switch (node.kind) {
      case Node::Kind::Empty:
        return;
      case Node::Kind::Block:
        for (int child : node.children) {
          Exec(child, x, y, inX, inY, out, vars, cells, answerOf);
          // A runtime stop anywhere below ends the block, so no later statement writes or checks a
          // condition.
          if (out.kind == Outcome::Kind::Runtime) return;
        }
        return;
      case Node::Kind::Read:
        // the first number read goes to the first variable named: read(y, x) swaps them
        for (std::size_t i = 0; i < node.items.size(); ++i) {
          (node.items[i].variable == 'x' ? x : y) = i == 0 ? inX : inY;
        }
        // In a general program the read values also go into slots 0 and 1, which the trees read.
        if (general) {
          vars[0] = pascal::Value::Real(x);
          vars[1] = pascal::Value::Real(y);
        }
        return;
      case Node::Kind::Assign: {
        const pascal::EvalOutcome v =
            pascal::EvaluateTree(*trees[static_cast<std::size_t>(node.tree)], vars);
        // An evaluation error stops the run as a runtime outcome and leaves the variable
        // unchanged.
        if (v.error != pascal::RuntimeError::None) {
          out.kind = Outcome::Kind::Runtime;
          out.error = v.error;
          return;
        }
        const pascal::ValueType from = trees[static_cast<std::size_t>(node.tree)]->type();
        pascal::Value& to = vars[static_cast<std::size_t>(node.slot)];
        if (from == pascal::ValueType::Boolean) {
          to = v.value;
        } else {
          // a real variable holds a double: the value rounded to it, an integer converted
          to = pascal::Value::Real(static_cast<double>(
              from == pascal::ValueType::Integer ? Extended(v.value.integer) : v.value.real));
        }
        return;
      }
      case Node::Kind::Write:
        for (const Node::Item& item : node.items) {
          // Variables print with their value at this point of the run.
          out.text += item.isText ? item.text : WriteReal(item.variable == 'x' ? x : y);
        }
        if (node.newline) out.text += '\n';
        return;
      case Node::Kind::If: {
        pascal::Answer answer;
        if (general) {
          const pascal::EvalOutcome v =
              pascal::EvaluateTree(*conditionTrees[static_cast<std::size_t>(node.condition)], vars);
          // In a general program a condition that fails to evaluate is a runtime stop, the same as
          // a Runtime answer.
          answer.kind = v.error != pascal::RuntimeError::None ? pascal::Answer::Kind::Runtime
                        : v.value.boolean                     ? pascal::Answer::Kind::Yes
                                                              : pascal::Answer::Kind::No;
          answer.error = v.error;
        } else {
          answer = answerOf(node.condition, x, y);
        }
        // cells is indexed by condition and may be shorter than their count, in which case the
        // later ones are not recorded. A condition that stops the run is marked Stopped, one
        // evaluated True or False; those never reached stay NotChecked.
        const auto cell = static_cast<std::size_t>(node.condition);
        if (answer.kind == pascal::Answer::Kind::Runtime) {
          if (cell < cells.size()) cells[cell] = Cell::Stopped;
          out.kind = Outcome::Kind::Runtime;
          out.error = answer.error;
          return;
        }
        const bool yes = answer.kind == pascal::Answer::Kind::Yes;
        if (cell < cells.size()) cells[cell] = yes ? Cell::True : Cell::False;
        // children[1] is -1 without an else, so a false condition then does nothing.
        const int next = node.children[yes ? 0 : 1];
        if (next >= 0) Exec(next, x, y, inX, inY, out, vars, cells, answerOf);
        return;
      }
    }
  }
};

// Impl is complete only in this file, so the constructor and destructor that own it through
// unique_ptr live here too.
Program::Program() : impl_(std::make_unique<Impl>()) {}
Program::~Program() = default;

// Runs the program with each condition's answer taken from answers by index, instead of computing
// it; answers must cover every condition reached. In a general program the conditions are still
// evaluated and answers goes unused.
Outcome Program::RunWithAnswers(double x, double y, std::span<const pascal::Answer> answers,
                                std::span<Cell> cells) const {
  for (Cell& c : cells) c = Cell::NotChecked;
  Outcome out;
  // Unlike Run, x and y start at the given point even when the program reads them.
  double vx = x, vy = y;
  std::vector<pascal::Value> vars(impl_->variables);
  if (impl_->general) {
    vars[0] = pascal::Value::Real(vx);
    vars[1] = pascal::Value::Real(vy);
  }
  impl_->Exec(impl_->root, vx, vy, x, y, out, vars, cells,
              [answers](int c, double, double) { return answers[static_cast<std::size_t>(c)]; });
  return out;
}

// True when x and y hold the input point from the start to the end: a bare statement list without
// a read, or a program whose first top-level statement reads x first. A general program, a read
// later on, or read(y, x) give false.
bool Program::DirectInput() const {
  if (impl_->general) return false;
  if (!whole_ && !impl_->readsInput) return true;
  const Node& root = impl_->nodes[static_cast<std::size_t>(impl_->root)];
  if (root.kind != Node::Kind::Block || root.children.empty()) return false;
  const Node& first = impl_->nodes[static_cast<std::size_t>(root.children.front())];
  return first.kind == Node::Kind::Read && first.items[0].variable == 'x';
}

// Null for the conditions of a general program; condition must be a valid index.
const pascal::CompiledExpression* Program::Compiled(std::size_t condition) const {
  return impl_->compiled[condition].get();
}

Outcome Program::Run(double x, double y, std::span<Cell> cells) const {
  for (Cell& c : cells) c = Cell::NotChecked;
  Outcome out;
  // Without a read statement the statements work on the input as given (they are wrapped
  // after a readln); a whole program without one keeps its zero-initialised globals.
  double vx = impl_->readsInput || whole_ ? 0.0 : x;
  double vy = impl_->readsInput || whole_ ? 0.0 : y;
  std::vector<pascal::Value> vars(impl_->variables);
  if (impl_->general) {
    vars[0] = pascal::Value::Real(vx);
    vars[1] = pascal::Value::Real(vy);
  }
  // A simple program's condition is evaluated at the current x and y, so values swapped by read(y,
  // x) count.
  impl_->Exec(impl_->root, vx, vy, x, y, out, vars, cells, [this](int c, double px, double py) {
    return pascal::Evaluate(*impl_->compiled[static_cast<std::size_t>(c)], px, py);
  });
  return out;
}

// Recursive-descent reader over the Lexer's tokens: at is the index of the current token, and
// every check fails by throwing a Fault. The var sections fill declared and types before any
// statement is read.
struct ProgramParser {
  std::string_view source;
  std::vector<Token> tokens;
  std::size_t at = 0;
  std::shared_ptr<Program> program;
  std::set<std::string> declared;  // lower-cased names of declared variables
  bool readSeen = false;

  const Token& Peek() const { return tokens[at]; }
  [[noreturn]] void FailAt(const Token& t, std::string message) {
    throw Fault{t.line, t.column, std::move(message)};
  }
  bool IsWord(const Token& t, std::string_view word) const {
    return t.kind == Token::Kind::Ident && t.text == word;
  }
  bool IsSymbol(const Token& t, std::string_view s) const {
    return t.kind == Token::Kind::Symbol && t.text == s;
  }
  // How a token is named in a message: the end of the text, a string with its decoded contents, or
  // the token itself in quotes.
  static std::string Shown(const Token& t) {
    switch (t.kind) {
      case Token::Kind::End:
        return "конец текста";
      case Token::Kind::String:
        return "строка '" + t.text + "'";
      default:
        return "'" + t.text + "'";
    }
  }
  void Expect(std::string_view symbol, std::string_view what) {
    const Token& t = Peek();
    if (!IsSymbol(t, symbol))
      FailAt(t, "ожидалось " + std::string(what) + ", а встретилось " + Shown(t));
    ++at;
  }
  void ExpectWord(std::string_view word) {
    const Token& t = Peek();
    if (!IsWord(t, word))
      FailAt(t, "ожидалось " + std::string(word) + ", а встретилось " + Shown(t));
    ++at;
  }
  void RefuseUnsupported(const Token& t) {
    if (t.kind == Token::Kind::Ident && UnsupportedWords().contains(t.text)) {
      FailAt(t,
             "'" + t.text + "' не поддерживается: в программе экзамена только if, write и readln");
    }
  }

  // Appends a node and returns its index; the caller passes a node whose children are already
  // added.
  int Add(Program::Node node) {
    program->impl_->nodes.push_back(std::move(node));
    return static_cast<int>(program->impl_->nodes.size()) - 1;
  }

  // Reads one var keyword and its declarations, such as "a, b: real;", until the next token is a
  // keyword or not an identifier. real and double both become Double, boolean becomes Boolean, and
  // any other type fails, as does a name declared twice or an x or y that is not real.
  void ParseVarSection() {
    ExpectWord("var");
    do {
      std::vector<Token> names;
      for (;;) {
        const Token& t = Peek();
        if (t.kind != Token::Kind::Ident || Keywords().contains(t.text)) {
          FailAt(t, "ожидалось имя переменной, а встретилось " + Shown(t));
        }
        RefuseUnsupported(t);
        names.push_back(t);
        ++at;
        if (!IsSymbol(Peek(), ",")) break;
        ++at;
      }
      Expect(":", "':' и тип");
      const Token& type = Peek();
      pascal::ValueType valueType = pascal::ValueType::Double;
      if (IsWord(type, "boolean")) {
        valueType = pascal::ValueType::Boolean;
      } else if (!IsWord(type, "real") && !IsWord(type, "double")) {
        if (type.kind == Token::Kind::Ident) {
          FailAt(type,
                 "тип " + type.text + " не поддерживается: переменные программы — real и boolean");
        }
        FailAt(type, "ожидался тип, а встретилось " + Shown(type));
      }
      ++at;
      for (const Token& n : names) {
        if ((n.text == "x" || n.text == "y") && valueType != pascal::ValueType::Double) {
          FailAt(n, "переменная " + n.text + " должна быть real: программа читает в неё число");
        }
        if (!declared.insert(n.text).second) FailAt(n, "переменная " + n.text + " уже описана");
        // types records every declared name; CompileProgram counts its entries to choose general
        // mode.
        types[n.text] = valueType;
      }
      Expect(";", "';'");
    } while (Peek().kind == Token::Kind::Ident && !Keywords().contains(Peek().text));
  }

  void CheckVariable(const Token& t) {
    if (!declared.contains(t.text)) FailAt(t, "неизвестный идентификатор " + t.text);
  }

  // statement list up to (not including) `end` or the end of the text
  int ParseStatements(bool topLevel) {
    // Statements are separated by ';', so a ';' before end gives a trailing empty statement.
    // topLevel lets the bare statement list end at the end of the text; inside begin the caller
    // consumes the end.
    Program::Node block;
    block.kind = Program::Node::Kind::Block;
    for (;;) {
      block.children.push_back(ParseStatement());
      const Token& t = Peek();
      if (IsSymbol(t, ";")) {
        ++at;
        continue;
      }
      if (IsWord(t, "end")) break;
      if (topLevel && t.kind == Token::Kind::End) break;
      // A ';' before else has already ended the if, so this else has no if to belong to.
      if (IsWord(t, "else")) FailAt(t, "else без своего if: перед else не ставится ';'");
      if (t.kind == Token::Kind::End) FailAt(t, "программа оборвалась: не хватает end");
      FailAt(t, "ожидалось ';' между операторами, а встретилось " + Shown(t));
    }
    return Add(std::move(block));
  }

  // Reads one statement and returns its node index; begin ... end returns the inner block itself,
  // with no node of its own. Unsupported words are refused first, so their message comes before
  // the generic ones.
  int ParseStatement() {
    const Token& t = Peek();
    RefuseUnsupported(t);
    Program::Node node;
    if (IsWord(t, "begin")) {
      ++at;
      const int block = ParseStatements(false);
      ExpectWord("end");
      return block;
    }
    if (IsWord(t, "if")) return ParseIf();
    if (IsWord(t, "write") || IsWord(t, "writeln")) {
      node.kind = Program::Node::Kind::Write;
      node.newline = t.text == "writeln";
      ++at;
      // write without parentheses writes nothing, and writeln then only a line break.
      if (IsSymbol(Peek(), "(")) {
        ++at;
        for (;;) {
          const Token& item = Peek();
          Program::Node::Item out;
          if (item.kind == Token::Kind::String) {
            out.text = item.text;
          } else if (item.kind == Token::Kind::Ident && (item.text == "x" || item.text == "y")) {
            CheckVariable(item);
            out.isText = false;
            out.variable = item.text[0];
          } else {
            FailAt(item, "в write поддерживаются только строки в апострофах и переменные x, y");
          }
          ++at;
          // A width such as x:10 is refused right after its item.
          if (IsSymbol(Peek(), ":")) FailAt(Peek(), "формат вывода (:ширина) не поддерживается");
          node.items.push_back(std::move(out));
          if (!IsSymbol(Peek(), ",")) break;
          ++at;
        }
        Expect(")", "')'");
      }
      return Add(std::move(node));
    }
    if (IsWord(t, "read") || IsWord(t, "readln")) {
      node.kind = Program::Node::Kind::Read;
      node.newline = t.text == "readln";
      // Only one read is allowed in the whole program, counted as parsed across all branches, not
      // as run.
      if (readSeen) FailAt(t, "повторное чтение не поддерживается: x и y читаются один раз");
      readSeen = true;
      ++at;
      Expect("(", "'(' и переменные x, y");
      std::set<char> seen;
      for (;;) {
        const Token& v = Peek();
        if (v.kind != Token::Kind::Ident || (v.text != "x" && v.text != "y")) {
          FailAt(v, "поддерживается только чтение x и y: readln(x, y)");
        }
        CheckVariable(v);
        Program::Node::Item item;
        item.isText = false;
        item.variable = v.text[0];
        seen.insert(item.variable);
        node.items.push_back(item);
        ++at;
        if (!IsSymbol(Peek(), ",")) break;
        ++at;
      }
      // Exactly two items naming both x and y: readln(x) and readln(x, x) fail, while the order is
      // free.
      if (seen.size() != 2 || node.items.size() != 2) {
        FailAt(t, "поддерживается только чтение обеих переменных сразу: readln(x, y)");
      }
      Expect(")", "')'");
      // readsInput makes Run start x and y at 0 until the read supplies the point.
      program->impl_->readsInput = true;
      return Add(std::move(node));
    }
    // A non-keyword identifier here can only start an assignment.
    if (t.kind == Token::Kind::Ident && !Keywords().contains(t.text)) {
      // tokens[at + 1] exists because t is an identifier, so the End token still follows it.
      if (IsSymbol(tokens[at + 1], ":=")) {
        if (!declared.contains(t.text)) FailAt(t, "неизвестный идентификатор " + t.text);
        if (t.text == "x" || t.text == "y") {
          FailAt(t,
                 "присваивание переменной " + t.text + " не поддерживается: x и y только читаются");
        }
        return ParseAssignment();
      }
      FailAt(t, "неизвестный оператор " + t.text + ": поддерживаются if, write, writeln, readln");
    }
    // the empty statement
    node.kind = Program::Node::Kind::Empty;
    // The empty statement is accepted only before a token that can follow a statement, so a stray
    // token is reported here.
    if (!IsSymbol(t, ";") && !IsWord(t, "end") && !IsWord(t, "else") &&
        t.kind != Token::Kind::End) {
      FailAt(t, "ожидался оператор, а встретилось " + Shown(t));
    }
    return Add(std::move(node));
  }

  // Programs with variables of their own: each expression parsed by the Pascal reading over
  // the declared variables (x and y first), evaluated with their values as the program runs.
  std::map<std::string, pascal::ValueType> types;
  bool general = false;
  // Slot order for general programs: x, y, then the other variables in name order, since types is
  // a std::map.
  pascal::Symbols symbols;
  // The pascal front end's own tokens of the whole source, matched to the Lexer's tokens by byte
  // offset.
  std::vector<pascal::Token> ptokens;

  void StartGeneral() {
    general = true;
    symbols = {{"x", pascal::ValueType::Double}, {"y", pascal::ValueType::Double}};
    for (const auto& [name, type] : types) {
      if (name != "x" && name != "y") symbols.push_back({name, type});
    }
    ptokens = pascal::Tokenize(source);
  }
  // -1 when the name is not among the symbols.
  int Slot(const std::string& name) const {
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      if (symbols[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }
  // One expression from my token `from` on; `at` ends on the first token after it.
  std::shared_ptr<const pascal::Tree> ParseGeneralExpression(std::size_t from) {
    std::size_t p = 0;
    while (p < ptokens.size() && ptokens[p].begin < tokens[from].begin) ++p;
    const pascal::ParseResult r = pascal::ParseExpression(source, ptokens, p, symbols);
    if (r.error) throw Fault{r.error->line, r.error->column, r.error->message};
    // The expression ends where the pascal parser stopped, and at then moves to the first Lexer
    // token at or past that offset, so both readers resume in step.
    const std::size_t after = r.next < ptokens.size() ? ptokens[r.next].begin : source.size();
    at = from;
    while (tokens[at].kind != Token::Kind::End && tokens[at].begin < after) ++at;
    return r.tree;
  }

  // Entered at name := with both tokens unread. The expression's type must fit the variable: only
  // Boolean into a boolean, and anything but Boolean and String into a real, which Exec converts
  // to double.
  int ParseAssignment() {
    const Token& name = Peek();
    at += 2;
    const std::size_t exprStart = at;
    const auto tree = ParseGeneralExpression(exprStart);
    const pascal::ValueType target = types.at(name.text);
    const pascal::ValueType got = tree->type();
    const bool fits = target == pascal::ValueType::Boolean
                          ? got == pascal::ValueType::Boolean
                          : got != pascal::ValueType::Boolean && got != pascal::ValueType::String;
    if (!fits) {
      // the compiler points at the expression's top operator, or at the expression itself
      const pascal::Node& top = tree->nodes[static_cast<std::size_t>(tree->root)];
      int line = 1, column = 1;
      pascal::LineColumnAt(source, top.opEnd > top.opBegin ? top.opBegin : top.begin, line, column);
      throw Fault{line, column,
                  std::string("несовместимые типы: ") + pascal::TypeName(got) +
                      " нельзя присвоить переменной " + name.text + " типа " +
                      pascal::TypeName(target)};
      FailAt(tokens[exprStart], std::string("несовместимые типы: ") + pascal::TypeName(got) +
                                    " нельзя присвоить переменной " + name.text + " типа " +
                                    pascal::TypeName(target));
    }
    Program::Node node;
    node.kind = Program::Node::Kind::Assign;
    // The slot follows the symbols order, which is the layout of the vars array Exec evaluates
    // trees over.
    node.slot = Slot(name.text);
    node.tree = static_cast<int>(program->impl_->trees.size());
    program->impl_->trees.push_back(tree);
    return Add(std::move(node));
  }

  // The general form of an if: the condition is parsed from the token after if and must be
  // Boolean, and its stored span runs from that token through the last one before then. compiled
  // gets a nullptr so its indices stay aligned with conditions_.
  int ParseIfGeneral(const Token& ifToken, std::size_t first) {
    const auto tree = ParseGeneralExpression(first);
    if (tree->type() != pascal::ValueType::Boolean) {
      FailAt(tokens[first], std::string("условие должно быть логическим, а здесь ") +
                                pascal::TypeName(tree->type()));
    }
    if (!IsWord(Peek(), "then")) FailAt(Peek(), "ожидалось then, а встретилось " + Shown(Peek()));
    (void)ifToken;
    ProgramCondition condition;
    condition.line = tokens[first].line;
    condition.column = tokens[first].column;
    condition.begin = tokens[first].begin;
    condition.end = tokens[at - 1].end;
    condition.text = std::string(source.substr(condition.begin, condition.end - condition.begin));
    const int index = static_cast<int>(program->conditions_.size());
    program->conditions_.push_back(std::move(condition));
    program->impl_->compiled.push_back(nullptr);
    program->impl_->conditionTrees.push_back(tree);
    // Skips then.
    ++at;
    Program::Node node;
    node.kind = Program::Node::Kind::If;
    node.condition = index;
    node.children = {-1, -1};
    node.children[0] = ParseStatement();
    if (IsWord(Peek(), "else")) {
      ++at;
      node.children[1] = ParseStatement();
    }
    return Add(std::move(node));
  }

  // The simple form of an if: the condition's text between if and the stopping token is compiled
  // on its own by pascal::CompileCondition, which reports errors in that text's coordinates.
  int ParseIf() {
    const Token& ifToken = Peek();
    ++at;
    const std::size_t first = at;
    // The condition runs up to `then`; the Pascal reading judges its text.
    std::size_t stop = at;
    // The scan also stops at tokens that cannot be part of a condition, so a missing then is
    // reported at that token; the condition's text ends before it.
    while (tokens[stop].kind != Token::Kind::End && !IsWord(tokens[stop], "then") &&
           !IsSymbol(tokens[stop], ";") && !IsWord(tokens[stop], "else") &&
           !IsWord(tokens[stop], "begin") && !IsWord(tokens[stop], "end") &&
           !IsWord(tokens[stop], "write") && !IsWord(tokens[stop], "writeln") &&
           !IsWord(tokens[stop], "if")) {
      ++stop;
    }
    const std::size_t textBegin = ifToken.end;
    const std::size_t textEnd = tokens[stop].begin;
    // identifiers of the condition: x and y must be declared; others are left to the reading
    for (std::size_t i = first; i < stop; ++i) {
      const Token& t = tokens[i];
      if (t.kind == Token::Kind::Ident && (t.text == "x" || t.text == "y")) CheckVariable(t);
    }
    // General mode parses again from first with the pascal parser, so the stop found here only
    // serves the x and y checks above.
    if (general) return ParseIfGeneral(ifToken, first);
    const std::string_view text = source.substr(textBegin, textEnd - textBegin);
    pascal::CompileResult compiled = pascal::CompileCondition(text);
    if (compiled.error) {
      // the reading's place is in the condition's own text, which starts right after `if`
      const pascal::CompileError& e = *compiled.error;
      int line = ifToken.line + e.line - 1;
      int column = e.line == 1 ? ifToken.column + 2 + e.column - 1 : e.column;
      throw Fault{line, column, e.message};
    }
    if (!IsWord(tokens[stop], "then"))
      FailAt(tokens[stop], "ожидалось then, а встретилось " + Shown(tokens[stop]));
    ProgramCondition condition;
    // The stored span leaves out the blanks around the condition: from its first token to the end
    // of the last one before then.
    std::size_t b = first, e = stop;
    condition.line = tokens[b].line;
    condition.column = tokens[b].column;
    condition.begin = tokens[b].begin;
    condition.end = tokens[e - 1].end;
    condition.text =
        std::string(source.substr(tokens[b].begin, tokens[e - 1].end - tokens[b].begin));
    const int index = static_cast<int>(program->conditions_.size());
    program->conditions_.push_back(std::move(condition));
    program->impl_->compiled.push_back(compiled.expression);
    // Skips then.
    at = stop + 1;

    Program::Node node;
    node.kind = Program::Node::Kind::If;
    node.condition = index;
    node.children = {-1, -1};
    node.children[0] = ParseStatement();
    // `else` belongs to the nearest `if` without one: the innermost call takes it first.
    if (IsWord(Peek(), "else")) {
      ++at;
      node.children[1] = ParseStatement();
    }
    return Add(std::move(node));
  }
};

ProgramResult CompileProgram(std::string_view source) {
  ProgramResult result;
  ProgramParser p;
  p.source = source;
  p.program = std::shared_ptr<Program>(new Program());
  try {
    p.tokens = Lexer(source).Run();
    const Token& first = p.Peek();
    // Only these opening words make a whole program; anything else is a bare statement list over x
    // and y. uses and const count as whole so that RefuseUnsupported names them.
    const bool whole = p.IsWord(first, "program") || p.IsWord(first, "var") ||
                       p.IsWord(first, "begin") || p.IsWord(first, "uses") ||
                       p.IsWord(first, "const");
    p.program->whole_ = whole;
    if (whole) {
      if (p.IsWord(first, "program")) {
        ++p.at;
        if (p.Peek().kind != Token::Kind::Ident) p.FailAt(p.Peek(), "ожидалось имя программы");
        ++p.at;
        p.Expect(";", "';' после имени программы");
      }
      p.RefuseUnsupported(p.Peek());
      while (p.IsWord(p.Peek(), "var")) p.ParseVarSection();
      // General mode starts when some declared variable is neither x nor y; it is set before any
      // statement is read, as every if and assignment depends on it.
      if (p.types.size() > p.types.count("x") + p.types.count("y")) {
        p.StartGeneral();
        p.program->impl_->general = true;
        p.program->impl_->variables = p.symbols.size();
      }
      p.RefuseUnsupported(p.Peek());
      p.ExpectWord("begin");
      p.program->impl_->root = p.ParseStatements(false);
      p.ExpectWord("end");
      if (!p.IsSymbol(p.Peek(), ".")) p.FailAt(p.Peek(), "после последнего end нужна точка: end.");
      // A whole program compiles as written.
      p.program->compilable_ = std::string(source);
    } else {
      // A bare list may use only x and y, the only names the wrapper declares.
      p.declared = {"x", "y"};
      p.program->impl_->root = p.ParseStatements(true);
      if (p.Peek().kind != Token::Kind::End) p.FailAt(p.Peek(), "лишний текст после операторов");
    }
    if (!whole) {
      std::string wrapped = "var x, y: real;\nbegin\n";
      // Without a read of their own the statements get readln(x, y) first, matching Run, which
      // starts them on the given point.
      if (!p.program->impl_->readsInput) wrapped += "readln(x, y);\n";
      // the statements keep their own lines when fpc reports on them, shifted by the header
      wrapped += std::string(source);
      wrapped += "\nend.\n";
      p.program->compilable_ = wrapped;
    }
    result.program = p.program;
  } catch (const Fault& f) {
    result.error = pascal::CompileError{f.line, f.column, f.message};
  }
  return result;
}

OutputClass Classify(const Outcome& outcome) {
  if (outcome.kind == Outcome::Kind::Runtime) return OutputClass::Runtime;
  // A runtime stop is classed before its text is looked at, whatever was written before it.
  const std::string text = TrimmedText(outcome.text);
  if (outcome.text.empty()) return OutputClass::Nothing;
  if (text == "принадлежит") return OutputClass::Belongs;
  if (text == "не принадлежит") return OutputClass::NotBelongs;
  return OutputClass::Other;
}

std::string TrimmedText(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' ')) --end;
  std::size_t begin = 0;
  while (begin < end && text[begin] == ' ') ++begin;
  return std::string(text.substr(begin, end - begin));
}

// Writes a finite real as 24 characters: a "-" or a space, one digit, a point, 16 decimals, then E
// with the exponent's sign and three digits. Example: 0.5 gives " 5.0000000000000000E-001".
std::string WriteReal(double value) {
  if (std::isnan(value)) return "                     Nan";
  if (std::isinf(value)) return value > 0 ? "                    +Inf" : "                    -Inf";
  char buffer[64];
  // The magnitude is formatted and the sign added apart, so -0.0 keeps its minus through signbit.
  std::snprintf(buffer, sizeof buffer, "%.16E", std::fabs(value));
  std::string text(buffer);
  const std::size_t e = text.find('E');
  // The exponent is read back and printed again with three digits, where printf may give two.
  const int exponent = std::atoi(text.c_str() + e + 1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of operator+.
  std::string written(std::signbit(value) ? "-" : " ");
  written.append(text, 0, e);
  written.append(exp);
  return written;
}

}  // namespace oblast::exam
