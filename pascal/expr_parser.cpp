// The grammar of a Pascal expression, one function a rule (the rule is written above it):
// precedence climbs from relations through adding and multiplying operators to factors. The
// types and the folding of each node are the TreeBuilder's (typing.cpp); the messages are the
// advice table's (advice.cpp).

#include "pascal/expr_parser.h"

#include <array>

#include "pascal/advice.h"
#include "pascal/typing.h"

namespace oblast::pascal {

// Single, Double and Extended count as real; Integer, Boolean and String do not.
bool IsReal(ValueType t) {
  return t == ValueType::Single || t == ValueType::Double || t == ValueType::Extended;
}

// The name used in messages. Double is shown as Real, the type the programs declare x and y with.
const char* TypeName(ValueType t) {
  switch (t) {
    case ValueType::Boolean:
      return "Boolean";
    case ValueType::Integer:
      return "Integer";
    case ValueType::Single:
      return "Single";
    case ValueType::Double:
      return "Real";
    case ValueType::Extended:
      return "Extended";
    case ValueType::String:
      return "String";
  }
  return "";
}

namespace {

std::string Quote(std::string_view s) {
  return "«" + std::string(s) + "»";
}

bool IsRelational(const Token& t) {
  return t.kind == TokenKind::Symbol && (t.text == "=" || t.text == "<>" || t.text == "<" ||
                                         t.text == ">" || t.text == "<=" || t.text == ">=");
}

// The functions of the System unit that the exam's programs use.
NodeOp FindFunction(std::string_view name) {
  // Searched in order by exact name. NodeOp::Const, which belongs to no function, means "no such
  // function", and Name tests for it before calling Call.
  static constexpr std::array<std::pair<std::string_view, NodeOp>, 14> kFunctions = {{
      {"abs", NodeOp::Abs},
      {"sqr", NodeOp::Sqr},
      {"sqrt", NodeOp::Sqrt},
      {"sin", NodeOp::Sin},
      {"cos", NodeOp::Cos},
      {"arctan", NodeOp::Arctan},
      {"exp", NodeOp::Exp},
      {"ln", NodeOp::Ln},
      {"int", NodeOp::Int},
      {"frac", NodeOp::Frac},
      {"trunc", NodeOp::Trunc},
      {"round", NodeOp::Round},
      {"odd", NodeOp::Odd},
      {"ord", NodeOp::Ord},
  }};
  for (auto [n, op] : kFunctions) {
    if (n == name) return op;
  }
  return NodeOp::Const;  // none
}

// `=>`, `=<`, `==`, ...: two comparison signs typed side by side; the fault and its words.
struct TwoSignsMistake {
  ErrorCode code;
  std::string shown;
  std::string fix;
};
// Only two relation tokens with nothing between them count, so "= >" with a blank is not caught
// here. both is the two texts joined; for example, = followed by >= gives =>=, which is advised as
// >=.
std::optional<TwoSignsMistake> TwoSigns(const Token& first, const Token& second) {
  if (!IsRelational(first) || !IsRelational(second) || first.end != second.begin) {
    return std::nullopt;
  }
  const std::string both = first.text + second.text;
  if (both == "=>" || both == "=>=")
    return TwoSignsMistake{ErrorCode::ReversedComparison, "=>", ">="};
  if (both == "=<") return TwoSignsMistake{ErrorCode::ReversedComparison, "=<", "<="};
  if (both == "==") return TwoSignsMistake{ErrorCode::DoubleEquals, both, ""};
  if (both == "<>=") return TwoSignsMistake{ErrorCode::NotEqualSign, both, ""};
  // Any other adjacent pair is reported as two signs in a row, shown with its joined text.
  return TwoSignsMistake{ErrorCode::TwoComparisons, both, ""};
}

// A recursive-descent parser over the lexer's tokens, starting at pos. Each rule returns the index
// of the node it built in the TreeBuilder, or a negative value once the builder has failed. After
// a failure every rule unwinds without reading further tokens.
class Parser {
 public:
  Parser(std::string_view text, const std::vector<Token>& tokens, std::size_t pos,
         const Symbols& symbols)
      : text_(text), tokens_(tokens), pos_(pos), symbols_(symbols), b_(text, tokens, pos) {}

