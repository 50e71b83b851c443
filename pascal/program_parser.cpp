// The grammar of the exam's programs, one function a rule (the rule is written above it), on the
// tokens of lexer.h; every expression in them is read by ParseExpression over the program's
// variables, so a condition's faults, types and answers are the same as in a condition alone.

#include <algorithm>
#include <array>
#include <set>

#include "pascal/advice.h"
#include "pascal/expr_parser.h"
#include "pascal/program_impl.h"

namespace oblast::pascal {

namespace {

// Words a program of the exam's form does not use.
bool IsUnsupported(const Token& t) {
  static constexpr std::array<std::string_view, 28> kWords = {
      "while", "for",      "repeat",    "case",     "with",   "goto",    "label",
      "const", "type",     "procedure", "function", "uses",   "halt",    "exit",
      "break", "continue", "array",     "record",   "string", "integer", "inc",
      "dec",   "readkey",  "clrscr",    "asm",      "try",    "raise",   "unit"};
  return (t.kind == TokenKind::Identifier || t.kind == TokenKind::Keyword) &&
         std::find(kWords.begin(), kWords.end(), t.text) != kWords.end();
}

// A fault thrown up to CompileProgram: the first one ends the reading.
struct Fault {
  CompileError error;
};

class ProgramParser {
 public:
  explicit ProgramParser(std::string_view source)
      : source_(source), tokens_(Tokenize(source)), impl_(std::make_unique<Program::Impl>()) {}

  // program = [ "program" name ";" ] { variables } "begin" statements "end" "."
  //         | statements
  std::unique_ptr<Program::Impl> Run() {
    const Token& first = Peek();
    impl_->whole = IsWord(first, "program") || IsWord(first, "var") || IsWord(first, "begin") ||
                   IsWord(first, "uses") || IsWord(first, "const");
    if (!impl_->whole) return Statements();
    if (IsWord(first, "program")) {
      ++at_;
      if (Peek().kind != TokenKind::Identifier) Fail(Peek(), ErrorCode::ExpectedProgramName);
      ++at_;
      Expect(";", "';' после имени программы");
    }
    RefuseUnsupported(Peek());
    while (IsWord(Peek(), "var")) Variables();
    DeclareSymbols();
    RefuseUnsupported(Peek());
    ExpectWord("begin");
    impl_->root = StatementList(false);
    ExpectWord("end");
    if (!Peek().IsSymbol(".")) Fail(Peek(), ErrorCode::MissingDot);
    impl_->compilable = std::string(source_);
    return std::move(impl_);
  }

 private:
  const Token& Peek(std::size_t ahead = 0) const {
    return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
  }
  static bool IsWord(const Token& t, std::string_view word) {
    return (t.kind == TokenKind::Identifier || t.kind == TokenKind::Keyword) && t.text == word;
  }
  static bool IsName(const Token& t) { return t.kind == TokenKind::Identifier; }
  std::string Shown(const Token& t) const {
    if (t.kind == TokenKind::End) return "конец текста";
    const std::string raw(source_.substr(t.begin, t.end - t.begin));
    return t.kind == TokenKind::String ? "строка " + raw : "«" + raw + "»";
  }
  // A token the lexer refused reports its own fault wherever the parser meets it.
  [[noreturn]] void Fail(const Token& t, ErrorCode code,
                         std::initializer_list<std::string_view> args = {}) {
    if (t.kind == TokenKind::Illegal) throw Fault{IllegalTokenError(t)};
    throw Fault{ErrorAt(t, code, args)};
  }
  void Expect(std::string_view symbol, std::string_view what) {
    if (!Peek().IsSymbol(symbol)) Fail(Peek(), ErrorCode::Expected, {what, Shown(Peek())});
    ++at_;
  }
  void ExpectWord(std::string_view word) {
    if (!IsWord(Peek(), word)) Fail(Peek(), ErrorCode::Expected, {word, Shown(Peek())});
    ++at_;
  }
  void RefuseUnsupported(const Token& t) {
    if (IsUnsupported(t)) Fail(t, ErrorCode::Unsupported, {t.text});
  }
  int Add(Statement s) {
    impl_->statements.push_back(std::move(s));
    return static_cast<int>(impl_->statements.size()) - 1;
  }
  bool Declared(const std::string& name) const {
    return std::any_of(symbols_.begin(), symbols_.end(),
                       [&](const Symbol& s) { return s.name == name; });
  }
  void CheckDeclared(const Token& t) const {
    if (!Declared(t.text)) throw Fault{ErrorAt(t, ErrorCode::UnknownIdentifier, {t.text})};
  }

