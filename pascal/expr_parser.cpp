#include "pascal/expr_parser.h"

#include <array>
#include <cmath>
#include <limits>

#include "pascal/real_ops.h"

namespace oblast::pascal {

bool IsReal(ValueType t) {
  return t == ValueType::Single || t == ValueType::Double || t == ValueType::Extended;
}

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

// What to write instead of a function that the exam's programs do not have.
std::optional<std::string> UnknownFunctionAdvice(std::string_view name) {
  if (name == "tg" || name == "tan" || name == "ctg" || name == "cot" || name == "cotan") {
    return "функции " + std::string(name) +
           " в программе без модулей нет (tan есть только в модуле math): пишите " +
           (name == "tg" || name == "tan" ? "sin(x)/cos(x)" : "cos(x)/sin(x)");
  }
  if (name == "power" || name == "pow") {
    return "функция " + std::string(name) +
           " есть только в модуле math, а в программах экзамена его нет: x в квадрате — x*x или "
           "sqr(x)";
  }
  if (name == "max" || name == "min") {
    return "функция " + std::string(name) +
           " есть только в модуле math: сравните числа сами, например (y<=x) and (y<=2)";
  }
  if (name == "lg" || name == "log" || name == "log10" || name == "log2" || name == "logn") {
    return "функции " + std::string(name) +
           " без модуля math нет: логарифм — ln(x), а lg(x) = ln(x)/ln(10)";
  }
  if (name == "floor" || name == "ceil") {
    return "функция " + std::string(name) +
           " есть только в модуле math: целая часть — int(x) или trunc(x)";
  }
  if (name == "arcsin" || name == "arccos" || name == "arctg" || name == "atan" || name == "asin" ||
      name == "acos") {
    return "функции " + std::string(name) + " без модуля math нет: арктангенс — arctan(x)";
  }
  if (name == "sign" || name == "sgn") {
    return "функция " + std::string(name) +
           " есть только в модуле math: сравните с нулём, например x>0";
  }
  if (name == "mod" || name == "fabs" || name == "modul") return "модуль числа — abs(x)";
  if (name == "root" || name == "sqroot" || name == "koren") return "корень — sqrt(x)";
  if (name == "ctan") return "пишите cos(x)/sin(x)";
  return std::nullopt;
}

enum class Func : std::uint8_t {
  None,
  Abs,
  Sqr,
  Sqrt,
  Sin,
  Cos,
  Arctan,
  Exp,
  Ln,
  Int,
  Frac,
  Trunc,
  Round,
  Odd,
  Ord,
  Pi
};

Func FindFunction(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Func>, 15> kFunctions = {{
      {"abs", Func::Abs},
      {"sqr", Func::Sqr},
      {"sqrt", Func::Sqrt},
      {"sin", Func::Sin},
      {"cos", Func::Cos},
      {"arctan", Func::Arctan},
      {"exp", Func::Exp},
      {"ln", Func::Ln},
      {"int", Func::Int},
      {"frac", Func::Frac},
      {"trunc", Func::Trunc},
      {"round", Func::Round},
      {"odd", Func::Odd},
      {"ord", Func::Ord},
      {"pi", Func::Pi},
  }};
  for (auto [n, f] : kFunctions) {
    if (n == name) return f;
  }
  return Func::None;
}

ValueType WiderReal(ValueType a, ValueType b) {
  if (!IsReal(a)) return b;
  if (!IsReal(b)) return a;
  return static_cast<std::uint8_t>(a) > static_cast<std::uint8_t>(b) ? a : b;
}

// The type of a real literal: the narrowest that holds it exactly.
ValueType LiteralType(long double v) {
  if (static_cast<long double>(Narrow<float>(v)) == v) return ValueType::Single;
  if (static_cast<long double>(Narrow<double>(v)) == v) return ValueType::Double;
  return ValueType::Extended;
}

class Parser {
 public:
  Parser(std::string_view text, const std::vector<Token>& tokens, std::size_t pos,
         const Symbols& symbols)
      : text_(text), tokens_(tokens), pos_(pos), symbols_(symbols) {
    tree_ = std::make_shared<Tree>();
  }

  ParseResult Run() {
    ParseResult result;
    const int root = Expression();
    if (error_) {
      result.error = error_;
      return result;
    }
    tree_->root = root;
    tree_->text = std::string(text_);
    result.tree = tree_;
    result.next = pos_;
    return result;
  }

 private:
  const Token& Peek(std::size_t ahead = 0) const {
    const std::size_t i = std::min(pos_ + ahead, tokens_.size() - 1);
    return tokens_[i];
  }
  const Token& Previous() const { return tokens_[pos_ > 0 ? pos_ - 1 : 0]; }

  int Fail(const Token& at, std::string message) {
    if (!error_) error_ = CompileError{at.line, at.column, std::move(message)};
    return -1;
  }
  int FailAt(std::size_t offset, std::string message) {
    if (!error_) {
      CompileError e;
      LineColumnAt(text_, offset, e.line, e.column);
      e.message = std::move(message);
      error_ = e;
    }
    return -1;
  }

  Node& At(int i) { return tree_->nodes[static_cast<std::size_t>(i)]; }

