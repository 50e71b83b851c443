#include "exam/translation.h"

#include <cstdint>
#include <string_view>

#include "pascal/program_impl.h"

namespace oblast::exam {

namespace {

using pascal::NodeOp;
using pascal::ValueType;

enum class Dialect : std::uint8_t { python, cpp };

class Writer {
 public:
  explicit Writer(const pascal::Program::Impl& impl, Dialect dialect = Dialect::python)
      : p_(impl), cpp_(dialect == Dialect::cpp) {}

  std::optional<std::string> Script() {
    body_.clear();
    if (!cpp_) {
      if (!Statement(p_.root, 0)) return std::nullopt;
      std::string head = math_ ? "from math import *\n" : "";
      return head + body_;
    }
    Line(1, "double x, y;");
    if (!Statement(p_.root, 1)) return std::nullopt;
    Line(1, "return 0;");
    return "#include <cmath>\n#include <iostream>\nusing namespace std;\n\nint main() {\n" +
           body_ + "}\n";
  }

  std::optional<std::string> Condition(std::size_t i) {
    const pascal::Tree& tree = *p_.conditionTrees.at(i);
    std::string out;
    if (!Expr(tree, tree.root, out)) return std::nullopt;
    return out;
  }

 private:
  std::string Quote(const std::string& text) const {
    const char mark = cpp_ ? '"' : '\'';
    std::string q(1, mark);
    for (char c : text) {
      if (c == mark || c == '\\') q += '\\';
      q += c;
    }
    return q + mark;
  }

  // Nothing to do: Python's `pass`, C++'s empty statement.
  void Nothing(int indent) { Line(indent, cpp_ ? ";" : "pass"); }

  void Line(int indent, const std::string& text) {
    body_ += std::string(static_cast<std::size_t>(indent) * 4, ' ') + text + "\n";
  }

  bool Statement(int index, int indent) {
    if (index < 0) {
      Nothing(indent);
      return true;
    }
    const pascal::Statement& s = p_.statements[static_cast<std::size_t>(index)];
    switch (s.kind) {
      case pascal::Statement::Kind::Empty:
        Nothing(indent);
        return true;
      case pascal::Statement::Kind::Block: {
        if (s.children.empty()) Nothing(indent);
        for (int child : s.children) {
          if (!Statement(child, indent)) return false;
        }
        return true;
      }
      case pascal::Statement::Kind::Read: {
        if (cpp_) {
          std::string line = "cin";
          for (const auto& item : s.items) line += std::string(" >> ") + item.variable;
          Line(indent, line + ";");
        } else if (s.items.size() == 2) {
          Line(indent, std::string(1, s.items[0].variable) + ", " + s.items[1].variable +
                           " = map(float, input().split())");
        } else {
          for (const auto& item : s.items) Line(indent, std::string(1, item.variable) + " = float(input())");
        }
        return true;
      }
      case pascal::Statement::Kind::Write: {
        std::string text;
        for (const auto& item : s.items) {
          if (!item.isText) return false;
          text += item.text;
        }
        if (cpp_) {
          Line(indent, "cout << " + Quote(text) + (s.newline ? " << endl;" : ";"));
        } else {
          Line(indent, "print(" + Quote(text) + (s.newline ? "" : ", end=''") + ")");
        }
        return true;
      }
      case pascal::Statement::Kind::If: {
        const auto condition = Condition(static_cast<std::size_t>(s.condition));
        if (!condition) return false;
        const bool otherwise = s.children.size() > 1 && s.children[1] >= 0;
        Line(indent, cpp_ ? "if (" + *condition + ") {" : "if " + *condition + ":");
        if (!Statement(s.children.at(0), indent + 1)) return false;
        if (otherwise) {
          Line(indent, cpp_ ? "} else {" : "else:");
          if (!Statement(s.children[1], indent + 1)) return false;
        }
        if (cpp_) Line(indent, "}");
        return true;
      }
      case pascal::Statement::Kind::Assign:
        return false;
    }
    return false;
  }

  // How tightly each form binds, the same ladder in both languages: a part is bracketed only
  // where it binds looser than its place needs.
  enum Binding : int {
    kOr = 1,
    kAnd,
    kNot,      // Python's `not`
    kCompare,  // the operands of a comparison are always bracketed: Python chains comparisons
    kSum,
    kProduct,
    kUnary,    // unary minus, C++'s !
    kPower,    // Python's **
    kAtom,     // a name, a number, a call, or a bracketed part
  };