  // statements alone: x and y are the program's variables, the text ends after them
  std::unique_ptr<Program::Impl> Statements() {
    symbols_ = ConditionSymbols();
    impl_->root = StatementList(true);
    if (Peek().kind != TokenKind::End) Fail(Peek(), ErrorCode::TrailingText);
    impl_->compilable = "var x, y: real;\nbegin\n";
    if (!impl_->readsInput) impl_->compilable += "readln(x, y);\n";
    // the statements keep their own lines when fpc reports on them, shifted by the header
    impl_->compilable += std::string(source_) + "\nend.\n";
    return std::move(impl_);
  }

  // variables = "var" declaration { declaration }
  void Variables() {
    ExpectWord("var");
    do {
      Declaration();
    } while (IsName(Peek()));
  }

  // declaration = name { "," name } ":" ("real" | "double" | "boolean") ";"
  void Declaration() {
    std::vector<Token> names;
    for (;;) {
      const Token& t = Peek();
      if (!IsName(t)) Fail(t, ErrorCode::Expected, {"имя переменной", Shown(t)});
      RefuseUnsupported(t);
      names.push_back(t);
      ++at_;
      if (!Peek().IsSymbol(",")) break;
      ++at_;
    }
    Expect(":", "':' и тип");
    const Token& type = Peek();
    ValueType valueType = ValueType::Double;
    if (IsWord(type, "boolean")) {
      valueType = ValueType::Boolean;
    } else if (!IsWord(type, "real") && !IsWord(type, "double")) {
      if (IsName(type) || type.kind == TokenKind::Keyword) {
        Fail(type, ErrorCode::UnsupportedType, {type.text});
      }
      Fail(type, ErrorCode::Expected, {"тип", Shown(type)});
    }
    ++at_;
    for (const Token& n : names) {
      if ((n.text == "x" || n.text == "y") && valueType != ValueType::Double) {
        Fail(n, ErrorCode::InputNotReal, {n.text});
      }
      if (Declared(n.text)) Fail(n, ErrorCode::DuplicateVariable, {n.text});
      symbols_.push_back({n.text, valueType});
    }
    Expect(";", "';'");
  }

  // x and y take slots 0 and 1 (a name left empty is not declared), the program's own
  // variables follow in the order of their names.
  void DeclareSymbols() {
    Symbols ordered{{"", ValueType::Double}, {"", ValueType::Double}};
    std::vector<Symbol> own;
    for (const Symbol& s : symbols_) {
      if (s.name == "x")
        ordered[0] = s;
      else if (s.name == "y")
        ordered[1] = s;
      else
        own.push_back(s);
    }
    std::sort(own.begin(), own.end(),
              [](const Symbol& a, const Symbol& b) { return a.name < b.name; });
    impl_->ownVariables = !own.empty();
    ordered.insert(ordered.end(), own.begin(), own.end());
    symbols_ = std::move(ordered);
    impl_->variables = symbols_.size();
  }

  // statements = statement { ";" statement }, up to `end` (or the text's end at top level)
  int StatementList(bool topLevel) {
    Statement block;
    block.kind = Statement::Kind::Block;
    for (;;) {
      block.children.push_back(StatementRule());
      const Token& t = Peek();
      if (t.IsSymbol(";")) {
        ++at_;
        continue;
      }
      if (IsWord(t, "end") || (topLevel && t.kind == TokenKind::End)) break;
      if (IsWord(t, "else")) Fail(t, ErrorCode::ElseAfterSemicolon);
      if (t.kind == TokenKind::End) Fail(t, ErrorCode::MissingEnd);
      Fail(t, ErrorCode::MissingSemicolon, {Shown(t)});
    }
    return Add(std::move(block));
  }