  int Add(Node n) {
    tree_->nodes.push_back(n);
    return static_cast<int>(tree_->nodes.size() - 1);
  }

  // Folds a node whose operands are all constants, in its own type, as the compiler does.
  int Fold(int i) {
    Node& n = At(i);
    const bool leftConst = n.left < 0 || At(n.left).op == NodeOp::Const;
    const bool rightConst = n.right < 0 || At(n.right).op == NodeOp::Const;
    if (n.op == NodeOp::Const || n.op == NodeOp::Variable || !leftConst || !rightConst) return i;
    if (n.type == ValueType::Integer &&
        (n.op == NodeOp::Add || n.op == NodeOp::Subtract || n.op == NodeOp::Multiply ||
         n.op == NodeOp::Negate || n.op == NodeOp::Sqr || n.op == NodeOp::Abs)) {
      // Integer constants are folded without wrapping: beyond Int64 the value is a QWord (met
      // here only by reals, as the nearest Double), beyond that the compiler refuses it.
      const long double a = static_cast<long double>(At(n.left).constant.integer);
      const long double b =
          n.right >= 0 ? static_cast<long double>(At(n.right).constant.integer) : 0;
      const long double exact = n.op == NodeOp::Add        ? a + b
                                : n.op == NodeOp::Subtract ? a - b
                                : n.op == NodeOp::Multiply ? a * b
                                : n.op == NodeOp::Sqr      ? a * a
                                : n.op == NodeOp::Abs      ? (a < 0 ? -a : a)
                                                           : -a;
      if (exact < -0x1p63L || exact >= 0x1p64L) {
        return Fail(TokenAtOffset(n.opBegin), "переполнение при вычислении постоянного выражения");
      }
      if (exact >= 0x1p63L) {
        Node folded;
        folded.op = NodeOp::Const;
        folded.type = folded.operandType = ValueType::Double;
        folded.constant = Value::Real(static_cast<double>(exact));
        folded.begin = n.begin;
        folded.end = n.end;
        folded.opBegin = n.opBegin;
        folded.opEnd = n.opEnd;
        folded.foldedOp = n.op;
        folded.foldedLeft = n.left;
        folded.foldedRight = n.right;
        n = folded;
        return i;
      }
    }
    const EvalOutcome v = EvaluateNode(*tree_, i, {});
    if (v.error == RuntimeError::IntDivByZero) {
      return Fail(TokenAtOffset(n.opBegin), "деление на ноль в постоянном выражении");
    }
    if (v.error != RuntimeError::None && (n.op == NodeOp::Trunc || n.op == NodeOp::Round)) {
      return Fail(
          TokenAtOffset(n.opBegin),
          "число слишком велико для " + std::string(n.op == NodeOp::Trunc ? "trunc" : "round"));
    }
    // A real fault while folding gives the IEEE value silently, as the compiler's folding does.
    Node folded;
    folded.op = NodeOp::Const;
    folded.type = n.type;
    folded.operandType = n.type;
    folded.constant = v.error == RuntimeError::None ? v.value : FoldedIeee(i);
    folded.begin = n.begin;
    folded.end = n.end;
    folded.opBegin = n.opBegin;
    folded.opEnd = n.opEnd;
    folded.foldedOp = n.op;
    folded.foldedLeft = n.left;
    folded.foldedRight = n.right;
    n = folded;
    return i;
  }

  Value FoldedIeee(int i) {
    const Node& n = At(i);
    const long double a = n.left >= 0 ? At(n.left).constant.real : 0;
    const long double b = n.right >= 0 ? At(n.right).constant.real : 0;
    long double out = 0;
    RealOp(n.op, n.operandType, a, b, out);
    if (!IsReal(n.type)) {
      // A comparison with a NaN folds to false (<> to true).
      return Value::Bool(n.op == NodeOp::NotEqual);
    }
    return Value::Real(out);
  }

  const Token& TokenAtOffset(std::size_t offset) const {
    for (const Token& t : tokens_) {
      if (t.begin == offset) return t;
    }
    return tokens_.back();
  }

  int Convert(int i, ValueType to) {
    if (i < 0 || At(i).type == to) return i;
    Node n;
    n.op = NodeOp::Convert;
    n.type = to;
    n.operandType = At(i).type;
    n.left = i;
    n.begin = At(i).begin;
    n.end = At(i).end;
    n.opBegin = At(i).opBegin;
    n.opEnd = At(i).opEnd;
    const int c = Add(n);
    SetDepth(c, Depth(i) + 1);
    return Fold(c);
  }

  bool Deeper(const Token& at) {
    if (++nesting_ > kMaxNesting) {
      Fail(at, "слишком глубокая вложенность скобок и знаков: упростите выражение");
      return false;
    }
    return true;
  }

  int Depth(int i) const {
    return i < 0 || static_cast<std::size_t>(i) >= depth_.size()
               ? 0
               : depth_[static_cast<std::size_t>(i)];
  }

