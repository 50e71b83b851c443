#pragma once

// The compiler's type rules and constant folding, apart from the grammar: the parser
// (expr_parser.cpp) reads the tokens and asks a TreeBuilder for each node; the builder gives
// the node its type, converts its operands, drops what the compiler drops, folds constants and
// refuses what the compiler refuses (typing.cpp). Private to pascal/.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "pascal/expr_parser.h"

namespace oblast::pascal {

class TreeBuilder {
 public:
  // `first` is the expression's first token: messages quote the student's text from there.
  TreeBuilder(std::string_view text, const std::vector<Token>& tokens, std::size_t first);

  // Leaves. A node index, or -1 after a fault.
  int Constant(ValueType type, Value value, const Token& at);
  int Variable(int slot, ValueType type, const Token& at);
  // An operator between two operands; `op` is the operator's token index.
  int Binary(NodeOp op, std::size_t opToken, int left, int right);
  // `not`, or the minus sign.
  int Unary(NodeOp op, const Token& opToken, int operand);
  // A System function (Abs ... Ord) applied to its argument; name and closing bracket tokens.
  int Call(NodeOp op, const Token& name, const Token& close, int arg);
  // A bracketed operand's text takes in its brackets.
  void Bracket(int node, std::size_t begin, std::size_t end);

  // The first fault wins; later ones are ignored. Always -1, to return from the parser.
  int Fail(const Token& at, ErrorCode code, std::initializer_list<std::string_view> args = {});
  int FailAt(std::size_t offset, ErrorCode code, std::initializer_list<std::string_view> args = {});
  // A token the lexer refused: its own fault.
  int Refuse(const Token& illegal);
  bool Failed() const { return error_.has_value(); }
  const std::optional<CompileError>& Error() const { return error_; }

  const Node& At(int i) const { return tree_->nodes[static_cast<std::size_t>(i)]; }
  std::shared_ptr<Tree> Finish(int root);

 private:
  Node& Mutable(int i) { return tree_->nodes[static_cast<std::size_t>(i)]; }
  int Add(const Node& n, int depth);
  int Leaf(NodeOp op, ValueType type, Value value, int slot, const Token& at);
  int Depth(int i) const;
  int Convert(int i, ValueType to);
  // Fail for the type rules: always false.
  bool Refused(const Token& at, ErrorCode code, std::initializer_list<std::string_view> args = {});
  bool TypeLogic(Node& n, std::size_t opToken);
  bool TypeArithmetic(Node& n, const Token& opToken);
  bool TypeIntegerDivision(Node& n, const Token& opToken);
  bool TypeComparison(Node& n, const Token& opToken);
  bool TypeCall(Node& n, const Token& name, int arg);
  void DropOperand(Node& n);
  int Fold(int i);
  bool FoldInteger(int i);
  Value FoldedIeee(int i) const;
  const Token& TokenAtOffset(std::size_t offset) const;

  std::string_view text_;
  const std::vector<Token>& tokens_;
  std::size_t first_;
  std::shared_ptr<Tree> tree_;
  std::vector<int> depth_;  // operations in the longest chain below each node
  std::optional<CompileError> error_;
};

// The type of a real literal: the narrowest that holds it exactly.
ValueType LiteralType(engine::Extended v);

}  // namespace oblast::pascal
