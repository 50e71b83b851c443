/*
 * Compiles a small C++ `main` into a statement tree and runs that tree on one input pair.
 * ProgramParser walks the tokens of the source, with directives blanked, and builds Statements.
 * For each `if` it also records the condition's text and position and its expression Tree, with
 * indices matching. CompileProgram moves these into Program::Impl. Run and RunWithAnswers then
 * build a Machine whose input is the typed form of x and y. The Machine executes the tree,
 * evaluating conditions on its own x and y or taking supplied answers, and stops on `return` or a
 * trap.
 */
#include "cpp/program.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "cpp/advice.h"
#include "cpp/lexer.h"
#include "cpp/parser.h"
#include "cpp/tree.h"

namespace oblast::cpp {

namespace {

// One piece of output: Text items hold literal text (endl becomes "\n"); Variable items hold var,
// 0 for x and 1 for y.
struct WriteItem {
  enum class Kind : std::uint8_t { Text, Variable } kind = Kind::Text;
  std::string text;
  std::uint8_t var = 0;
};

// Declarations and lone `;` become childless Blocks, which DirectInput treats as declarations; an
// If keeps its then-branch in children[0] and an else-branch, if any, in children[1].
struct Statement {
  enum class Kind : std::uint8_t { Block, If, Read, Write, Return } kind = Kind::Block;
  std::vector<Statement> children;  // a block's statements; an if's then and else
  std::size_t condition = 0;        // If: index into the program's conditions
  std::vector<std::uint8_t> reads;  // Read: x (0), y (1) in order
  std::vector<WriteItem> items;     // Write
};

// A string literal's characters: the escapes a student writes, the rest as it stands.
std::string Unquote(std::string_view literal) {
  std::string out;
  // Starts at 1 and stops before the last character so the surrounding quotes are dropped; "a\nb"
  // in quotes yields a, newline, b.
  for (std::size_t k = 1; k + 1 < literal.size(); ++k) {
    // A backslash standing just before the closing quote has nothing to escape and is kept as
    // written.
    if (literal[k] != '\\' || k + 2 >= literal.size()) {
      out += literal[k];
      continue;
    }
    const char e = literal[++k];
    out += e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e;
  }
  return out;
}

// printf's format without conversions: %% is one %.
std::string Printf(const std::string& format) {
  std::string out;
  for (std::size_t k = 0; k < format.size(); ++k) {
    out += format[k];
    // Skipping the second % turns "100%%" into "100%"; a lone % is copied unchanged.
    if (format[k] == '%' && k + 1 < format.size() && format[k + 1] == '%') ++k;
  }
  return out;
}

// The preprocessor's lines (#include ...) blanked, every other byte kept in its place.
std::string WithoutDirectives(std::string_view source) {
  // Blanking instead of deleting keeps every offset, so token positions and the line and column of
  // errors still match the student's source.
  std::string s(source);
  bool lineStart = true;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '\n') {
      lineStart = true;
      continue;
    }
    // A '#' counts as a directive only when preceded on its line by spaces, tabs or carriage
    // returns alone.
    if (lineStart && s[k] == '#') {
      while (k < s.size() && s[k] != '\n') s[k++] = ' ';
      lineStart = true;
      continue;
    }
    if (s[k] != ' ' && s[k] != '\t' && s[k] != '\r') lineStart = false;
  }
  return s;
}

// Recursive descent over tokens_ with cursor at_. Each rule returns false on failure, and only the
// first failure is stored in error. The public fields collect everything CompileProgram moves out
// after a successful Parse.
class ProgramParser {
 public:
  explicit ProgramParser(std::string_view source)
      : text_(WithoutDirectives(source)), tokens_(Tokenize(text_)) {}

  // Accepts an optional `using namespace std;`, then `int main ( [void] )`, then exactly one
  // braced block, which must reach the end of the tokens.
  bool Parse(Statement& body) {
    if (IsName("using")) {
      ++at_;
      if (!ExpectName("namespace") || !ExpectName("std") || !Expect(";")) return false;
      usingStd_ = true;
    }
    if (!ExpectName("int") || !ExpectName("main") || !Expect("(")) return false;
    if (IsName("void")) ++at_;
    if (!Expect(")")) return false;
    // Without '{' the call records an Expected error and returns false.
    if (!Peek().Is("{")) return Expect("{");
    if (!StatementRule(body)) return false;
    if (Peek().kind != TokenKind::End)
      return Fail(Peek().begin, ErrorCode::Unsupported, Text(Peek()));
    return true;
  }