  int MakeBinary(NodeOp op, const Token& opToken, int l, int r) {
    Node n;
    n.op = op;
    n.left = l;
    n.right = r;
    n.begin = At(l).begin;
    n.end = At(r).end;
    n.opBegin = opToken.begin;
    n.opEnd = opToken.end;
    const ValueType lt = At(l).type;
    const ValueType rt = At(r).type;
    const std::string opName = opToken.text;
    if (lt == ValueType::String || rt == ValueType::String) {
      return Fail(opToken, "строку в кавычках нельзя сравнивать с числом или считать с ней");
    }
    switch (op) {
      case NodeOp::And:
      case NodeOp::Or:
      case NodeOp::Xor:
        if (lt == ValueType::Boolean && rt == ValueType::Boolean) {
          n.type = n.operandType = ValueType::Boolean;
        } else if (lt == ValueType::Integer && rt == ValueType::Integer) {
          n.type = n.operandType = ValueType::Integer;
        } else if (op == NodeOp::Xor) {
          return Fail(opToken,
                      "xor связывает сильнее сравнения: возьмите каждое сравнение в скобки, "
                      "например (x>0) xor (y>0)");
        } else {
          return Fail(opToken, opName + " связывает сильнее сравнения, поэтому «x>0 " + opName +
                                   " y>0» читается как x>(0 " + opName +
                                   " y)>0: возьмите каждое сравнение в скобки, например (x>0) " +
                                   opName + " (y>0)");
        }
        break;
      case NodeOp::Add:
      case NodeOp::Subtract:
      case NodeOp::Multiply:
      case NodeOp::Divide:
        if (lt == ValueType::Boolean || rt == ValueType::Boolean) {
          return Fail(opToken, "знак " + Quote(opName) +
                                   " нельзя применить к логическому значению (сравнению): "
                                   "проверьте скобки");
        }
        if (op == NodeOp::Divide && !IsReal(lt) && !IsReal(rt)) {
          n.operandType = ValueType::Double;
        } else {
          n.operandType = (IsReal(lt) || IsReal(rt)) ? WiderReal(lt, rt) : ValueType::Integer;
        }
        n.type = n.operandType;
        break;
      case NodeOp::IntDiv:
      case NodeOp::Mod:
        if (lt != ValueType::Integer || rt != ValueType::Integer) {
          if (lt == ValueType::Boolean || rt == ValueType::Boolean) {
            return Fail(opToken, opName + " нельзя применить к логическому значению (сравнению)");
          }
          return Fail(opToken, opName +
                                   " — только для целых чисел, а x и y вещественные: для деления "
                                   "пишите /, целую часть — trunc(...), например trunc(x) " +
                                   opName + " 2");
        }
        if (At(r).op == NodeOp::Const && At(r).constant.integer == 0) {
          return Fail(opToken, "деление на ноль: " + opName + " 0");
        }
        n.type = n.operandType = ValueType::Integer;
        break;
      default: {  // comparisons
        if (lt == ValueType::Boolean && rt == ValueType::Boolean) {
          n.operandType = ValueType::Boolean;
        } else if (lt == ValueType::Boolean || rt == ValueType::Boolean) {
          return Fail(opToken,
                      "двойного сравнения в Паскале нет: «-1<=x<=2» пишется (-1<=x) and (x<=2); "
                      "здесь логическое значение сравнивается с числом");
        } else if (IsReal(lt) || IsReal(rt)) {
          n.operandType = WiderReal(lt, rt);
        } else {
          n.operandType = ValueType::Integer;
        }
        n.type = ValueType::Boolean;
      }
    }
    if (n.operandType != ValueType::Boolean && op != NodeOp::And && op != NodeOp::Or &&
        op != NodeOp::Xor) {
      n.left = Convert(l, n.operandType);
      n.right = Convert(r, n.operandType);
    }
    // The compiler drops an operand that cannot change the result, unevaluated: a*0, 0*a,
    // a and 0, a mod 1 on integers, A and false, A or true on booleans.
    auto isConst = [&](int k, std::int64_t v) {
      return At(k).op == NodeOp::Const && At(k).type == ValueType::Integer &&
             At(k).constant.integer == v;
    };
    auto isBool = [&](int k, bool v) {
      return At(k).op == NodeOp::Const && At(k).type == ValueType::Boolean &&
             At(k).constant.boolean == v;
    };
    if (n.type == ValueType::Integer &&
        (((op == NodeOp::Multiply || op == NodeOp::And) && (isConst(l, 0) || isConst(r, 0))) ||
         (op == NodeOp::Mod && isConst(r, 1)))) {
      n.op = NodeOp::Const;
      n.left = n.right = -1;
      n.constant = Value::Int(0);
    } else if (n.type == ValueType::Boolean &&
               ((op == NodeOp::And && isBool(r, false)) || (op == NodeOp::Or && isBool(r, true)))) {
      n.op = NodeOp::Const;
      n.left = n.right = -1;
      n.constant = Value::Bool(op == NodeOp::Or);
    }
    const int depth = std::max(Depth(n.left), Depth(n.right)) + 1;
    if (depth > kMaxDepth) return Fail(opToken, "выражение слишком длинное: упростите его");
    const int i = Add(n);
    SetDepth(i, depth);
    return Fold(i);
  }

  void SetDepth(int i, int d) {
    if (depth_.size() < tree_->nodes.size()) depth_.resize(tree_->nodes.size(), 0);
    depth_[static_cast<std::size_t>(i)] = d;
  }