  // statement = block | if | write | read | assignment | empty
  int StatementRule() {
    const Token& t = Peek();
    RefuseUnsupported(t);
    if (IsWord(t, "begin")) return Block();
    if (IsWord(t, "if")) return If();
    if (IsWord(t, "write") || IsWord(t, "writeln")) return Write();
    if (IsWord(t, "read") || IsWord(t, "readln")) return Read();
    if (IsName(t)) {
      if (Peek(1).IsSymbol(":=")) return Assignment();
      Fail(t, ErrorCode::UnknownStatement, {t.text});
    }
    // the empty statement
    if (!t.IsSymbol(";") && !IsWord(t, "end") && !IsWord(t, "else") && t.kind != TokenKind::End) {
      Fail(t, ErrorCode::ExpectedStatement, {Shown(t)});
    }
    return Add(Statement{});
  }

  // block = "begin" statements "end"
  int Block() {
    ++at_;
    const int block = StatementList(false);
    ExpectWord("end");
    return block;
  }

  // if = "if" condition "then" statement [ "else" statement ]
  // (`else` belongs to the nearest `if` without one: the innermost call takes it first)
  int If() {
    ++at_;
    Statement s;
    s.kind = Statement::Kind::If;
    s.condition = Condition();
    ExpectWord("then");
    s.children = {StatementRule(), -1};
    if (IsWord(Peek(), "else")) {
      ++at_;
      s.children[1] = StatementRule();
    }
    return Add(std::move(s));
  }

  // condition = expression, of type Boolean, followed by `then`
  int Condition() {
    const std::size_t first = at_;
    const auto tree = Expression();
    const Token& after = Peek();
    if (!IsWord(after, "then")) {
      const bool statement = IsWord(after, "write") || IsWord(after, "writeln") ||
                             IsWord(after, "readln") || IsWord(after, "read") ||
                             after.kind == TokenKind::Keyword || after.IsSymbol(";") ||
                             after.kind == TokenKind::End;
      if (statement) Fail(after, ErrorCode::Expected, {"then", Shown(after)});
      throw Fault{UnexpectedToken(source_, after, "then")};
    }
    if (tree->type() != ValueType::Boolean) {
      Fail(tokens_[first], ErrorCode::NotACondition,
           {tree->type() == ValueType::String ? "строка" : "число"});
    }
    ProgramCondition c;
    c.line = tokens_[first].line;
    c.column = tokens_[first].column;
    c.begin = tokens_[first].begin;
    c.end = tokens_[at_ - 1].end;
    c.text = std::string(source_.substr(c.begin, c.end - c.begin));
    impl_->conditions.push_back(std::move(c));
    impl_->conditionTrees.push_back(tree);
    impl_->compiled.push_back(impl_->ownVariables ? nullptr : Compiled(tree));
    return static_cast<int>(impl_->conditions.size()) - 1;
  }

  std::shared_ptr<const CompiledExpression> Compiled(const std::shared_ptr<const Tree>& tree) {
    auto compiled = std::make_shared<CompiledExpression>();
    compiled->tree = tree;
    compiled->grid = BuildGridProgram(*tree);
    compiled->isCondition = true;
    return compiled;
  }

  // One expression over the program's variables; at_ ends on the token after it.
  std::shared_ptr<const Tree> Expression() {
    const ParseResult r = ParseExpression(source_, tokens_, at_, symbols_);
    if (r.error) throw Fault{*r.error};
    at_ = r.next;
    return r.tree;
  }

  // write = ("write" | "writeln") [ "(" item { "," item } ")" ]
  int Write() {
    Statement s;
    s.kind = Statement::Kind::Write;
    s.newline = Peek().text == "writeln";
    ++at_;
    if (!Peek().IsSymbol("(")) return Add(std::move(s));
    ++at_;
    for (;;) {
      s.items.push_back(WriteItem());
      if (!Peek().IsSymbol(",")) break;
      ++at_;
    }
    Expect(")", "')'");
    return Add(std::move(s));
  }

