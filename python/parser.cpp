// The grammar of a Python expression, one function a rule (the rule is written above it), as
// CPython 3 reads the condition of an `if`. The messages are the advice table's (advice.cpp);
// the values and the exceptions are the evaluation's (evaluate.cpp).

#include <array>
#include <charconv>
#include <cmath>

#include "python/advice.h"
#include "python/syntax.h"

namespace oblast::python {

namespace {

// Reserved words of Python 3. A Name token whose text is one of these cannot be an identifier or
// an attribute name; Atom lets only True, False and None through as values.
constexpr std::array<std::string_view, 35> kKeywords = {
    "False", "None",   "True",    "and",      "as",     "assert", "async", "await", "break",
    "class", "continue", "def",   "del",      "elif",   "else",   "except", "finally", "for",
    "from",  "global", "if",      "import",   "in",     "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",    "while",  "with",   "yield"};

// A linear scan that compares exactly and is case-sensitive, so `true` or `NONE` is an ordinary
// name.
bool IsKeyword(std::string_view s) {
  for (std::string_view k : kKeywords) {
    if (k == s) return true;
  }
  return false;
}

// A recursive-descent reader over a token vector that appends nodes to a shared Tree and reports
// the first fault into an optional error owned by the caller. Each rule returns the index of the
// node it built in tree.nodes, or nullopt once reading has failed, and it leaves pos_ just past
// the last token it accepted.
class Parser {
 public:
  // The parser holds references only, so the tokens, the tree and the error slot must outlive it.
  // pos is the index of the first token to read.
  Parser(const std::vector<Token>& tokens, std::size_t pos, Tree& tree,
         std::optional<CompileError>& error)
      : t_(tokens), pos_(pos), tree_(tree), error_(error) {}

  std::size_t Pos() const { return pos_; }
  // The byte offset of the first token of the whole token list. Comparison uses it to tell whether
  // an `=` follows an operand that opens the text. It requires a non-empty token list.
  std::size_t FirstBegin() const { return t_.front().begin; }

  // expression: disjunction ['if' disjunction 'else' expression]
  std::optional<int> Expression() {
    // The body is read before it is known whether it is conditional, as in `a if c else b`. When
    // no `if` follows, the body is returned as it is.
    const auto body = Disjunction();
    if (!body) return std::nullopt;
    if (!IsWord("if")) return body;
    ++pos_;
    const auto test = Disjunction();
    if (!test) return std::nullopt;
    // An `if` with no `else` is reported at the token where the `else` was expected.
    if (!IsWord("else")) return Fail();
    ++pos_;
    // The else branch recurses into Expression, so `a if b else c if d else e` nests to the right.
    const auto orelse = Expression();
    if (!orelse) return std::nullopt;
    // Kids are stored as test, body, orelse, which is not source order. Add takes begin from the
    // first kid (the test), so begin is reset to the body's start to cover the whole text.
    const int n = Add(NodeOp::IfElse, {*test, *body, *orelse});
    tree_.nodes[static_cast<std::size_t>(n)].begin = tree_.nodes[static_cast<std::size_t>(*body)].begin;
    return n;
  }

 private:
  // Any lookahead past the end clamps to the last token, so reading never indexes past the vector.
  const Token& Peek(std::size_t ahead = 0) const {
    return t_[std::min(pos_ + ahead, t_.size() - 1)];
  }
  bool IsOp(std::string_view op, std::size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::Op && Peek(ahead).text == op;
  }
  bool IsWord(std::string_view word, std::size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::Name && Peek(ahead).text == word;
  }

  // Builds an inner node whose span runs from the first kid's begin to the last kid's end. The
  // kids must be non-empty and already in tree_.nodes. The returned index is that of the new last
  // element.
  int Add(NodeOp op, std::vector<int> kids) {
    Node n;
    n.op = op;
    n.kids = std::move(kids);
    n.begin = tree_.nodes[static_cast<std::size_t>(n.kids.front())].begin;
    n.end = tree_.nodes[static_cast<std::size_t>(n.kids.back())].end;
    tree_.nodes.push_back(std::move(n));
    return static_cast<int>(tree_.nodes.size() - 1);
  }
  // Appends a node whose span and fields the caller has already set.
  int Leaf(Node n) {
    tree_.nodes.push_back(std::move(n));
    return static_cast<int>(tree_.nodes.size() - 1);
  }
  // A prefix operator's span starts at its sign: in `-x`, begin is the offset of the `-` token,
  // not of x.
  int Unary(NodeOp op, const Token& sign, int operand) {
    const int n = Add(op, {operand});
    tree_.nodes[static_cast<std::size_t>(n)].begin = sign.begin;
    return n;
  }