  // expression: simple { relop simple }
  int Expression() {
    int left = Simple();
    while (!error_ && IsRelational(Peek())) {
      const Token& op = Peek();
      ++pos_;
      // `=>`, `=<`, `==`, `<<`, `>>` and the like: a second comparison sign right after one.
      const Token& next = Peek();
      if (IsRelational(next) && next.begin == op.end) {
        const std::string both = op.text + next.text;
        if (both == "=>") return Fail(op, "знак «=>» пишется наоборот: >=");
        if (both == "=<") return Fail(op, "знак «=<» пишется наоборот: <=");
        if (both == "==") return Fail(op, "сравнение в Паскале — один знак =");
        if (both == "<>=" || both == "><") return Fail(op, "«не равно» в Паскале — знак <>");
        return Fail(op, "два знака сравнения подряд: " + Quote(both));
      }
      if (op.text == "=" && next.IsSymbol("<") == false && next.kind == TokenKind::Symbol &&
          next.text == ">=" && next.begin == op.end) {
        return Fail(op, "знак «=>» пишется наоборот: >=");
      }
      const int right = Simple();
      if (error_) return -1;
      NodeOp nop = op.text == "="    ? NodeOp::Equal
                   : op.text == "<>" ? NodeOp::NotEqual
                   : op.text == "<"  ? NodeOp::Less
                   : op.text == ">"  ? NodeOp::Greater
                   : op.text == "<=" ? NodeOp::LessEqual
                                     : NodeOp::GreaterEqual;
      left = MakeBinary(nop, op, left, right);
    }
    return error_ ? -1 : left;
  }

  // simple: term { (+ - or xor) term }
  int Simple() {
    int left = Term();
    while (!error_) {
      const Token& op = Peek();
      NodeOp nop;
      if (op.IsSymbol("+")) {
        nop = NodeOp::Add;
      } else if (op.IsSymbol("-")) {
        nop = NodeOp::Subtract;
      } else if (op.IsKeyword("or")) {
        nop = NodeOp::Or;
      } else if (op.IsKeyword("xor")) {
        nop = NodeOp::Xor;
      } else {
        break;
      }
      ++pos_;
      const int right = Term();
      if (error_) return -1;
      left = MakeBinary(nop, op, left, right);
    }
    return error_ ? -1 : left;
  }

  // term: factor { (* / div mod and) factor }
  int Term() {
    int left = Factor();
    while (!error_) {
      const Token& op = Peek();
      NodeOp nop;
      if (op.IsSymbol("*")) {
        nop = NodeOp::Multiply;
      } else if (op.IsSymbol("/")) {
        nop = NodeOp::Divide;
      } else if (op.IsKeyword("div")) {
        nop = NodeOp::IntDiv;
      } else if (op.IsKeyword("mod")) {
        nop = NodeOp::Mod;
      } else if (op.IsKeyword("and")) {
        nop = NodeOp::And;
      } else {
        break;
      }
      ++pos_;
      const int right = Factor();
      if (error_) return -1;
      left = MakeBinary(nop, op, left, right);
    }
    return error_ ? -1 : left;
  }

  int Unary(NodeOp op, const Token& opToken, int operand) {
    Node n;
    n.op = op;
    n.left = operand;
    n.begin = opToken.begin;
    n.end = At(operand).end;
    n.opBegin = opToken.begin;
    n.opEnd = opToken.end;
    const ValueType t = At(operand).type;
    if (op == NodeOp::Not) {
      if (t == ValueType::Boolean || t == ValueType::Integer) {
        n.type = n.operandType = t;
      } else {
        return Fail(opToken,
                    "not относится только к ближайшему операнду: «not x>0» читается как (not "
                    "x)>0; пишите not (x>0) или x<=0");
      }
    } else {
      if (t == ValueType::Boolean || t == ValueType::String) {
        return Fail(opToken, "знак " + Quote(opToken.text) +
                                 " нельзя применить к логическому значению: проверьте скобки");
      }
      n.type = n.operandType = t;
    }
    const int i = Add(n);
    SetDepth(i, Depth(operand) + 1);
    if (Depth(operand) + 1 > kMaxDepth)
      return Fail(opToken, "выражение слишком длинное: упростите его");
    return Fold(i);
  }

  std::string Describe(const Token& t) const {
    switch (t.kind) {
      case TokenKind::End:
        return "конец условия";
      case TokenKind::Illegal:
      case TokenKind::Identifier:
      case TokenKind::Keyword:
      case TokenKind::Integer:
      case TokenKind::Real:
      case TokenKind::String:
      case TokenKind::Symbol:
        break;
    }
    return Quote(std::string(text_.substr(t.begin, t.end - t.begin)));
  }

