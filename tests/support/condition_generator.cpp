/*
 * Generates random text for tests from a grammar of named rules, each a list of forms whose
 * "{name}" or "{name:k}" references are replaced by recursively expanded text. Expand picks one
 * form per rule through Draw, which reads the shared rng_ in the grammar's draw mode, so a seed
 * fixes the whole output. A depth counter limits recursion: once it reaches zero, a rule with a
 * nonzero leaves count offers only its first leaves forms. Two static grammars are defined, one
 * drawn by modulo and one uniformly.
 */
#include "tests/support/condition_generator.h"

#include <stdexcept>

namespace oblast::testing {

// Returns an index in [0, n), and n must be at least 1; the two modes give different indices from
// the same engine state, so the mode is part of what a seed reproduces.
std::size_t ConditionGenerator::Draw(std::size_t n) {
  if (grammar_.draw == Grammar::Draw::Modulo)
    return static_cast<std::size_t>(rng_() % static_cast<std::uint32_t>(n));
  return static_cast<std::size_t>(
      std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng_));
}

std::string ConditionGenerator::Expand(const std::string& name, int depth) {
  const auto rule = grammar_.rules.find(name);
  if (rule == grammar_.rules.end()) throw std::logic_error("no grammar rule " + name);
  const std::vector<std::string>& forms = rule->second.forms;
  // At depth zero or below, only the first leaves forms can be drawn; PascalConditions' expression
  // at depth 0 draws from 3 forms ("x", "y", "{constant}") instead of 14. A rule with leaves 0
  // always offers all its forms.
  const std::size_t n = depth > 0 || rule->second.leaves == 0 ? forms.size() : rule->second.leaves;
  // A single-form rule consumes no random number, so giving such a rule a second form shifts every
  // later draw for a seed.
  const std::string& form = forms[n == 1 ? 0 : Draw(n)];
  // The references are expanded from the last to the first: the order in which the texts of
  // every seed were first drawn, so a seed keeps giving its tests the cases they were written on.
  std::vector<std::string> pieces;
  // Each pass takes the last "}" before end and the nearest "{" before it, keeps the literal text
  // after the "}", expands the reference, then moves end to the "{". For "({condition}) {logic}
  // ({condition})", the right condition is drawn first, then logic, then the left condition.
  for (std::size_t end = form.size(); end > 0;) {
    const std::size_t close = form.rfind('}', end - 1);
    const std::size_t open =
        close == std::string::npos ? std::string::npos : form.rfind('{', close);
    // When no reference is left, the rest of the form, possibly empty, is the leading literal.
    if (open == std::string::npos) {
      pieces.push_back(form.substr(0, end));
      break;
    }
    pieces.push_back(form.substr(close + 1, end - close - 1));
    const std::string ref = form.substr(open + 1, close - open - 1);
    const std::size_t colon = ref.find(':');
    // A ":k" suffix sets the depth to k instead of decrementing it, so "{expression:2}" gets depth
    // 2 whatever the caller's depth.
    pieces.push_back(colon == std::string::npos
                         ? Expand(ref, depth - 1)
                         : Expand(ref.substr(0, colon), std::stoi(ref.substr(colon + 1))));
    end = open;
  }
  std::string out;
  // Pieces were gathered last to first, so reading them in reverse restores the form's
  // left-to-right order.
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) out += *piece;
  return out;
}

// Built once on the first call. Repeated forms weight the draw: at depth above zero, a plain
// comparison is 4 of the 10 condition choices.
const Grammar& PascalConditions() {
  static const Grammar grammar{
      Grammar::Draw::Modulo,
      {
          {"condition",
           {{"{comparison}", "{comparison}", "{comparison}", "{comparison}",
             "({condition}) {logic} ({condition})", "({condition}) {logic} ({condition})",
             "not ({condition})",
             "{comparison} {logic} {comparison}",  // the trap: and/or binds before <
             "({comparison}){logic}({comparison})", "odd({rounding}({expression:1}))"},
            4}},
          {"comparison", {{"{expression:2}{relation}{expression:2}"}}},
          {"expression",
           {{"x", "y", "{constant}", "{expression}{operator}{expression}",
             "{expression}{operator}{expression}", "({expression})", "-{expression}",
             "{function}({expression})", "{function}({expression})", "{rounding}({expression})",
             "trunc({expression}) {divmod}{small}", "x*x", "{constant}*x", "y{sign}{constant}"},
            3}},
          {"logic", {{"and", "or", "and", "or", "xor"}}},
          {"relation", {{"<", "<=", ">", ">=", "=", "<>"}}},
          {"operator", {{"+", "-", "*", "/"}}},
          {"constant",
           {{"0", "1", "2", "3", "9", "10", "0.5", "0.1", "1.5", "2.5", "0.25", "1.2", "0.3", "4",
             "100", "1e-3", "0.75", "pi"}}},
          {"function",
           {{"sqr", "sqrt", "abs", "sin", "cos", "exp", "ln", "arctan", "int", "frac", "sqrt",
             "abs"}}},
          {"rounding", {{"round", "trunc"}}},
          {"divmod", {{"mod ", "div "}}},
          {"small", {{"0", "1", "2"}}},
          {"sign", {{"+", "-"}}},
      }};
  return grammar;
}

// Uses uniform draws. "sometimes-malformed" yields a malformed text in 1 of 8 draws and "(y>x)"
// otherwise, and condition's leaves are its first three forms.
const Grammar& PlotConditions() {
  static const Grammar grammar{
      Grammar::Draw::Uniform,
      {
          {"condition",
           {{"({expression:2}{relation}{expression:2})", "({expression:1}<{expression:1})",
             "{sometimes-malformed}", "{condition} and {condition}", "{condition}Or{condition}",
             "{condition} xor {condition}", "not({condition})", "{condition}\r\nand{condition}",
             "{expression:2}"},
            3}},
          {"sometimes-malformed",
           {{"{malformed}", "(y>x)", "(y>x)", "(y>x)", "(y>x)", "(y>x)", "(y>x)", "(y>x)"}}},
          {"malformed", {{"x+", "()", "2*-x", "ab>0", "(x<foo(1))"}}},
          {"relation", {{"<", ">", "=", "<=", ">="}}},
          {"expression",
           {{"{variable}", "{number}", "{xy}", "({expression}{operator}{expression})",
             "{function}({expression})", "sqrt({expression})", "1/({expression})", "-{expression}",
             "{expression}{sum}{expression}", "{expression}{sum}{expression}"},
            3}},
          {"variable", {{"x", "y", "X", "Y"}}},
          {"xy", {{"x", "y"}}},
          {"number", {{"0", "1", "2", "0,5", "3.25", "pi", "1e3", "1e39", "2x", "ab"}}},
          {"operator", {{"+", "-", "*", "/"}}},
          {"sum", {{"+", "-", "*"}}},
          {"function", {{"sqrt", "sin", "cos", "tan", "arctan", "abs", "sqr", "foo"}}},
      }};
  return grammar;
}

}  // namespace oblast::testing