  // item = string | "x" | "y", without a width (`:5`)
  Statement::Item WriteItem() {
    const Token& t = Peek();
    Statement::Item item;
    if (t.kind == TokenKind::String) {
      if (CharacterCodes(t)) Fail(t, ErrorCode::CharacterCode);
      item.text = t.stringValue;
    } else if (IsName(t) && (t.text == "x" || t.text == "y")) {
      CheckDeclared(t);
      item.isText = false;
      item.variable = t.text[0];
    } else {
      Fail(t, ErrorCode::WriteItem);
    }
    ++at_;
    if (Peek().IsSymbol(":")) Fail(Peek(), ErrorCode::WriteFormat);
    return item;
  }

  // `#13` outside the quotes of a string literal.
  bool CharacterCodes(const Token& t) const {
    bool quoted = false;
    for (std::size_t i = t.begin; i < t.end; ++i) {
      if (source_[i] == '\'') quoted = !quoted;
      if (source_[i] == '#' && !quoted) return true;
    }
    return false;
  }

  // read = ("read" | "readln") "(" ("x" | "y") "," ("x" | "y") ")", once
  int Read() {
    const Token& word = Peek();
    Statement s;
    s.kind = Statement::Kind::Read;
    s.newline = word.text == "readln";
    if (impl_->readsInput) Fail(word, ErrorCode::ReadTwice);
    impl_->readsInput = true;
    ++at_;
    Expect("(", "'(' и переменные x, y");
    std::set<char> seen;
    for (;;) {
      const Token& v = Peek();
      if (!IsName(v) || (v.text != "x" && v.text != "y")) Fail(v, ErrorCode::ReadOnlyInput);
      CheckDeclared(v);
      Statement::Item item;
      item.isText = false;
      item.variable = v.text[0];
      seen.insert(item.variable);
      s.items.push_back(item);
      ++at_;
      if (!Peek().IsSymbol(",")) break;
      ++at_;
    }
    if (seen.size() != 2 || s.items.size() != 2) Fail(word, ErrorCode::ReadBoth);
    Expect(")", "')'");
    return Add(std::move(s));
  }

  // assignment = name ":=" expression, to a variable of the program's own
  int Assignment() {
    const Token& name = Peek();
    CheckDeclared(name);
    if (name.text == "x" || name.text == "y") Fail(name, ErrorCode::AssignInput, {name.text});
    at_ += 2;
    const auto tree = Expression();
    const auto slot = static_cast<std::size_t>(
        std::find_if(symbols_.begin(), symbols_.end(),
                     [&](const Symbol& s) { return s.name == name.text; }) -
        symbols_.begin());
    const ValueType target = symbols_[slot].type;
    const ValueType got = tree->type();
    const bool fits = target == ValueType::Boolean
                          ? got == ValueType::Boolean
                          : got != ValueType::Boolean && got != ValueType::String;
    if (!fits) {
      // the compiler points at the expression's top operator, or at the expression itself
      const Node& top = tree->nodes[static_cast<std::size_t>(tree->root)];
      throw Fault{ErrorAtOffset(source_, top.opEnd > top.opBegin ? top.opBegin : top.begin,
                                ErrorCode::IncompatibleTypes,
                                {TypeName(got), name.text, TypeName(target)})};
    }
    Statement s;
    s.kind = Statement::Kind::Assign;
    s.slot = static_cast<int>(slot);
    s.tree = static_cast<int>(impl_->assignments.size());
    impl_->assignments.push_back(tree);
    return Add(std::move(s));
  }

  std::string_view source_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  Symbols symbols_;
  std::unique_ptr<Program::Impl> impl_;
};

}  // namespace

ProgramResult CompileProgram(std::string_view source) {
  ProgramResult result;
  try {
    result.program = std::make_shared<const Program>(ProgramParser(source).Run());
  } catch (const Fault& f) {
    result.error = f.error;
  }
  return result;
}

}  // namespace oblast::pascal