  // Where an operand is missing: the message for the token found instead.
  int MissingOperand(const Token& t) {
    if (t.kind == TokenKind::Illegal) return Fail(t, t.message);
    if (t.kind == TokenKind::End) {
      return FailAt(t.begin, pos_ > 0 ? "условие обрывается: после " + Describe(Previous()) +
                                            " не хватает числа или переменной"
                                      : "условие пустое: напишите, например, x>0");
    }
    if (IsRelational(t) && pos_ > 0 && IsRelational(Previous()) && Previous().end == t.begin) {
      const std::string both = Previous().text + t.text;
      if (both == "=>") return Fail(Previous(), "знак «=>» пишется наоборот: >=");
      if (both == "=<") return Fail(Previous(), "знак «=<» пишется наоборот: <=");
      if (both == "==") return Fail(Previous(), "сравнение в Паскале — один знак =");
    }
    if (t.IsSymbol("^")) return Fail(t, "степени ^ в Паскале нет: x в квадрате — x*x или sqr(x)");
    if (t.IsSymbol("**")) {
      return Fail(t, "степени ** без модуля math нет: x в квадрате — x*x или sqr(x)");
    }
    if (t.IsSymbol(")")) return Fail(t, "лишняя закрывающая скобка или пропущен операнд перед ней");
    if (t.IsSymbol(","))
      return Fail(t, "запятая здесь не к месту: дробная часть числа пишется через точку (0.5)");
    if (t.kind == TokenKind::Keyword) {
      return Fail(t, "перед " + Describe(t) + " не хватает числа или переменной");
    }
    return Fail(t, "здесь ожидалось число, переменная или скобка, а стоит " + Describe(t));
  }

  int Factor() {
    const Token& t = Peek();
    if (!Deeper(t)) return -1;
    const int result = FactorBody();
    --nesting_;
    if (error_ || result < 0) return -1;
    // What cannot follow an operand.
    const Token& next = Peek();
    if (next.IsSymbol("^")) {
      return Fail(next, "степени ^ в Паскале нет: x в квадрате — x*x или sqr(x)");
    }
    if (next.IsSymbol("**")) {
      return Fail(next, "степени ** без модуля math нет: x в квадрате — x*x или sqr(x)");
    }
    return result;
  }

  int FactorBody() {
    const Token& t = Peek();
    switch (t.kind) {
      case TokenKind::Integer: {
        ++pos_;
        if (t.tooBig) return Fail(t, "слишком большое целое число");
        if (Peek().kind == TokenKind::Identifier && Peek().begin == t.end) {
          return Fail(Peek(),
                      "между числом и буквой нужен знак умножения: " + t.text + "*" + Peek().text);
        }
        if (Peek().IsSymbol(",") && Peek(1).kind == TokenKind::Integer && Peek().begin == t.end &&
            Peek(1).begin == Peek().end) {
          return Fail(Peek(),
                      "дробная часть числа пишется через точку: " + t.text + "." + Peek(1).text);
        }
        Node n;
        n.op = NodeOp::Const;
        n.type = n.operandType = ValueType::Integer;
        n.constant = Value::Int(static_cast<std::int64_t>(t.value));
        if (t.value > static_cast<std::uint64_t>(INT64_MAX)) {
          // A QWord constant; it only ever meets reals here, as the nearest Double.
          n.type = n.operandType = ValueType::Double;
          n.constant = Value::Real(static_cast<double>(t.value));
        }
        n.begin = n.opBegin = t.begin;
        n.end = n.opEnd = t.end;
        const int i = Add(n);
        SetDepth(i, 1);
        return i;
      }
      case TokenKind::Real: {
        ++pos_;
        if (Peek().kind == TokenKind::Identifier && Peek().begin == t.end) {
          return Fail(Peek(),
                      "между числом и буквой нужен знак умножения: " + t.text + "*" + Peek().text);
        }
        Node n;
        n.op = NodeOp::Const;
        n.type = n.operandType = LiteralType(t.real);
        n.constant = Value::Real(t.real);
        n.begin = n.opBegin = t.begin;
        n.end = n.opEnd = t.end;
        const int i = Add(n);
        SetDepth(i, 1);
        return i;
      }
      case TokenKind::String: {
        ++pos_;
        Node n;
        n.op = NodeOp::Const;
        n.type = n.operandType = ValueType::String;
        n.begin = n.opBegin = t.begin;
        n.end = n.opEnd = t.end;
        const int i = Add(n);
        SetDepth(i, 1);
        return i;
      }
      case TokenKind::Identifier:
        return Name();
      case TokenKind::Keyword:
        if (t.text == "not") {
          ++pos_;
          const int operand = Factor();
          if (error_) return -1;
          return Unary(NodeOp::Not, t, operand);
        }
        return MissingOperand(t);
      case TokenKind::Symbol:
        if (t.text == "(") {
          ++pos_;
          const int inner = Expression();
          if (error_) return -1;
          const Token& close = Peek();
          if (!close.IsSymbol(")")) {
            if (close.kind == TokenKind::Illegal) return Fail(close, close.message);
            if (close.IsSymbol(",") && Previous().kind == TokenKind::Integer &&
                Previous().end == close.begin && Peek(1).kind == TokenKind::Integer) {
              return Fail(close, "дробная часть числа пишется через точку: " + Previous().text +
                                     "." + Peek(1).text);
            }
            int line = 0;
            int column = 0;
            LineColumnAt(text_, t.begin, line, column);
            const std::string where = "скобка, открытая в столбце " + std::to_string(column) +
                                      (line > 1 ? " строки " + std::to_string(line) : "");
            if (close.kind == TokenKind::End || close.IsKeyword("then")) {
              return FailAt(close.begin, "не закрыта " + where + ": поставьте «)»");
            }
            return Fail(close,
                        "ожидалась «)», чтобы закрыть " + where + ", а стоит " + Describe(close));
          }
          ++pos_;
          At(inner).begin = t.begin;
          At(inner).end = close.end;
          return inner;
        }
        if (t.text == "-" || t.text == "+") {
          ++pos_;
          const int operand = Factor();
          if (error_) return -1;
          if (t.text == "+") {
            if (At(operand).type == ValueType::Boolean) {
              return Fail(t, "знак «+» нельзя применить к логическому значению");
            }
            return operand;
          }
          return Unary(NodeOp::Negate, t, operand);
        }
        return MissingOperand(t);
      case TokenKind::Illegal:
      case TokenKind::End:
        return MissingOperand(t);
    }
    return MissingOperand(t);
  }