  // On failure only error is set. Otherwise the tree is finished from the root node, and next is
  // the first token after the expression, for the caller to check.
  ParseResult Run() {
    ParseResult result;
    const int root = Expression();
    if (b_.Failed()) {
      result.error = b_.Error();
      return result;
    }
    result.tree = b_.Finish(root);
    result.next = pos_;
    return result;
  }

 private:
  // Reads past the end are clamped to the last token, so a look-ahead at the end keeps seeing that
  // token. tokens_ needs at least one token.
  const Token& Peek(std::size_t ahead = 0) const {
    return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
  }
  // At pos_ 0 this returns token 0 itself.
  const Token& Previous() const { return tokens_[pos_ > 0 ? pos_ - 1 : 0]; }
  // The end token has no text to quote, so it is named in words.
  std::string Shown(const Token& t) const {
    if (t.kind == TokenKind::End) return "конец условия";
    return Quote(text_.substr(t.begin, t.end - t.begin));
  }

  // `0,5` where a number was just read: the decimal comma, at the comma.
  int DecimalComma() {
    // Fires only for integer, comma, integer with nothing between them, for example 0,5, and then
    // gives both digit groups to the advice (0.5). Otherwise it returns 0, and the caller goes on
    // to its own fault.
    const Token& comma = Peek();
    if (Previous().kind == TokenKind::Integer && comma.IsSymbol(",") &&
        Previous().end == comma.begin && Peek(1).kind == TokenKind::Integer &&
        Peek(1).begin == comma.end) {
      return b_.Fail(comma, ErrorCode::DecimalComma, {Previous().text, Peek(1).text});
    }
    return 0;
  }

  // expression = simple { relation simple }
  int Expression() {
    int left = Simple();
    while (!b_.Failed() && IsRelational(Peek())) {
      // The sign is consumed before TwoSigns looks at it together with the next token, so x=>0 is
      // reported at the = with the advice >=. Relations chain left to right, so -1<=x<=2 becomes
      // (-1<=x)<=2, the shape ChainedComparisonMessage explains.
      const std::size_t op = pos_++;
      if (auto mistake = TwoSigns(tokens_[op], Peek())) {
        return b_.Fail(tokens_[op], mistake->code, {mistake->shown, mistake->fix});
      }
      const int right = Simple();
      if (b_.Failed()) return -1;
      const std::string& sign = tokens_[op].text;
      const NodeOp relation = sign == "="    ? NodeOp::Equal
                              : sign == "<>" ? NodeOp::NotEqual
                              : sign == "<"  ? NodeOp::Less
                              : sign == ">"  ? NodeOp::Greater
                              : sign == "<=" ? NodeOp::LessEqual
                                             : NodeOp::GreaterEqual;
      left = b_.Binary(relation, op, left, right);
    }
    return b_.Failed() ? -1 : left;
  }

  // simple = term { ("+" | "-" | "or" | "xor") term }
  int Simple() {
    int left = Term();
    while (!b_.Failed()) {
      const Token& t = Peek();
      // or and xor sit with + and -, below every comparison, so x>0 or y>0 parses as x>(0 or y)>0,
      // the shape UnbracketedLogicMessage explains.
      const NodeOp op = t.IsSymbol("+")      ? NodeOp::Add
                        : t.IsSymbol("-")    ? NodeOp::Subtract
                        : t.IsKeyword("or")  ? NodeOp::Or
                        : t.IsKeyword("xor") ? NodeOp::Xor
                                             : NodeOp::Const;
      if (op == NodeOp::Const) break;
      const std::size_t at = pos_++;
      const int right = Term();
      if (b_.Failed()) return -1;
      left = b_.Binary(op, at, left, right);
    }
    return b_.Failed() ? -1 : left;
  }

