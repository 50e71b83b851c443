/*
 * Turns a compiled Pascal program back into Python source text. Writer keeps the program's Impl
 * and walks its statement list from the root, writing one line per statement into body_ with four
 * spaces per nesting level. Each if's condition goes through Expr, which fully brackets every
 * binary operation, so `x*x+y*y<=4` becomes `(((x * x) + (y * y)) <= 4)`. Calls into the math
 * module set a flag, and Script puts one import line in front of the body. Any construct with no
 * Python form here makes the walk return false, which the public functions pass on as nullopt.
 */
#include "exam/python_translation.h"

#include <string_view>

#include "pascal/program_impl.h"

namespace oblast::exam {

namespace {

using pascal::NodeOp;
using pascal::ValueType;

class Writer {
 public:
  explicit Writer(const pascal::Program::Impl& impl) : p_(impl) {}

  std::optional<std::string> Script() {
    body_.clear();
    if (!Statement(p_.root, 0)) return std::nullopt;
    // Whether math is needed is only known once the whole body is written, so the import line is
    // added afterwards.
    std::string head = math_ ? "from math import *\n" : "";
    return head + body_;
  }

  std::optional<std::string> Condition(std::size_t i) {
    // at() throws std::out_of_range for an index past the condition trees.
    const pascal::Tree& tree = *p_.conditionTrees.at(i);
    std::string out;
    if (!Expr(tree, tree.root, out)) return std::nullopt;
    return out;
  }

 private:
  // Escapes quotes and backslashes so that Python reads the text exactly as written, e.g. it's
  // becomes 'it\'s'.
  static std::string Quote(const std::string& text) {
    std::string q = "'";
    for (char c : text) {
      if (c == '\'' || c == '\\') q += '\\';
      q += c;
    }
    return q + "'";
  }

  void Line(int indent, const std::string& text) {
    body_ += std::string(static_cast<std::size_t>(indent) * 4, ' ') + text + "\n";
  }

  bool Statement(int index, int indent) {
    // A negative index is a missing branch, and a Python body cannot be empty, so it becomes pass.
    if (index < 0) {
      Line(indent, "pass");
      return true;
    }
    const pascal::Statement& s = p_.statements[static_cast<std::size_t>(index)];
    switch (s.kind) {
      case pascal::Statement::Kind::Empty:
        Line(indent, "pass");
        return true;
      case pascal::Statement::Kind::Block: {
        if (s.children.empty()) Line(indent, "pass");
        for (int child : s.children) {
          if (!Statement(child, indent)) return false;
        }
        return true;
      }
      case pascal::Statement::Kind::Read: {
        // readln(x, y) reads both values from one input line, written as "x, y = map(float,
        // input().split())"; any other count reads one value per input line.
        if (s.items.size() == 2) {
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
          // Only literal text can be printed; a written value makes the whole script fail.
          if (!item.isText) return false;
          text += item.text;
        }
        // writeln keeps print's line break, while write suppresses it with end=''.
        Line(indent, "print(" + Quote(text) + (s.newline ? "" : ", end=''") + ")");
        return true;
      }
      case pascal::Statement::Kind::If: {
        const auto condition = Condition(static_cast<std::size_t>(s.condition));
        if (!condition) return false;
        Line(indent, "if " + *condition + ":");
        if (!Statement(s.children.at(0), indent + 1)) return false;
        // An else is written only when a second branch exists and is not marked absent by a
        // negative index.
        if (s.children.size() > 1 && s.children[1] >= 0) {
          Line(indent, "else:");
          if (!Statement(s.children[1], indent + 1)) return false;
        }
        return true;
      }
      case pascal::Statement::Kind::Assign:
        return false;
    }
    return false;
  }

  bool Call(std::string_view name, const pascal::Tree& t, int operand, std::string& out) {
    // abs is a Python builtin, so it alone among the calls made here needs no import.
    math_ = math_ || (name != "abs" && name != "round" && name != "trunc");
    out += std::string(name) + "(";
    if (!Expr(t, operand, out)) return false;
    out += ")";
    return true;
  }