  std::optional<CompileError> error;
  std::vector<Note> notes;
  std::vector<ProgramCondition> conditions;
  std::vector<std::shared_ptr<Tree>> trees;
  // Both start as double; each declaration overwrites its variable's entry, so a later declaration
  // wins.
  Type types[2] = {Type::Double, Type::Double};

 private:
  const Token& Peek(std::size_t ahead = 0) const {
    // Reading past the end repeats the last token instead of indexing out of range.
    return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
  }
  std::string_view Text(const Token& t) const {
    return std::string_view(text_).substr(t.begin, t.end - t.begin);
  }
  bool IsName(std::string_view name) const {
    return Peek().kind == TokenKind::Name && Peek().text == name;
  }
  bool Fail(std::size_t offset, ErrorCode code, std::string_view quoted, std::string_view extra = {}) {
    // Keeps the earliest error: a failure reported while unwinding never replaces it.
    if (error) return false;
    CompileError e;
    LineColumnAt(text_, offset, e.line, e.column);
    e.code = code;
    e.message = Advice(code, quoted, extra);
    error = e;
    return false;
  }
  bool Expect(std::string_view symbol) {
    if (Peek().Is(symbol)) {
      ++at_;
      return true;
    }
    // g++ expects a missing `;` or `)` just after the token before.
    const std::size_t place = at_ > 0 && (symbol == ";" || symbol == ")") ? tokens_[at_ - 1].end : Peek().begin;
    if (symbol == ";") return Fail(place, ErrorCode::MissingSemicolon, Text(Peek()));
    return Fail(place, ErrorCode::Expected, Peek().kind == TokenKind::End ? "конец текста" : Text(Peek()), symbol);
  }
  bool ExpectName(std::string_view name) {
    if (IsName(name)) {
      ++at_;
      return true;
    }
    return Fail(Peek().begin, ErrorCode::Expected, Peek().kind == TokenKind::End ? "конец текста" : Text(Peek()), name);
  }
  // `cin`, `std::cin`: a name of the standard library, qualified or brought in by `using`.
  bool StdName(std::string_view name) {
    if (Peek().kind == TokenKind::Name && Peek().text == "std" && Peek(1).Is("::") &&
        Peek(2).kind == TokenKind::Name && Peek(2).text == name) {
      at_ += 3;
      return true;
    }
    if (IsName(name)) {
      if (!usingStd_) return Fail(Peek().begin, ErrorCode::UnknownName, name, "std::" + std::string(name));
      ++at_;
      return true;
    }
    return false;
  }
  // Any other name gives nullopt with no error; x or y used before its declaration gives nullopt
  // and records UndeclaredVariable.
  std::optional<std::uint8_t> Variable() {
    const Token& t = Peek();
    if (t.kind != TokenKind::Name || (t.text != "x" && t.text != "y")) return std::nullopt;
    const std::uint8_t v = t.text == "x" ? 0 : 1;
    if (!declared_[v]) {
      Fail(t.begin, ErrorCode::UndeclaredVariable, t.text);
      return std::nullopt;
    }
    ++at_;
    return v;
  }
  // Checks the condition's tokens from `from` up to `to` and fails at the first x or y that is not
  // yet declared.
  bool CheckDeclared(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < tokens_.size(); ++k) {
      const Token& t = tokens_[k];
      if (t.kind == TokenKind::Name && (t.text == "x" || t.text == "y") && !declared_[t.text == "x" ? 0 : 1])
        return Fail(t.begin, ErrorCode::UndeclaredVariable, t.text);
    }
    return true;
  }

  // statement: { statements } | if ( condition ) statement [ else statement ]
  //          | double x, y; | cin >> x >> y; | cout << item {<< item}; | printf("..."); | return 0; | ;
  bool StatementRule(Statement& s) {
    const Token& t = Peek();
    if (t.Is("{")) {
      ++at_;
      s.kind = Statement::Kind::Block;
      while (!Peek().Is("}")) {
        if (Peek().kind == TokenKind::End) return Fail(Peek().begin, ErrorCode::Expected, "конец текста", "}");
        Statement inner;
        if (!StatementRule(inner)) return false;
        s.children.push_back(std::move(inner));
      }
      ++at_;
      return true;
    }
    if (t.Is(";")) {
      ++at_;
      s.kind = Statement::Kind::Block;
      return true;
    }
    if (IsName("if")) return IfRule(s);
    // Each listed name must be x or y; it is marked declared and given this statement's type, so
    // `int x, y;` makes both Int.
    if (IsName("double") || IsName("int")) {
      const Type type = IsName("int") ? Type::Int : Type::Double;
      ++at_;
      s.kind = Statement::Kind::Block;
      while (true) {
        const Token& v = Peek();
        if (v.kind != TokenKind::Name || (v.text != "x" && v.text != "y"))
          return Fail(v.begin, ErrorCode::Unsupported, Text(v));
        declared_[v.text == "x" ? 0 : 1] = true;
        // A condition is parsed with the types known so far, while execution uses the final
        // entries copied into Impl.
        types[v.text == "x" ? 0 : 1] = type;
        ++at_;
        if (!Peek().Is(",")) break;
        ++at_;
      }
      return Expect(";");
    }
    if (IsName("float") || IsName("long") || IsName("bool") || IsName("auto"))
      return Fail(t.begin, ErrorCode::Unsupported, Text(t));
    if (IsName("return")) {
      ++at_;
      s.kind = Statement::Kind::Return;
      // Any integer literal is allowed after return; execution only stops, whatever the value.
      if (Peek().kind == TokenKind::Integer) ++at_;
      return Expect(";");
    }
    if (IsName("printf")) {
      ++at_;
      if (!Expect("(")) return false;
      // Only a token beginning with a double quote is accepted as printf's format.
      if (Peek().kind != TokenKind::String || Text(Peek()).front() != '"')
        return Fail(Peek().begin, ErrorCode::Unsupported, Text(Peek()));
      WriteItem item;
      // Unquoting comes first, so escapes are resolved before %% is reduced.
      item.text = Printf(Unquote(Text(Peek())));
      ++at_;
      s.kind = Statement::Kind::Write;
      s.items.push_back(std::move(item));
      return Expect(")") && Expect(";");
    }
    // Saved so the cout attempt starts at the same token if this is not a read.
    const std::size_t start = at_;
    if (StdName("cin")) {
      s.kind = Statement::Kind::Read;
      while (Peek().Is(">>")) {
        ++at_;
        const std::optional<std::uint8_t> v = Variable();
        // Variable may already have recorded an undeclared-variable error; otherwise the token
        // after >> is neither x nor y.
        if (!v) return error ? false : Fail(Peek().begin, ErrorCode::Unsupported, Text(Peek()));
        s.reads.push_back(*v);
      }
      return Expect(";");
    }
    // StdName may have failed on an unqualified `cin` without `using`; that error ends the
    // statement.
    if (error) return false;
    at_ = start;
    if (StdName("cout")) {
      s.kind = Statement::Kind::Write;
      while (Peek().Is("<<")) {
        ++at_;
        WriteItem item;
        if (Peek().kind == TokenKind::String) {
          item.text = Unquote(Text(Peek()));
          ++at_;
        } else if (StdName("endl")) {
          item.text = "\n";
        } else if (const std::optional<std::uint8_t> v = Variable()) {
          item.kind = WriteItem::Kind::Variable;
          item.var = *v;
        } else {
          return error ? false : Fail(Peek().begin, ErrorCode::Unsupported, Text(Peek()));
        }
        s.items.push_back(std::move(item));
      }
      return Expect(";");
    }
    if (error) return false;
    return Fail(t.begin, ErrorCode::UnknownStatement, Text(t));
  }

  // if ( condition ) statement [ else statement ]: an else belongs to the nearest if.
  bool IfRule(Statement& s) {
    ++at_;
    if (!Expect("(")) return false;
    const Token& first = Peek();
    auto tree = std::make_shared<Tree>();
    // The expression parser starts at at_ over the same tokens; its Position() is read back below
    // to resume after the condition.
    ExpressionParser parser(text_, tokens_, at_, *tree, notes);
    parser.SetVariableTypes(types[0], types[1]);
    const std::optional<std::int32_t> root = parser.Expression();
    if (!root || parser.Error()) {
      error = parser.Error();
      return false;
    }
    if (!CheckDeclared(at_, parser.Position())) return false;
    // Taken before `)` is consumed, so the condition text stops at its last token and leaves out
    // the bracket.
    const std::size_t end = tokens_[parser.Position() - 1].end;
    at_ = parser.Position();
    if (!Expect(")")) return false;
    tree->root = *root;
    ProgramCondition c;
    c.text = text_.substr(first.begin, end - first.begin);
    LineColumnAt(text_, first.begin, c.line, c.column);
    s.kind = Statement::Kind::If;
    s.condition = conditions.size();
    conditions.push_back(std::move(c));
    trees.push_back(std::move(tree));
    Statement then;
    if (!StatementRule(then)) return false;
    s.children.push_back(std::move(then));
    if (IsName("else")) {
      ++at_;
      Statement otherwise;
      if (!StatementRule(otherwise)) return false;
      s.children.push_back(std::move(otherwise));
    }
    return true;
  }

  // The directive-blanked source; tokens_ and all error offsets refer to it.
  std::string text_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  bool usingStd_ = false;
  // Index 0 is x, index 1 is y, as in types and WriteItem::var.
  bool declared_[2] = {false, false};
};

}  // namespace