  // term = factor { ("*" | "/" | "div" | "mod" | "and") factor }
  int Term() {
    int left = Factor();
    while (!b_.Failed()) {
      const Token& t = Peek();
      // and binds like *, tighter than any comparison.
      const NodeOp op = t.IsSymbol("*")      ? NodeOp::Multiply
                        : t.IsSymbol("/")    ? NodeOp::Divide
                        : t.IsKeyword("div") ? NodeOp::IntDiv
                        : t.IsKeyword("mod") ? NodeOp::Mod
                        : t.IsKeyword("and") ? NodeOp::And
                                             : NodeOp::Const;
      if (op == NodeOp::Const) break;
      const std::size_t at = pos_++;
      const int right = Factor();
      if (b_.Failed()) return -1;
      left = b_.Binary(op, at, left, right);
    }
    return b_.Failed() ? -1 : left;
  }

  // factor = primary, never followed by "^" or "**" (Pascal has no power operator)
  int Factor() {
    // nesting_ counts the Factor calls still open, and every bracket, sign and call passes through
    // one. Deeply nested input therefore fails with a message before the recursion grows any
    // further.
    if (++nesting_ > kMaxNesting) return b_.Fail(Peek(), ErrorCode::NestingTooDeep);
    const int result = Primary();
    --nesting_;
    if (b_.Failed() || result < 0) return -1;
    // Checked after the operand, so 2^3 is reported at the ^ itself.
    if (Peek().IsSymbol("^")) return b_.Fail(Peek(), ErrorCode::Power);
    if (Peek().IsSymbol("**")) return b_.Fail(Peek(), ErrorCode::PowerStars);
    return result;
  }

  // primary = number | string | name | "not" factor | ("+" | "-") factor | "(" expression ")"
  int Primary() {
    const Token& t = Peek();
    switch (t.kind) {
      case TokenKind::Integer:
      case TokenKind::Real:
        return Number();
      case TokenKind::String:
        ++pos_;
        return b_.Constant(ValueType::String, Value{}, t);
      case TokenKind::Identifier:
        return Name();
      case TokenKind::Keyword:
        if (t.IsKeyword("not")) return Signed(NodeOp::Not);
        return MissingOperand(t);
      case TokenKind::Symbol:
        if (t.IsSymbol("(")) return Bracketed();
        if (t.IsSymbol("-")) return Signed(NodeOp::Negate);
        // Here Const means "no operation": Signed drops the + and keeps the operand.
        if (t.IsSymbol("+")) return Signed(NodeOp::Const);
        return MissingOperand(t);
      // Refused and end tokens fall through to MissingOperand, which reports them.
      case TokenKind::Illegal:
      case TokenKind::End:
        break;
    }
    return MissingOperand(t);
  }

  // number = integer | real, not glued to a name (`2x`) or to a comma (`0,5`)
  int Number() {
    // The checks run in this order: too big, a name glued to the number (2x, advised as 2*x),
    // real, decimal comma (integers only), and last integers above INT64_MAX, which become a
    // Double.
    const Token& t = Peek();
    ++pos_;
    if (t.tooBig) return b_.Fail(t, ErrorCode::IntegerTooBig);
    // Only a name that starts exactly where the number ends counts, so 2 x with a blank is not
    // caught here.
    if (Peek().kind == TokenKind::Identifier && Peek().begin == t.end) {
      return b_.Fail(Peek(), ErrorCode::MissingMultiply, {t.text, Peek().text});
    }
    if (t.kind == TokenKind::Real) {
      return b_.Constant(LiteralType(t.real), Value::Real(t.real), t);
    }
    if (DecimalComma() < 0) return -1;
    if (t.value > static_cast<std::uint64_t>(INT64_MAX)) {
      // A QWord constant; it only ever meets reals here, as the nearest Double.
      return b_.Constant(ValueType::Double, Value::Real(static_cast<double>(t.value)), t);
    }
    return b_.Constant(ValueType::Integer, Value::Int(static_cast<std::int64_t>(t.value)), t);
  }

  // signed = ("not" | "-" | "+") factor
  int Signed(NodeOp op) {
    // The sign takes a whole factor, so -x*y is (-x)*y and not x>0 applies not to x alone.
    const Token& sign = Peek();
    ++pos_;
    const int operand = Factor();
    if (b_.Failed()) return -1;
    if (op != NodeOp::Const) return b_.Unary(op, sign, operand);
    // A unary + leaves no node behind, so the only check is that its operand is not Boolean;
    // +(x>0) fails.
    if (b_.At(operand).type == ValueType::Boolean) {
      return b_.Fail(sign, ErrorCode::BooleanOperand, {"+"});
    }
    return operand;
  }