  int Name() {
    const Token& t = Peek();
    ++pos_;
    for (std::size_t s = 0; s < symbols_.size(); ++s) {
      if (symbols_[s].name == t.text) {
        if (Peek().IsSymbol("(")) {
          return Fail(Peek(), Quote(t.text) +
                                  " — переменная, а не функция: после неё нужен знак "
                                  "действия, например " +
                                  t.text + "*(...)");
        }
        Node n;
        n.op = NodeOp::Variable;
        n.type = n.operandType = symbols_[s].type;
        n.slot = static_cast<int>(s);
        n.begin = n.opBegin = t.begin;
        n.end = n.opEnd = t.end;
        const int i = Add(n);
        SetDepth(i, 1);
        return i;
      }
    }
    auto constant = [&](ValueType type, Value v) {
      Node n;
      n.op = NodeOp::Const;
      n.type = n.operandType = type;
      n.constant = v;
      n.begin = n.opBegin = t.begin;
      n.end = n.opEnd = t.end;
      const int i = Add(n);
      SetDepth(i, 1);
      return i;
    };
    if (t.text == "true" || t.text == "false")
      return constant(ValueType::Boolean, Value::Bool(t.text == "true"));
    if (t.text == "maxint") return constant(ValueType::Integer, Value::Int(32767));
    if (t.text == "maxlongint") return constant(ValueType::Integer, Value::Int(2147483647));
    const Func f = FindFunction(t.text);
    if (f == Func::None) {
      if (auto advice = UnknownFunctionAdvice(t.text)) return Fail(t, *advice);
      std::string names;
      for (const Symbol& s : symbols_) names += (names.empty() ? "" : ", ") + s.name;
      return Fail(t, "неизвестное имя " +
                         Quote(std::string(text_.substr(t.begin, t.end - t.begin))) +
                         (names.empty() ? "" : ": переменные программы — " + names));
    }
    if (f == Func::Pi) {
      if (Peek().IsSymbol("(") && Peek(1).IsSymbol(")")) pos_ += 2;
      return constant(ValueType::Extended, Value::Real(3.14159265358979323846264338327950288L));
    }
    if (!Peek().IsSymbol("(")) {
      return Fail(Peek(),
                  "после " + Quote(t.text) + " нужен аргумент в скобках: " + t.text + "(x)");
    }
    const Token& open = Peek();
    ++pos_;
    const int arg = Expression();
    if (error_) return -1;
    if (Peek().IsSymbol(",")) {
      if (Previous().kind == TokenKind::Integer && Previous().end == Peek().begin &&
          Peek(1).kind == TokenKind::Integer && Peek(1).begin == Peek().end) {
        return Fail(Peek(), "дробная часть числа пишется через точку: " + Previous().text + "." +
                                Peek(1).text);
      }
      return Fail(Peek(), "у функции " + t.text + " один аргумент");
    }
    if (!Peek().IsSymbol(")")) {
      if (Peek().kind == TokenKind::Illegal) return Fail(Peek(), Peek().message);
      if (Peek().kind == TokenKind::End || Peek().IsKeyword("then")) {
        int line = 0;
        int column = 0;
        LineColumnAt(text_, open.begin, line, column);
        return FailAt(Peek().begin, "не закрыта скобка функции " + t.text +
                                        ", открытая в столбце " + std::to_string(column) +
                                        ": поставьте «)»");
      }
      return Fail(Peek(),
                  "ожидалась «)» после аргумента " + t.text + ", а стоит " + Describe(Peek()));
    }
    const Token& close = Peek();
    ++pos_;
    return Call(f, t, close, arg);
  }