struct Program::Impl {
  Statement body;
  Type types[2] = {Type::Double, Type::Double};
  std::vector<ProgramCondition> conditions;
  std::vector<std::shared_ptr<Tree>> trees;
};

Program::Program(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Program::~Program() = default;

const std::vector<ProgramCondition>& Program::Conditions() const { return impl_->conditions; }

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// What a student types for a number: the shortest decimal that reads back as it. The search
// starts at the digits of the shortest form that reads back, which no fewer can.
std::string Typed(double v) {
  char shortest[40];
  const auto end =
      std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific).ptr;
  int digits = 0;
  for (const char* c = shortest; c < end && *c != 'e'; ++c) digits += Digit(*c) ? 1 : 0;
  char buf[40];
  for (digits = std::max(digits, 1); digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

// cin >> as libstdc++ reads the typed text: a number's longest prefix (an int stops at the
// decimal point); nothing readable sets the fail state, stores 0, and every later read fails
// and leaves its variable as it was.
struct Input {
  std::string text;
  std::size_t at = 0;
  bool failed = false;

  // Skips only spaces and newlines. As an int, "2.5" stores 2 and leaves ".5". The next read then
  // finds no digits at '.', sets failed and stores 0.
  void Read(Type type, double& into) {
    if (failed) return;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) ++at;
    const std::size_t begin = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t digits = 0;
    while (at < text.size() && Digit(text[at])) ++at, ++digits;
    if (type == Type::Double) {
      if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && Digit(text[at])) ++at, ++digits;
      }
      // The exponent is taken only when a digit follows, so "1e" reads 1 and leaves the "e"
      // unread.
      if (digits > 0 && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t e = at + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && Digit(text[e])) {
          at = e;
          while (at < text.size() && Digit(text[at])) ++at;
        }
      }
    }
    // A sign with no digit after it also counts as nothing readable.
    if (digits == 0) {
      failed = true;
      into = 0;
      return;
    }
    const std::string number = text.substr(begin, at - begin);
    if (type == Type::Double) {
      // from_chars reads as strtod does; strtod takes what it leaves (a '+', an overflow).
      const char* const last = number.data() + number.size();
      const auto read = std::from_chars(number.data(), last, into);
      if (read.ec != std::errc() || read.ptr != last) into = std::strtod(number.c_str(), nullptr);
      return;
    }
    const long long v = std::strtoll(number.c_str(), nullptr, 10);
    // For "3000000000" the value stored is 2147483647, and failed makes every later read a no-op.
    if (v > 2147483647LL || v < -2147483648LL) failed = true;  // the nearest int is stored
    into = static_cast<double>(std::clamp(v, -2147483648LL, 2147483647LL));
  }
};

