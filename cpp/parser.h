#pragma once

// Recursive descent over C++'s expression grammar (private to cpp/): one function per rule,
// each typing and folding what it builds as g++ does. Used for the condition and for the
// conditions of a whole program's if statements.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "cpp/cpp.h"
#include "cpp/lexer.h"
#include "cpp/tree.h"

namespace oblast::cpp {

class ExpressionParser {
 public:
  // `tokens` ends with End; the text is the whole source the tokens' ranges point into.
  ExpressionParser(std::string_view text, const std::vector<Token>& tokens, std::size_t at,
                   Tree& tree, std::vector<Note>& notes);

  // The types of x and y: double, or int in a program that declares them so.
  void SetVariableTypes(Type x, Type y) { varTypes_[0] = x, varTypes_[1] = y; }

  // expression: assignment-expression { , assignment-expression }; null on the first error.
  std::optional<std::int32_t> Expression();

  std::size_t Position() const { return at_; }
  const std::optional<CompileError>& Error() const { return error_; }
  void Fail(std::size_t offset, ErrorCode code, std::string_view quoted,
            std::string_view extra = {});

 private:
  using Result = std::optional<std::int32_t>;
  Result Assignment();
  Result Conditional();
  Result LogicalOr();
  Result LogicalAnd();
  Result InclusiveOr();
  Result ExclusiveOr();
  Result BitAnd();
  Result Equality();
  Result Relational();
  Result Shift();
  Result Additive();
  Result Multiplicative();
  Result Unary();
  Result Postfix();
  Result Primary();
  Result Name(const Token& t, Node n);
  Result Call(const Token& name, Func func, int arity);
  Result Step(const Token& op, std::int32_t target, bool postfix);

  const Token& Peek() const { return tokens_[at_]; }
  bool Accept(std::string_view symbol);
  std::int32_t Add(Node node);
  std::int32_t Convert(std::int32_t index, Type type);
  std::int32_t Binary(Op op, std::int32_t a, std::int32_t b, std::size_t opAt);
  void Fold(std::int32_t index);
  void MissingOperand();
  std::string_view Text(std::size_t begin, std::size_t end) const;
  void NoteAt(std::size_t offset, std::string message);
  std::int32_t Comparison(Op op, std::int32_t left, std::int32_t right, std::size_t opAt);

  std::string_view text_;
  const std::vector<Token>& tokens_;
  std::size_t at_;
  Tree& tree_;
  std::vector<Note>& notes_;
  std::optional<CompileError> error_;
  int depth_ = 0;
  Type varTypes_[2] = {Type::Double, Type::Double};
  std::vector<bool> parenthesized_;  // per node: written in brackets
  std::vector<int> depth_of_;        // per node: the longest path below it
};

inline constexpr int kMaxNesting = 256;
// The longest chain of operations (`x+x+...+x`) read: the evaluation walks the tree recursively.
inline constexpr int kMaxDepth = 3000;

}  // namespace oblast::cpp