  // The first fault wins: the token where the reading stopped, and what it most likely meant.
  std::nullopt_t Fail() {
    // Once an error is set, later Fail calls along the unwinding path leave it unchanged.
    if (error_) return std::nullopt;
    const Token& tok = Peek();
    CompileError e;
    e.line = tok.line;
    e.column = tok.column;
    // previous is the text of the token just before the stop, or empty at the start. It feeds the
    // advice message.
    const std::string previous = pos_ > 0 ? t_[pos_ - 1].text : std::string();
    if (tok.kind == TokenKind::Error) {
      e.message = tok.fault;
    } else if (tok.kind == TokenKind::End || tok.kind == TokenKind::Newline) {
      // Running out of line while inside brackets (judged by the current token's depth or the
      // previous token's) is reported as an unclosed bracket. Otherwise the expression ended too
      // early after `previous`, as in `x >`.
      e.message = tok.depth > 0 || OpenBracket() ? UnclosedBracketMessage(OpenBracketText())
                                                 : UnexpectedEndMessage(previous);
    } else {
      // One token of lookahead goes into the message, except End, which has no text to show.
      const std::string next = Peek(1).kind == TokenKind::End ? std::string() : Peek(1).text;
      e.message = UnexpectedTokenMessage(tok.text, previous, next);
    }
    error_ = std::move(e);
    return std::nullopt;
  }
  // True when the token just consumed lay inside brackets.
  bool OpenBracket() const { return !t_.empty() && pos_ > 0 && t_[pos_ - 1].depth > 0; }
  // Walks back from the current position, counting closers as pending, to find the innermost
  // unmatched opener. For `f((a)` at the end: the `)` sets depth to 1, the inner `(` brings it
  // back to 0, and the outer `(` is returned. If no opener is found, "(" is the fallback.
  std::string OpenBracketText() const {
    int depth = 0;
    for (std::size_t k = pos_; k-- > 0;) {
      const Token& tok = t_[k];
      if (tok.kind != TokenKind::Op) continue;
      if (tok.text == ")" || tok.text == "]" || tok.text == "}") ++depth;
      if (tok.text == "(" || tok.text == "[" || tok.text == "{") {
        if (depth == 0) return tok.text;
        --depth;
      }
    }
    return "(";
  }

  // disjunction: conjunction ('or' conjunction)*
  std::optional<int> Disjunction() {
    return Chain(&Parser::Conjunction, "or", NodeOp::Or);
  }

  // conjunction: inversion ('and' inversion)*
  std::optional<int> Conjunction() {
    return Chain(&Parser::Inversion, "and", NodeOp::And);
  }

  // Flattens a run of the same word into a single node, so `a or b or c` becomes one Or node with
  // three kids rather than nested pairs. A lone operand is returned without wrapping.
  std::optional<int> Chain(std::optional<int> (Parser::*operand)(), std::string_view word,
                           NodeOp op) {
    const auto first = (this->*operand)();
    if (!first || !IsWord(word)) return first;
    std::vector<int> kids{*first};
    while (IsWord(word)) {
      ++pos_;
      const auto next = (this->*operand)();
      // A failed operand aborts the whole chain; the operand has already set the error.
      if (!next) return std::nullopt;
      kids.push_back(*next);
    }
    return Add(op, std::move(kids));
  }

  // inversion: 'not' inversion | comparison
  std::optional<int> Inversion() {
    // `not` is right-recursive, so `not not x` yields two nested Not nodes, each beginning at its
    // own `not`.
    if (IsWord("not")) {
      const Token& sign = Peek();
      ++pos_;
      const auto operand = Inversion();
      if (!operand) return std::nullopt;
      return Unary(NodeOp::Not, sign, *operand);
    }
    return Comparison();
  }

