// Fuzz target: a condition text, as typed into the condition field, goes the way of the region
// fill: RewriteCondition, BuildTree, TreeToPostfix, then both EvalPostfix and the fill's prepared
// evaluation at a grid of points. The two must agree at every point: the same value, or a
// domain error exactly where the prepared form has its domain mark, and another error exactly
// where it has its fault mark. The rewriting is held to the plainly written replacements.
//
// An input that begins with the byte 0x01 is read instead as a postfix list, one token per line,
// so that lists no parser would make (too few or too many operands, a thousand pushes, unknown
// tokens) reach both evaluators as well.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "engine/real6.h"
#include "fuzz/fuzz_checks.h"
#include "plot/condition_rewrite.h"
#include "plot/postfix_eval.h"
#include "plot/prepared_condition.h"

using namespace oblast;
using oblast::fuzz::Check;

namespace {

// Replace every occurrence, left to right, never overlapping, Latin letters in any case.
std::string RefReplaceAll(std::string_view text, std::string_view pattern,
                          std::string_view replacement) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    bool match = i + pattern.size() <= text.size();
    for (std::size_t j = 0; match && j < pattern.size(); ++j) {
      match = upper(text[i + j]) == upper(pattern[j]);
    }
    if (match) {
      result += replacement;
      i += pattern.size();
    } else {
      result += text[i++];
    }
  }
  return result;
}

std::string RefRewrite(std::string_view text) {
  std::string s(engine::TrimText(text));
  s = RefReplaceAll(s, "\r\n", "");
  s = RefReplaceAll(s, "<=", "<");
  s = RefReplaceAll(s, ">=", ">");
  s = RefReplaceAll(s, "and", "&");
  s = RefReplaceAll(s, "xor", "^");
  s = RefReplaceAll(s, "or", "|");
  s = RefReplaceAll(s, "not", "!");
  s = RefReplaceAll(s, ",", ".");
  return s;
}

// The window and a sound command line only ever give UTF-8; the case folding of the Russian
// letters may read a malformed sequence differently from the plain Latin folding above.
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (c < 0x80) {
      n = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
    } else {
      return false;
    }
    if (s.size() - i - 1 < n) return false;
    for (std::size_t j = 1; j <= n; ++j) {
      if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void CompareEvaluators(const engine::PostfixList& list) {
  // Columns and rows as the fill makes them at a few scales, and points on the boundaries that
  // the default condition draws.
  static const long double kColumns[] = {-5.0L, -0.5L, 0.0L, 0.25L, 0.5L, 1.0L, 7.0L / 3, 1e-6L};
  static const long double kRows[] = {-1.0L, 0.0L, 0.25L, 0.5L, 2.0L, -20.0L};
  std::vector<double> xs;
  for (long double c : kColumns) xs.push_back(engine::Real6::FromExtended(c).Value());

  plot::PreparedCondition prepared(list);
  prepared.BeginFill(xs);
  for (long double yc : kRows) {
    const engine::Real6 y = engine::Real6::FromExtended(yc);
    prepared.EvaluateRow(y.Value());
    const double* result = prepared.Result();
    const int stride = prepared.ResultStride();
    for (std::size_t j = 0; j < xs.size(); ++j) {
      const double fast = result[j * stride];
      const engine::Real6 x = engine::Real6::FromExtended(xs[j]);
      const auto plain = oblast::fuzz::Capture([&] { return plot::EvalPostfix(list, x, y); });
      const std::string detail = oblast::fuzz::Describe(plain) + " at (" + std::to_string(xs[j]) +
                                 ", " + std::to_string(y.Value()) + "), prepared " +
                                 std::to_string(fast);
      if (plot::PreparedCondition::IsDomainMark(fast)) {
        Check(plain.failed && plain.kind == "domain", "prepared domain mark, plain not", detail);
      } else if (plot::PreparedCondition::IsArithmeticMark(fast)) {
        Check(plain.failed && (plain.kind == "zero-divide" || plain.kind == "invalid-op" ||
                               plain.kind == "overflow"),
              "prepared arithmetic mark, plain not", detail);
      } else if (plot::PreparedCondition::IsFaultMark(fast)) {
        Check(plain.failed && (plain.kind == "syntax" || plain.kind == "range"),
              "prepared fault mark, plain not", detail);
      } else {
        Check(!plain.failed && plain.value == fast, "prepared value differs from plain", detail);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!input.empty() && input[0] == '\x01') {
    const std::vector<std::string> list = Lines(input.substr(1));
    CompareEvaluators(list);
    return 0;
  }

  const std::string rewritten = plot::RewriteCondition(input);
  if (IsUtf8(input)) {
    Check(rewritten == RefRewrite(input), "RewriteCondition differs from the plain replacements",
          rewritten);
  }
  if (engine::TrimText(rewritten).empty()) return 0;

  engine::PostfixList list;
  {
    auto tree = std::make_unique<engine::TStrArray>();
    try {
      engine::BuildTree(rewritten, *tree, 1);
    } catch (const engine::EError& e) {
      oblast::fuzz::CheckErrorShape(e);
      return 0;
    }
    engine::TreeToPostfix(*tree, 1, list);
  }
  CompareEvaluators(list);
  return 0;
}