  bool Call(std::string_view name, const pascal::Tree& t, int operand, std::string& out) {
    math_ = math_ || (name != "abs" && name != "round" && name != "trunc");
    out += std::string(name) + "(";
    if (!Expr(t, operand, out)) return false;
    out += ")";
    return true;
  }

  // The condition's part at `index`, bracketed when it binds looser than `need`.
  bool Expr(const pascal::Tree& t, int index, std::string& out, int need = 0) {
    std::string text;
    int binding = kAtom;
    if (!Part(t, index, text, binding)) return false;
    if (binding < need) {
      out += "(" + text + ")";
    } else {
      out += text;
    }
    return true;
  }

  // The part under its conversions (written or folded), and the operation it stands for.
  static const pascal::Node& Bare(const pascal::Tree& t, int index, NodeOp& op) {
    while (true) {
      const pascal::Node& n = t.nodes[static_cast<std::size_t>(index)];
      const bool folded = n.op == NodeOp::Const && n.foldedOp != NodeOp::Const;
      op = folded ? n.foldedOp : n.op;
      if (op != NodeOp::Convert) return n;
      index = folded ? n.foldedLeft : n.left;
    }
  }
  static NodeOp OpOf(const pascal::Tree& t, int index) {
    NodeOp op = NodeOp::Const;
    Bare(t, index, op);
    return op;
  }

  // Whether the part is a negative number or a negation: bracketed as the right operand of
  // arithmetic, where `x - -1` would read badly (and `x--1` would not compile in C++).
  static bool Negative(const pascal::Tree& t, int index) {
    NodeOp op = NodeOp::Const;
    const pascal::Node& n = Bare(t, index, op);
    return op == NodeOp::Negate ||
           (op == NodeOp::Const && n.type == ValueType::Integer && n.constant.integer < 0);
  }

  // A constant as the language writes it: True/true, a whole number, a real as the student wrote
  // it (a trailing point completed), pi.
  void Constant(const pascal::Tree& t, const pascal::Node& n, std::string& out, int& binding) {
    if (n.type == ValueType::Boolean) {
      const bool b = n.constant.boolean;
      out += cpp_ ? (b ? "true" : "false") : (b ? "True" : "False");
    } else if (n.type == ValueType::Integer) {
      out += std::to_string(n.constant.integer);
      if (n.constant.integer < 0) binding = kUnary;
    } else {
      std::string text = t.text.substr(n.begin, n.end - n.begin);
      if (text.size() >= 2 && (text[0] == 'p' || text[0] == 'P')) {
        math_ = true;
        text = cpp_ ? "M_PI" : "pi";
      }
      if (!text.empty() && text.back() == '.') text += "0";
      out += text;
    }
  }

  // Pascal's sqr: pow(a, 2) in C++, a**2 in Python.
  bool Square(const pascal::Tree& t, int operand, std::string& out, int& binding) {
    if (cpp_) {
      out += "pow(";
      if (!Expr(t, operand, out)) return false;
      out += ", 2)";
      return true;
    }
    binding = kPower;
    if (!Expr(t, operand, out, kAtom)) return false;
    out += "**2";
    return true;
  }