  int Call(Func f, const Token& name, const Token& close, int arg) {
    const ValueType at = At(arg).type;
    Node n;
    n.left = arg;
    n.begin = name.begin;
    n.end = close.end;
    n.opBegin = name.begin;
    n.opEnd = name.end;
    const bool argConst = At(arg).op == NodeOp::Const;
    auto needNumber = [&]() {
      if (at == ValueType::Boolean || at == ValueType::String) {
        Fail(name, "у " + name.text + " аргумент должен быть числом, а не сравнением");
        return false;
      }
      return true;
    };
    switch (f) {
      case Func::Abs:
      case Func::Sqr:
        if (!needNumber()) return -1;
        n.op = f == Func::Abs ? NodeOp::Abs : NodeOp::Sqr;
        // A real constant's abs and sqr are folded in Extended.
        n.type = (IsReal(at) && argConst) ? ValueType::Extended : at;
        break;
      case Func::Sqrt:
        if (!needNumber()) return -1;
        n.op = NodeOp::Sqrt;
        n.type = (IsReal(at) && !argConst) ? at : ValueType::Extended;
        break;
      case Func::Sin:
      case Func::Cos:
      case Func::Arctan:
      case Func::Exp:
      case Func::Ln:
      case Func::Int:
      case Func::Frac:
        if (!needNumber()) return -1;
        n.op = f == Func::Sin      ? NodeOp::Sin
               : f == Func::Cos    ? NodeOp::Cos
               : f == Func::Arctan ? NodeOp::Arctan
               : f == Func::Exp    ? NodeOp::Exp
               : f == Func::Ln     ? NodeOp::Ln
               : f == Func::Int    ? NodeOp::Int
                                   : NodeOp::Frac;
        n.type = ValueType::Extended;
        break;
      case Func::Trunc:
      case Func::Round:
        if (!needNumber()) return -1;
        n.op = f == Func::Trunc ? NodeOp::Trunc : NodeOp::Round;
        n.type = ValueType::Integer;
        if (at == ValueType::Integer) arg = Convert(arg, ValueType::Extended);
        break;
      case Func::Odd:
        if (at != ValueType::Integer) {
          return Fail(name,
                      "odd — только для целых: для вещественного x пишите odd(trunc(x)) или "
                      "odd(round(x))");
        }
        n.op = NodeOp::Odd;
        n.type = ValueType::Boolean;
        break;
      case Func::Ord:
        if (at != ValueType::Integer && at != ValueType::Boolean) {
          return Fail(name, "ord — только для целых и логических значений");
        }
        n.op = NodeOp::Ord;
        n.type = ValueType::Integer;
        break;
      case Func::None:
      case Func::Pi:
        return -1;
    }
    if (n.op != NodeOp::Trunc && n.op != NodeOp::Round && n.op != NodeOp::Odd &&
        n.op != NodeOp::Ord && IsReal(n.type)) {
      arg = Convert(arg, n.type);
    }
    n.left = arg;
    n.operandType = At(arg).type;
    const int i = Add(n);
    SetDepth(i, Depth(arg) + 1);
    return Fold(i);
  }

  std::string_view text_;
  const std::vector<Token>& tokens_;
  std::size_t pos_;
  const Symbols& symbols_;
  std::shared_ptr<Tree> tree_;
  std::vector<int> depth_;
  std::optional<CompileError> error_;
  int nesting_ = 0;
};

struct Evaluator {
  const Tree& tree;
  std::span<const Value> vars;
  RuntimeError error = RuntimeError::None;

  Value Fault(RuntimeError e) {
    error = e;
    return {};
  }