  // comparison: bitwise_or (compare_op bitwise_or)*
  // compare_op: '==' | '!=' | '<=' | '<' | '>=' | '>' | 'not' 'in' | 'in' | 'is' 'not' | 'is'
  std::optional<int> Comparison() {
    // As with Python's chained comparisons, `a < b < c` becomes one Compare node with kids a, b, c
    // and cmps Less, Less. There is always one operator fewer than kids.
    const auto first = BitwiseOr();
    if (!first) return std::nullopt;
    std::vector<int> kids{*first};
    std::vector<CmpOp> ops;
    while (true) {
      std::optional<CmpOp> op;
      // width is the number of tokens consumed: 2 for `not in` and `is not`. `is not` is tried
      // before `is`, so `x is not y` is not read as `is` applied to `not y`. A `not` that is not
      // followed by `in` ends the comparison.
      std::size_t width = 1;
      if (IsOp("<")) op = CmpOp::Less;
      else if (IsOp(">")) op = CmpOp::Greater;
      else if (IsOp("==")) op = CmpOp::Equal;
      else if (IsOp(">=")) op = CmpOp::GreaterEqual;
      else if (IsOp("<=")) op = CmpOp::LessEqual;
      else if (IsOp("!=")) op = CmpOp::NotEqual;
      else if (IsWord("in")) op = CmpOp::In;
      else if (IsWord("not") && IsWord("in", 1)) op = CmpOp::NotIn, width = 2;
      else if (IsWord("is") && IsWord("not", 1)) op = CmpOp::IsNot, width = 2;
      else if (IsWord("is")) op = CmpOp::Is;
      if (!op) break;
      pos_ += width;
      const auto next = BitwiseOr();
      if (!next) return std::nullopt;
      kids.push_back(*next);
      ops.push_back(*op);
    }
    // A lone `=` after a first operand that opens the text, with no comparison before it and no
    // earlier error, is treated as the assignment mistake. In `x = 1`, x begins at FirstBegin; in
    // `a and x = 1` it does not, so the general fault applies. An `=` followed by `>` or `<` also
    // goes to the general report.
    if (IsOp("=") && ops.empty() && !error_ && !IsOp(">", 1) && !IsOp("<", 1) &&
        tree_.nodes[static_cast<std::size_t>(kids.back())].begin == FirstBegin()) {
      // `x = 1` as the whole condition: CPython points at the operand before the sign.
      const Node& left = tree_.nodes[static_cast<std::size_t>(kids.back())];
      CompileError e;
      e.line = LineOf(tree_.text, left.begin);
      e.column = ColumnOf(tree_.text, left.begin);
      e.message = AssignmentMessage(tree_.TextOf(kids.back()));
      error_ = std::move(e);
      return std::nullopt;
    }
    // Without any comparison operator, the operand passes through untouched, so plain expressions
    // get no Compare wrapper.
    if (ops.empty()) return first;
    const int n = Add(NodeOp::Compare, std::move(kids));
    tree_.nodes[static_cast<std::size_t>(n)].cmps = std::move(ops);
    return n;
  }

  // Left-associative binary levels: `a - b - c` builds Subtract(Subtract(a, b), c). Operator text
  // must match exactly, so a `//` token never matches "/".
  std::optional<int> Binary(std::optional<int> (Parser::*operand)(),
                            std::initializer_list<std::pair<std::string_view, NodeOp>> ops) {
    auto left = (this->*operand)();
    while (left) {
      std::optional<NodeOp> op;
      for (auto [text, o] : ops) {
        if (IsOp(text)) op = o;
      }
      if (!op) break;
      ++pos_;
      const auto right = (this->*operand)();
      // A missing right operand, as in `a +` at the end of the line, fails at that point.
      if (!right) return std::nullopt;
      left = Add(*op, {*left, *right});
    }
    return left;
  }