// Walks the statement tree once. state.xy is shared by reads and condition evaluation, so a
// condition's assignment is visible afterwards. stopped and trapped end all further execution.
struct Machine {
  const Program::Impl& program;
  EvalState state;
  Input input;
  std::string out;
  bool stopped = false;  // return
  bool trapped = false;  // SIGFPE
  std::span<Program::Checked> checked;  // what each condition answered, where asked
  std::span<const Answer> answers;      // what each condition answers, where given

  void Run(const Statement& s) {
    if (stopped || trapped) return;
    switch (s.kind) {
      case Statement::Kind::Block:
        for (const Statement& c : s.children) Run(c);
        return;
      case Statement::Kind::Return:
        stopped = true;
        return;
      case Statement::Kind::Read:
        // Each read uses the variable's final declared type.
        for (std::uint8_t v : s.reads) input.Read(program.types[v], state.xy[v]);
        return;
      case Statement::Kind::Write:
        for (const WriteItem& item : s.items) {
          if (item.kind == WriteItem::Kind::Text) {
            out += item.text;
          } else {
            // cout: an int in full, a double as %g (six significant digits).
            char buf[64];
            if (program.types[item.var] == Type::Double)
              std::snprintf(buf, sizeof buf, "%g", state.xy[item.var]);
            else
              std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(state.xy[item.var]));
            out += buf;
          }
        }
        return;
      case Statement::Kind::If: {
        bool holds = false;
        // A supplied answer replaces evaluation entirely; a Runtime answer acts as a trap at this
        // condition.
        if (s.condition < answers.size()) {
          state.trapped = answers[s.condition].kind == Answer::Kind::Runtime;
          holds = answers[s.condition].kind == Answer::Kind::Yes;
        } else {
          const Tree& tree = *program.trees[s.condition];
          const Value v = EvaluateNode(tree, tree.root, state);
          // A trapped evaluation never counts as true.
          holds = !state.trapped && Truth(tree.nodes[static_cast<std::size_t>(tree.root)], v);
        }
        // Entries beyond the span's size are not written, so an empty span records nothing.
        if (s.condition < checked.size()) {
          checked[s.condition] = state.trapped ? Program::Checked::Stopped
                                 : holds       ? Program::Checked::True
                                               : Program::Checked::False;
        }
        // Neither branch runs, and the run ends with no output.
        if (state.trapped) {
          trapped = true;
          return;
        }
        if (holds)
          Run(s.children[0]);
        else if (s.children.size() > 1)
          Run(s.children[1]);
        return;
      }
    }
  }
};