  Value Eval(int i) {
    const Node& n = tree.nodes[static_cast<std::size_t>(i)];
    switch (n.op) {
      case NodeOp::Const:
        return n.constant;
      case NodeOp::Variable:
        return vars[static_cast<std::size_t>(n.slot)];
      default:
        break;
    }
    const Value a = Eval(n.left);
    if (error != RuntimeError::None) return {};
    if ((n.op == NodeOp::And || n.op == NodeOp::Or) && n.type == ValueType::Boolean) {
      if (n.op == NodeOp::And && !a.boolean) return Value::Bool(false);
      if (n.op == NodeOp::Or && a.boolean) return Value::Bool(true);
      return Eval(n.right);
    }
    Value b;
    if (n.right >= 0) {
      b = Eval(n.right);
      if (error != RuntimeError::None) return {};
    }
    const ValueType t = n.operandType;
    switch (n.op) {
      case NodeOp::Convert:
        if (t == ValueType::Integer)
          return Value::Real(RoundTo(static_cast<long double>(a.integer), n.type, a.integer));
        return Value::Real(RoundTo(a.real, n.type, 0));
      case NodeOp::Negate:
        if (t == ValueType::Integer) {
          return Value::Int(static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a.integer)));
        }
        return Value::Real(-a.real);
      case NodeOp::Not:
        if (t == ValueType::Boolean) return Value::Bool(!a.boolean);
        return Value::Int(~a.integer);
      case NodeOp::And:
        return Value::Int(a.integer & b.integer);
      case NodeOp::Or:
        return Value::Int(a.integer | b.integer);
      case NodeOp::Xor:
        if (t == ValueType::Boolean) return Value::Bool(a.boolean != b.boolean);
        return Value::Int(a.integer ^ b.integer);
      case NodeOp::Add:
      case NodeOp::Subtract:
      case NodeOp::Multiply:
        if (t == ValueType::Integer) {
          const auto ua = static_cast<std::uint64_t>(a.integer);
          const auto ub = static_cast<std::uint64_t>(b.integer);
          const std::uint64_t r = n.op == NodeOp::Add        ? ua + ub
                                  : n.op == NodeOp::Subtract ? ua - ub
                                                             : ua * ub;
          return Value::Int(static_cast<std::int64_t>(r));
        }
        [[fallthrough]];
      case NodeOp::Divide:
      case NodeOp::Abs:
      case NodeOp::Sqr:
      case NodeOp::Sqrt:
      case NodeOp::Sin:
      case NodeOp::Cos:
      case NodeOp::Arctan:
      case NodeOp::Exp:
      case NodeOp::Ln:
      case NodeOp::Int:
      case NodeOp::Frac: {
        if (t == ValueType::Integer && (n.op == NodeOp::Abs || n.op == NodeOp::Sqr)) {
          const auto ua = static_cast<std::uint64_t>(a.integer);
          if (n.op == NodeOp::Sqr) return Value::Int(static_cast<std::int64_t>(ua * ua));
          return Value::Int(a.integer < 0 ? static_cast<std::int64_t>(0 - ua) : a.integer);
        }
        long double out = 0;
        const RuntimeError e = RealOp(n.op, t, a.real, b.real, out);
        if (e != RuntimeError::None) return Fault(e);
        return Value::Real(out);
      }
      case NodeOp::IntDiv:
      case NodeOp::Mod:
        if (b.integer == 0 || (b.integer == -1 && a.integer == INT64_MIN)) {
          return Fault(RuntimeError::IntDivByZero);
        }
        return Value::Int(n.op == NodeOp::IntDiv ? a.integer / b.integer : a.integer % b.integer);
      case NodeOp::Trunc:
      case NodeOp::Round: {
        std::int64_t out = 0;
        const RuntimeError e = RealToInt(n.op == NodeOp::Round, t, a.real, out);
        if (e != RuntimeError::None) return Fault(e);
        return Value::Int(out);
      }
      case NodeOp::Odd:
        return Value::Bool((a.integer & 1) != 0);
      case NodeOp::Ord:
        return Value::Int(t == ValueType::Boolean ? (a.boolean ? 1 : 0) : a.integer);
      case NodeOp::Equal:
      case NodeOp::NotEqual:
      case NodeOp::Less:
      case NodeOp::Greater:
      case NodeOp::LessEqual:
      case NodeOp::GreaterEqual: {
        int cmp = 0;
        if (t == ValueType::Boolean) {
          cmp = static_cast<int>(a.boolean) - static_cast<int>(b.boolean);
        } else if (t == ValueType::Integer) {
          cmp = a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
        } else {
          if (std::isnan(a.real) || std::isnan(b.real)) return Fault(RuntimeError::InvalidOp);
          cmp = a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
        }
        return Value::Bool(CompareHolds(n.op, cmp));
      }
      case NodeOp::Const:
      case NodeOp::Variable:
        break;
    }
    return {};
  }
};

}  // namespace

bool CompareHolds(NodeOp op, int cmp) {
  switch (op) {
    case NodeOp::Equal:
      return cmp == 0;
    case NodeOp::NotEqual:
      return cmp != 0;
    case NodeOp::Less:
      return cmp < 0;
    case NodeOp::Greater:
      return cmp > 0;
    case NodeOp::LessEqual:
      return cmp <= 0;
    case NodeOp::GreaterEqual:
      return cmp >= 0;
    default:
      return false;
  }
}

ParseResult ParseExpression(std::string_view text, const std::vector<Token>& tokens,
                            std::size_t pos, const Symbols& symbols) {
  Parser p(text, tokens, pos, symbols);
  return p.Run();
}

CompileError UnexpectedToken(std::string_view text, const Token& t, std::string_view expected) {
  CompileError e{t.line, t.column, {}};
  const std::string found(text.substr(t.begin, t.end - t.begin));
  if (t.kind == TokenKind::Illegal) {
    e.message = t.message;
  } else if (t.IsSymbol(")")) {
    e.message = "лишняя закрывающая скобка «)»: у неё нет открывающей пары";
  } else if (t.IsSymbol(",")) {
    e.message = "запятая здесь не к месту: дробная часть числа пишется через точку (0.5)";
  } else if (t.IsSymbol("^")) {
    e.message = "степени ^ в Паскале нет: x в квадрате — x*x или sqr(x)";
  } else if (t.IsSymbol(";")) {
    e.message = "точка с запятой внутри условия: после условия сразу идёт " + std::string(expected);
  } else if (t.IsSymbol("=") || t.IsSymbol(":=")) {
    e.message = "«" + found + "» здесь не к месту: проверьте знаки сравнения и скобки";
  } else if (t.kind == TokenKind::Identifier || t.kind == TokenKind::Integer ||
             t.kind == TokenKind::Real || t.IsSymbol("(")) {
    e.message = "пропущен знак действия или and/or перед «" + found + "»";
  } else {
    e.message = "ожидалось " + std::string(expected) + ", а стоит «" + found + "»";
  }
  return e;
}

EvalOutcome EvaluateNode(const Tree& tree, int node, std::span<const Value> vars) {
  Evaluator ev{tree, vars};
  EvalOutcome out;
  out.value = ev.Eval(node);
  out.error = ev.error;
  return out;
}

EvalOutcome EvaluateTree(const Tree& tree, std::span<const Value> vars) {
  return EvaluateNode(tree, tree.root, vars);
}

}  // namespace oblast::pascal