  // bitwise_or: bitwise_xor ('|' bitwise_xor)*
  std::optional<int> BitwiseOr() { return Binary(&Parser::BitwiseXor, {{"|", NodeOp::BitOr}}); }
  // bitwise_xor: bitwise_and ('^' bitwise_and)*
  std::optional<int> BitwiseXor() { return Binary(&Parser::BitwiseAnd, {{"^", NodeOp::BitXor}}); }
  // bitwise_and: shift_expr ('&' shift_expr)*
  std::optional<int> BitwiseAnd() { return Binary(&Parser::Shift, {{"&", NodeOp::BitAnd}}); }
  // shift_expr: sum (('<<' | '>>') sum)*
  std::optional<int> Shift() {
    return Binary(&Parser::Sum, {{"<<", NodeOp::ShiftLeft}, {">>", NodeOp::ShiftRight}});
  }
  // sum: term (('+' | '-') term)*
  std::optional<int> Sum() {
    return Binary(&Parser::Term, {{"+", NodeOp::Add}, {"-", NodeOp::Subtract}});
  }
  // term: factor (('*' | '/' | '//' | '%' | '@') factor)*
  std::optional<int> Term() {
    return Binary(&Parser::Factor, {{"*", NodeOp::Multiply},
                                    {"/", NodeOp::Divide},
                                    {"//", NodeOp::FloorDiv},
                                    {"%", NodeOp::Mod},
                                    {"@", NodeOp::MatMul}});
  }

  // factor: ('+' | '-' | '~') factor | power
  std::optional<int> Factor() {
    // Signs bind tighter than binary operators but looser than `**`, because Factor descends to
    // Power: `-2 ** 2` reads as Negate(Power(2, 2)).
    for (auto [text, op] : {std::pair{"+", NodeOp::Plus}, std::pair{"-", NodeOp::Negate},
                            std::pair{"~", NodeOp::Invert}}) {
      if (IsOp(text)) {
        const Token& sign = Peek();
        ++pos_;
        const auto operand = Factor();
        if (!operand) return std::nullopt;
        return Unary(op, sign, *operand);
      }
    }
    return Power();
  }

  // power: primary ['**' factor]
  std::optional<int> Power() {
    const auto base = Primary();
    if (!base || !IsOp("**")) return base;
    ++pos_;
    // The exponent is a Factor, so `2 ** -1` is accepted and `2 ** 3 ** 2` groups as 2 ** (3 **
    // 2).
    const auto exponent = Factor();
    if (!exponent) return std::nullopt;
    return Add(NodeOp::Power, {*base, *exponent});
  }

  // primary: atom ('.' NAME | '(' [arguments] ')')*
  // arguments: expression (',' expression)* [',']
  std::optional<int> Primary() {
    // Trailers apply in turn: `a.b(c).d` wraps the value in attribute, then call, then attribute.
    auto value = Atom();
    while (value) {
      if (IsOp(".")) {
        ++pos_;
        // An attribute name must be a non-keyword Name, so `x.if` fails at the word after the dot.
        if (Peek().kind != TokenKind::Name || IsKeyword(Peek().text)) return Fail();
        Node n;
        n.op = NodeOp::Attribute;
        n.kids = {*value};
        n.name = Peek().text;
        n.begin = tree_.nodes[static_cast<std::size_t>(*value)].begin;
        n.end = Peek().end;
        ++pos_;
        // The attribute node is added through Leaf because its span ends at the name token, which
        // has no node of its own.
        value = Leaf(std::move(n));
      } else if (IsOp("(")) {
        ++pos_;
        std::vector<int> kids{*value};
        // Empty argument lists and a trailing comma are accepted: `f()` and `f(a,)` both close on
        // `)`. `f(a=1)` fails at the `=`.
        while (!IsOp(")")) {
          const auto argument = Expression();
          if (!argument) return std::nullopt;
          kids.push_back(*argument);
          if (IsOp(",")) {
            ++pos_;
          } else if (!IsOp(")")) {
            return Fail();
          }
        }
        const std::size_t end = Peek().end;
        ++pos_;
        // Kids are the callee followed by the arguments. end is reset to the closing parenthesis,
        // because Add stops at the last kid.
        const int n = Add(NodeOp::Call, std::move(kids));
        tree_.nodes[static_cast<std::size_t>(n)].end = end;
        value = n;
      } else {
        break;
      }
    }
    return value;
  }