  // bracketed = "(" expression ")"
  int Bracketed() {
    const Token& open = Peek();
    ++pos_;
    const int inner = Expression();
    if (b_.Failed()) return -1;
    if (!Peek().IsSymbol(")")) return MissingClose(open, "скобка");
    // The builder gets the span from ( to ) for the inner node; no separate node is made for the
    // bracket.
    b_.Bracket(inner, open.begin, Peek().end);
    ++pos_;
    return inner;
  }

  // What stands where the `)` for the bracket `open` should: the fault and its fix.
  int MissingClose(const Token& open, const std::string& what) {
    // what names the bracket, for example скобка or скобка функции sqrt. where adds its column,
    // and also its line when that is past the first.
    const Token& close = Peek();
    if (close.kind == TokenKind::Illegal) return b_.Refuse(close);
    // A comma inside brackets, as in (0,5), is checked as a decimal comma before any bracket fault
    // is reported.
    if (DecimalComma() < 0) return -1;
    const std::string where = what + ", открытая в столбце " + std::to_string(open.column) +
                              (open.line > 1 ? " строки " + std::to_string(open.line) : "");
    // When the text ends or then follows, the bracket was never closed, and the fault is placed
    // there. Any other token is shown as what stands where the ) should be.
    if (close.kind == TokenKind::End || close.IsKeyword("then")) {
      return b_.FailAt(close.begin, ErrorCode::UnclosedBracket, {where});
    }
    return b_.Fail(close, ErrorCode::ExpectedCloseBracket,
                   {"(не закрыта " + where + ")", Shown(close)});
  }

  // name = variable | "true" | "false" | "maxint" | "maxlongint" | "pi" ["(" ")"] | call
  int Name() {
    const Token& t = Peek();
    ++pos_;
    // Variables are tried first, so a variable with the name of a constant or function is read as
    // the variable, and a ( after it is reported as calling a variable.
    for (std::size_t s = 0; s < symbols_.size(); ++s) {
      if (symbols_[s].name != t.text) continue;
      if (Peek().IsSymbol("(")) return b_.Fail(Peek(), ErrorCode::VariableCalled, {t.text});
      return b_.Variable(static_cast<int>(s), symbols_[s].type, t);
    }
    if (t.text == "true" || t.text == "false") {
      return b_.Constant(ValueType::Boolean, Value::Bool(t.text == "true"), t);
    }
    if (t.text == "maxint") return b_.Constant(ValueType::Integer, Value::Int(32767), t);
    if (t.text == "maxlongint") return b_.Constant(ValueType::Integer, Value::Int(2147483647), t);
    if (t.text == "pi") {
      // Both pi and pi() are accepted. A ( after pi that is not followed by ) is not consumed
      // here.
      if (Peek().IsSymbol("(") && Peek(1).IsSymbol(")")) pos_ += 2;
      return b_.Constant(ValueType::Extended, Value::Real(engine::ext::kPi), t);
    }
    // After the variables and constants come the System functions, then advice for functions that
    // need a unit, and last the unknown-name fault. That fault lists the program's variable names
    // when there are any, skipping empty names.
    const NodeOp function = FindFunction(t.text);
    if (function != NodeOp::Const) return Call(function, t);
    if (auto advice = FunctionAdvice(t.text)) {
      return b_.Fail(t, ErrorCode::FunctionNeedsUnit, {*advice});
    }
    std::string names;
    for (const Symbol& s : symbols_) {
      if (!s.name.empty()) names += (names.empty() ? "" : ", ") + s.name;
    }
    return b_.Fail(t, ErrorCode::UnknownName,
                   {text_.substr(t.begin, t.end - t.begin),
                    names.empty() ? "" : ": переменные программы — " + names});
  }