  bool Part(const pascal::Tree& t, int index, std::string& out, int& binding) {
    const pascal::Node& n = t.nodes[static_cast<std::size_t>(index)];
    NodeOp op = n.op;
    int left = n.left, right = n.right;
    if (op == NodeOp::Const && n.foldedOp != NodeOp::Const) {
      op = n.foldedOp;
      left = n.foldedLeft;
      right = n.foldedRight;
    }
    // Left to right: a left operand of the same binding needs no brackets, a right one does
    // (a - (b - c); and a + (b + c) rounds otherwise than a + b + c).
    const auto binary = [&](std::string_view sign, int level) {
      binding = level;
      const bool compare = level == kCompare;
      if (!Expr(t, left, out, compare ? kCompare + 1 : level)) return false;
      out.push_back(' ');
      out.append(sign);
      out.push_back(' ');
      return Expr(t, right, out, !compare && Negative(t, right) ? kAtom : level + 1);
    };
    // C++'s && inside || is bracketed, as g++ -Wall asks.
    const auto logical = [&](bool both) {
      const int level = both ? kAnd : kOr;
      binding = level;
      const auto need = [&](int operand, int plain) {
        return cpp_ && !both && OpOf(t, operand) == NodeOp::And ? kAtom : plain;
      };
      if (!Expr(t, left, out, need(left, level))) return false;
      out += both ? (cpp_ ? " && " : " and ") : (cpp_ ? " || " : " or ");
      return Expr(t, right, out, need(right, level + 1));
    };
    switch (op) {
      case NodeOp::Const:
        Constant(t, n, out, binding);
        return true;
      case NodeOp::Variable:
        out += n.slot == 0 ? "x" : "y";
        return true;
      case NodeOp::Convert:
        return Part(t, left, out, binding);
      case NodeOp::Negate:
        binding = kUnary;
        out += "-";
        return Expr(t, left, out, kPower);
      case NodeOp::Not:
        if (n.type != ValueType::Boolean) return false;
        binding = cpp_ ? kUnary : kNot;
        out += cpp_ ? "!" : "not ";
        return Expr(t, left, out, kAtom);
      case NodeOp::Add: return binary("+", kSum);
      case NodeOp::Subtract: return binary("-", kSum);
      case NodeOp::Multiply: return binary("*", kProduct);
      // Pascal's / divides reals: in C++ a whole numerator is written as a double (1.0/2), or
      // the division would be an integer one.
      case NodeOp::Divide:
        if (cpp_ && WholeConstant(t, left)) {
          binding = kProduct;
          out += std::to_string(WholeValue(t, left));
          out += ".0 / ";
          return Expr(t, right, out, Negative(t, right) ? kAtom : kProduct + 1);
        }
        return binary("/", kProduct);
      case NodeOp::And: return n.type == ValueType::Boolean && logical(true);
      case NodeOp::Or: return n.type == ValueType::Boolean && logical(false);
      case NodeOp::Xor: return n.type == ValueType::Boolean && binary("!=", kCompare);
      case NodeOp::Equal: return binary("==", kCompare);
      case NodeOp::NotEqual: return binary("!=", kCompare);
      case NodeOp::Less: return binary("<", kCompare);
      case NodeOp::Greater: return binary(">", kCompare);
      case NodeOp::LessEqual: return binary("<=", kCompare);
      case NodeOp::GreaterEqual: return binary(">=", kCompare);
      case NodeOp::Abs: return Call(cpp_ ? "fabs" : "abs", t, left, out);
      case NodeOp::Sqr: return Square(t, left, out, binding);
      case NodeOp::Sqrt: return Call("sqrt", t, left, out);
      case NodeOp::Sin: return Call("sin", t, left, out);
      case NodeOp::Cos: return Call("cos", t, left, out);
      case NodeOp::Arctan: return Call("atan", t, left, out);
      case NodeOp::Exp: return Call("exp", t, left, out);
      case NodeOp::Ln: return Call("log", t, left, out);
      default:
        return false;  // div, mod, int, frac, trunc, round, odd, ord: not in the exam's programs
    }
  }

  // An integer constant, under any conversions to real (written or folded).
  static bool WholeConstant(const pascal::Tree& t, int index) {
    NodeOp op = NodeOp::Const;
    const pascal::Node& n = Bare(t, index, op);
    return op == NodeOp::Const && n.type == ValueType::Integer;
  }
  static std::int64_t WholeValue(const pascal::Tree& t, int index) {
    NodeOp op = NodeOp::Const;
    return Bare(t, index, op).constant.integer;
  }

  const pascal::Program::Impl& p_;
  bool cpp_ = false;
  std::string body_;
  bool math_ = false;
};

}  // namespace

std::optional<std::string> PythonScriptOf(const pascal::Program& program) {
  if (!program.impl() || program.impl()->ownVariables) return std::nullopt;
  return Writer(*program.impl()).Script();
}

std::optional<std::string> PythonConditionOf(const pascal::Program& program, std::size_t condition) {
  if (!program.impl() || program.impl()->ownVariables) return std::nullopt;
  return Writer(*program.impl()).Condition(condition);
}

std::optional<std::string> CppProgramOf(const pascal::Program& program) {
  if (!program.impl() || program.impl()->ownVariables) return std::nullopt;
  return Writer(*program.impl(), Dialect::cpp).Script();
}

}  // namespace oblast::exam