  // atom: NAME | 'True' | 'False' | 'None' | NUMBER | STRING+
  //     | '(' [expression (',' expression)* [',']] ')' | '[' [expression (',' expression)* [',']] ']'
  std::optional<int> Atom() {
    const Token& tok = Peek();
    Node n;
    n.begin = tok.begin;
    n.end = tok.end;
    // name keeps the token text for every kind; for numbers it is the literal as written.
    n.name = tok.text;
    switch (tok.kind) {
      case TokenKind::Name:
        // True, False and None are read as names here; every other keyword fails as an atom.
        if (IsKeyword(tok.text) && tok.text != "True" && tok.text != "False" && tok.text != "None") {
          return Fail();
        }
        n.op = NodeOp::Name;
        ++pos_;
        return Leaf(std::move(n));
      case TokenKind::Int:
        n.op = NodeOp::Int;
        ReadInteger(tok.text, n);
        ++pos_;
        return Leaf(std::move(n));
      case TokenKind::Float:
      case TokenKind::Imaginary: {
        n.op = tok.kind == TokenKind::Float ? NodeOp::Float : NodeOp::Imaginary;
        std::string digits;
        for (char c : tok.text) {
          // Underscores and the imaginary suffix are dropped before parsing, so `1_000.5j` becomes
          // "1000.5". An imaginary literal keeps only its coefficient in number.
          if (c != '_' && c != 'j' && c != 'J') digits += c;
        }
        std::from_chars(digits.data(), digits.data() + digits.size(), n.number);
        ++pos_;
        return Leaf(std::move(n));
      }
      case TokenKind::String: {
        n.op = NodeOp::String;
        ++pos_;
        // Adjacent string tokens join into one String node that spans all of them; its name is
        // their texts appended in order.
        while (Peek().kind == TokenKind::String) {
          n.name += Peek().text;
          n.end = Peek().end;
          ++pos_;
        }
        return Leaf(std::move(n));
      }
      case TokenKind::Op:
        // Only `(` and `[` open an atom; `{` and every other operator fail here.
        if (tok.text == "(") return Bracketed(")");
        if (tok.text == "[") return Bracketed("]");
        return Fail();
      default:
        return Fail();
    }
  }

  // A bracketed expression, a tuple, or a list (held as a tuple: a condition only tests it).
  std::optional<int> Bracketed(std::string_view close) {
    const Token& open = Peek();
    ++pos_;
    std::vector<int> items;
    // comma records whether any comma was seen. That is what tells the one-item tuple `(a,)` apart
    // from the grouped `(a)`. A trailing comma is allowed.
    bool comma = false;
    while (!IsOp(close)) {
      const auto item = Expression();
      if (!item) return std::nullopt;
      items.push_back(*item);
      if (IsOp(",")) {
        comma = true;
        ++pos_;
      } else if (!IsOp(close)) {
        return Fail();
      }
    }
    const std::size_t end = Peek().end;
    ++pos_;
    // Only parentheses holding one item and no comma group an expression. `[a]`, `()`, `(a,)` and
    // `(a, b)` all become Tuple nodes.
    if (close == ")" && items.size() == 1 && !comma) {
      // A bracketed expression keeps its brackets in its text.
      Node& inner = tree_.nodes[static_cast<std::size_t>(items[0])];
      inner.begin = open.begin;
      inner.end = end;
      return items[0];
    }
    Node n;
    n.op = NodeOp::Tuple;
    n.kids = std::move(items);
    n.begin = open.begin;
    n.end = end;
    return Leaf(std::move(n));
  }