  bool Expr(const pascal::Tree& t, int index, std::string& out) {
    const pascal::Node& n = t.nodes[static_cast<std::size_t>(index)];
    NodeOp op = n.op;
    int left = n.left, right = n.right;
    // A folded constant that still records its operation is written as that operation, so the
    // script shows the expression as the source has it rather than its computed value.
    if (op == NodeOp::Const && n.foldedOp != NodeOp::Const) {
      op = n.foldedOp;
      left = n.foldedLeft;
      right = n.foldedRight;
    }
    const auto binary = [&](std::string_view sign) {
      out += "(";
      if (!Expr(t, left, out)) return false;
      out.push_back(' ');
      out.append(sign);
      out.push_back(' ');
      if (!Expr(t, right, out)) return false;
      out += ")";
      return true;
    };
    switch (op) {
      case NodeOp::Const:
        if (n.type == ValueType::Boolean) {
          out += n.constant.boolean ? "True" : "False";
        } else if (n.type == ValueType::Integer) {
          out += std::to_string(n.constant.integer);
        } else {
          std::string text = t.text.substr(n.begin, n.end - n.begin);
          // Real constant text of two or more characters starting with p is written as math's pi.
          if (text.size() >= 2 && (text[0] == 'p' || text[0] == 'P')) {
            math_ = true;
            text = "pi";
          }
          // A Pascal real such as 5. gets a trailing zero, giving 5.0.
          if (!text.empty() && text.back() == '.') text += "0";
          out += text;
        }
        return true;
      case NodeOp::Variable:
        // Slot 0 is written as x, and any other slot as y.
        out += n.slot == 0 ? "x" : "y";
        return true;
      case NodeOp::Convert:
        return Expr(t, left, out);
      case NodeOp::Negate:
        out += "(-";
        if (!Expr(t, left, out)) return false;
        out += ")";
        return true;
      case NodeOp::Not:
        // Pascal's not on integers is bitwise, so only the boolean form is translated.
        if (n.type != ValueType::Boolean) return false;
        out += "(not ";
        if (!Expr(t, left, out)) return false;
        out += ")";
        return true;
      case NodeOp::Add: return binary("+");
      case NodeOp::Subtract: return binary("-");
      case NodeOp::Multiply: return binary("*");
      case NodeOp::Divide: return binary("/");
      case NodeOp::And: return n.type == ValueType::Boolean && binary("and");
      case NodeOp::Or: return n.type == ValueType::Boolean && binary("or");
      // For booleans, xor equals inequality: true xor false becomes (True != False), which is
      // True.
      case NodeOp::Xor: return n.type == ValueType::Boolean && binary("!=");
      case NodeOp::Equal: return binary("==");
      case NodeOp::NotEqual: return binary("!=");
      case NodeOp::Less: return binary("<");
      case NodeOp::Greater: return binary(">");
      case NodeOp::LessEqual: return binary("<=");
      case NodeOp::GreaterEqual: return binary(">=");
      case NodeOp::Abs: return Call("abs", t, left, out);
      case NodeOp::Sqr:
        out += "(";
        if (!Expr(t, left, out)) return false;
        out += ")**2";
        return true;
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

  const pascal::Program::Impl& p_;
  std::string body_;
  bool math_ = false;
};

}  // namespace

std::optional<std::string> PythonScriptOf(const pascal::Program& program) {
  // Variables are written as x or y by slot, which only fits programs without variables of their
  // own, so those give nullopt.
  if (!program.impl() || program.impl()->ownVariables) return std::nullopt;
  return Writer(*program.impl()).Script();
}

std::optional<std::string> PythonConditionOf(const pascal::Program& program, std::size_t condition) {
  if (!program.impl() || program.impl()->ownVariables) return std::nullopt;
  return Writer(*program.impl()).Condition(condition);
}

}  // namespace oblast::exam