// Whether a statement or any statement inside it reads the input.
bool Reads(const Statement& s) {
  return s.kind == Statement::Kind::Read || std::any_of(s.children.begin(), s.children.end(), Reads);
}

Outcome RunMachine(const Program::Impl& impl, double x, double y,
                   std::span<Program::Checked> checked, std::span<const Answer> answers) {
  // Every condition the run does not reach stays NotChecked.
  for (Program::Checked& c : checked) c = Program::Checked::NotChecked;
  Machine m{impl, {}, {Typed(x) + " " + Typed(y) + "\n"}, {}, false, false, checked, answers};
  m.Run(impl.body);
  Outcome o;
  // A trap discards everything written so far.
  if (m.trapped) {
    o.kind = Outcome::Kind::Runtime;
    return o;
  }
  o.text = std::move(m.out);
  return o;
}

}  // namespace

Outcome Program::Run(double x, double y, std::span<Checked> checked) const {
  return RunMachine(*impl_, x, y, checked, {});
}

Outcome Program::RunWithAnswers(double x, double y, std::span<const Answer> answers) const {
  return RunMachine(*impl_, x, y, {}, answers);
}

// Rejects int variables and any condition that assigns. It then collects the reads from the
// leading statements, skipping childless Blocks. `double x, y; cin >> x; cin >> y;` collects {0,
// 1} and passes, while `cin >> y >> x` collects {1, 0} and fails.
bool Program::DirectInput() const {
  if (impl_->types[0] != Type::Double || impl_->types[1] != Type::Double) return false;
  for (const std::shared_ptr<Tree>& tree : impl_->trees) {
    if (tree->assigns) return false;
  }
  // The first statements (declarations aside) read x then y, in one `cin >>` or two; nothing
  // after them reads.
  const std::vector<Statement>& body = impl_->body.children;
  std::vector<std::uint8_t> read;
  std::size_t k = 0;
  for (; k < body.size(); ++k) {
    const bool declaration = body[k].kind == Statement::Kind::Block && body[k].children.empty();
    if (!declaration && body[k].kind != Statement::Kind::Read) break;
    read.insert(read.end(), body[k].reads.begin(), body[k].reads.end());
  }
  if (read != std::vector<std::uint8_t>{0, 1}) return false;
  // Reads checks nested branches too, so an `if` whose branch reads also fails.
  return std::none_of(body.begin() + static_cast<std::ptrdiff_t>(k), body.end(), Reads);
}

ProgramResult CompileProgram(std::string_view source) {
  ProgramResult result;
  ProgramParser parser(source);
  auto impl = std::make_unique<Program::Impl>();
  // On failure the program stays null and the notes gathered so far are not returned.
  if (!parser.Parse(impl->body)) {
    result.error = parser.error;
    return result;
  }
  impl->conditions = std::move(parser.conditions);
  impl->trees = std::move(parser.trees);
  impl->types[0] = parser.types[0];
  impl->types[1] = parser.types[1];
  result.notes = std::move(parser.notes);
  result.program = std::make_shared<Program>(std::move(impl));
  return result;
}

}  // namespace oblast::cpp