  // call = function "(" expression ")"
  int Call(NodeOp function, const Token& name) {
    // A function name must be followed directly by (, so sqrt x is reported as a missing argument
    // to sqrt.
    if (!Peek().IsSymbol("(")) return b_.Fail(Peek(), ErrorCode::MissingArgument, {name.text});
    const Token& open = Peek();
    ++pos_;
    const int arg = Expression();
    if (b_.Failed()) return -1;
    // These functions take one argument, so a comma after it is reported either as a decimal
    // comma, as in sqrt(0,5), or as an extra argument.
    if (Peek().IsSymbol(",")) {
      if (DecimalComma() < 0) return -1;
      return b_.Fail(Peek(), ErrorCode::OneArgument, {name.text});
    }
    if (!Peek().IsSymbol(")")) return MissingClose(open, "скобка функции " + name.text);
    const Token& close = Peek();
    ++pos_;
    return b_.Call(function, name, close, arg);
  }

  // Where an operand is missing: the fault for the token found instead.
  int MissingOperand(const Token& t) {
    if (t.kind == TokenKind::Illegal) return b_.Refuse(t);
    if (t.kind == TokenKind::End) {
      // The empty-condition fault is given only when the end stands at token 0. Anywhere else, the
      // end is reported after the token before it.
      if (pos_ == 0) return b_.FailAt(t.begin, ErrorCode::EmptyCondition);
      return b_.FailAt(t.begin, ErrorCode::UnexpectedEnd, {Shown(Previous())});
    }
    // =>, =< and == are reported at their first sign. Other sign pairs fall through to the general
    // faults below.
    if (pos_ > 0) {
      if (auto mistake = TwoSigns(Previous(), t)) {
        if (mistake->code == ErrorCode::ReversedComparison ||
            mistake->code == ErrorCode::DoubleEquals) {
          return b_.Fail(Previous(), mistake->code, {mistake->shown, mistake->fix});
        }
      }
    }
    if (t.IsSymbol("^")) return b_.Fail(t, ErrorCode::Power);
    if (t.IsSymbol("**")) return b_.Fail(t, ErrorCode::PowerStars);
    if (t.IsSymbol(")")) return b_.Fail(t, ErrorCode::OperandBeforeBracket);
    if (t.IsSymbol(",")) return b_.Fail(t, ErrorCode::StrayComma);
    if (t.kind == TokenKind::Keyword)
      return b_.Fail(t, ErrorCode::OperandBeforeKeyword, {Shown(t)});
    return b_.Fail(t, ErrorCode::MissingOperand, {Shown(t)});
  }

  // text_ and tokens_ are held by reference, so both must outlive the parser. pos_ is the index of
  // the next unread token.
  std::string_view text_;
  const std::vector<Token>& tokens_;
  std::size_t pos_;
  const Symbols& symbols_;
  TreeBuilder b_;
  int nesting_ = 0;
};

}  // namespace

// Parses one expression starting at tokens[pos] over the given variables. The caller then checks
// the token at result.next, for example with UnexpectedToken.
ParseResult ParseExpression(std::string_view text, const std::vector<Token>& tokens,
                            std::size_t pos, const Symbols& symbols) {
  Parser p(text, tokens, pos, symbols);
  return p.Run();
}

// Chooses the fault for a token that stands where the caller wanted expected. A refused token
// keeps the lexer's fault, a name, number or ( suggests a missing operator, and anything else gets
// the general "expected, but found" message with the token quoted.
CompileError UnexpectedToken(std::string_view text, const Token& t, std::string_view expected) {
  const std::string_view found = text.substr(t.begin, t.end - t.begin);
  if (t.kind == TokenKind::Illegal) return IllegalTokenError(t);
  if (t.IsSymbol(")")) return ErrorAt(t, ErrorCode::ExtraBracket);
  if (t.IsSymbol(",")) return ErrorAt(t, ErrorCode::StrayComma);
  if (t.IsSymbol("^")) return ErrorAt(t, ErrorCode::Power);
  if (t.IsSymbol(";")) return ErrorAt(t, ErrorCode::SemicolonInCondition, {expected});
  if (t.IsSymbol("=") || t.IsSymbol(":=")) return ErrorAt(t, ErrorCode::MisplacedSign, {found});
  if (t.kind == TokenKind::Identifier || t.kind == TokenKind::Integer ||
      t.kind == TokenKind::Real || t.IsSymbol("(")) {
    return ErrorAt(t, ErrorCode::MissingOperator, {found});
  }
  return ErrorAt(t, ErrorCode::Expected, {expected, Quote(found)});
}

}  // namespace oblast::pascal