  // Underscores are removed, then a 0x, 0o or 0b prefix selects base 16, 8 or 2. For example,
  // `0b1_01` becomes "0b101", which is 5.
  static void ReadInteger(const std::string& text, Node& n) {
    std::string digits;
    for (char c : text) {
      if (c != '_') digits += c;
    }
    int base = 10;
    std::size_t from = 0;
    if (digits.size() > 1 && digits[0] == '0' && std::string_view("xXoObB").find(digits[1]) != std::string_view::npos) {
      // OR-ing with 0x20 lowercases an ASCII letter, so `0X` and `0x` are treated alike.
      const char b = static_cast<char>(digits[1] | 0x20);
      base = b == 'x' ? 16 : b == 'o' ? 8 : 2;
      from = 2;
    }
    const auto r = std::from_chars(digits.data() + from, digits.data() + digits.size(), n.integer, base);
    // A literal too large for the integer field is flagged bigInt and approximated as a double,
    // one digit at a time in its base. A hex 'F' lowers to 'f' and counts as 15.
    if (r.ec == std::errc::result_out_of_range) {
      n.bigInt = true;
      n.number = 0;
      for (std::size_t k = from; k < digits.size(); ++k) {
        const char c = static_cast<char>(digits[k] | 0x20);
        n.number = n.number * base + (c >= 'a' ? c - 'a' + 10 : c - '0');
      }
    }
  }

  const std::vector<Token>& t_;
  // pos_ is the current token index; a rule advances it only past tokens it accepts.
  std::size_t pos_;
  Tree& tree_;
  std::optional<CompileError>& error_;
};

}  // namespace

// Reads one expression starting at pos and writes back where reading stopped, whether or not it
// succeeded. On failure an error is always present: if no rule set one, an empty CompileError is
// stored, and callers may fill in its message.
std::optional<int> ParseExpression(const std::vector<Token>& tokens, std::size_t& pos, Tree& tree,
                                   std::optional<CompileError>& error) {
  Parser p(tokens, pos, tree, error);
  const auto root = p.Expression();
  pos = p.Pos();
  if (!root && !error) error = CompileError{};
  return root;
}

// Reads an `if` condition on its own. The expression must use up the text, and the mistakes
// typical of a typed condition get their own messages.
Parsed ParseCondition(std::string_view text) {
  Parsed out;
  out.tree.text = std::string(text);
  const std::vector<Token> tokens = Tokenize(text);
  std::size_t pos = 0;
  // A condition that is blank, or only a comment.
  if (tokens.front().kind == TokenKind::End) {
    out.error = CompileError{1, ColumnOf(text, text.size()), EmptyConditionMessage()};
    return out;
  }
  const auto root = ParseExpression(tokens, pos, out.tree, out.error);
  // When there is no root, the error has already been set.
  if (!root) return out;
  while (tokens[pos].kind == TokenKind::Newline && tokens[pos + 1].kind == TokenKind::End) ++pos;
  const Token& after = tokens[pos];
  // comment is an offset into the text, or npos when there was none. The error is placed at that
  // offset.
  if (after.kind == TokenKind::End && after.comment != std::string::npos) {
    // `x>0 # ...`: the comment hides the `:` of the `if`.
    out.error = CompileError{LineOf(text, after.comment), ColumnOf(text, after.comment),
                             "после # до конца строки идёт комментарий, и двоеточие if тоже "
                             "оказывается в нём: уберите комментарий"};
    return out;
  }
  // Requiring depth 0 means that only a colon outside brackets is taken as the end of the `if`.
  if (after.kind == TokenKind::Op && after.text == ":" && after.depth == 0) {
    // `x>0:`: the `if` ends at this colon, and the one after it is the fault.
    const Token& next = tokens[pos + 1];
    out.error = CompileError{next.line, next.column,
                             "двоеточие ставят после всего условия, в само условие его писать не нужно"};
    return out;
  }
  // Any other leftover is reported here. A tokenizer fault keeps its own message, a Newline means
  // the condition spilled onto another line outside brackets, and any other token gets the
  // unexpected-token advice with its neighbours.
  if (after.kind != TokenKind::End) {
    CompileError e;
    e.line = after.line;
    e.column = after.column;
    if (after.kind == TokenKind::Error) {
      e.message = after.fault;
    } else if (after.kind == TokenKind::Newline) {
      e.message = "условие должно уместиться в одну строку (или стоять в скобках)";
    } else {
      const std::string previous = pos > 0 ? tokens[pos - 1].text : std::string();
      e.message = UnexpectedTokenMessage(after.text, previous,
                                         tokens[pos + 1].kind == TokenKind::End ? "" : tokens[pos + 1].text);
    }
    out.error = std::move(e);
    return out;
  }
  // The root is set only for a fully consumed, error-free condition.
  out.tree.root = *root;
  return out;
}

}  // namespace oblast::python
