#include "cpp/cpp.h"

#include "cpp/advice.h"
#include "cpp/lexer.h"
#include "cpp/parser.h"
#include "cpp/tree.h"

namespace oblast::cpp {

CompileResult CompileCondition(std::string_view text) {
  CompileResult result;
  const std::vector<Token> tokens = Tokenize(text);
  auto tree = std::make_shared<Tree>();
  std::vector<Note> notes;
  ExpressionParser parser(text, tokens, 0, *tree, notes);
  const std::optional<std::int32_t> root = parser.Expression();
  if (root) {
    // What is left over: the condition's `)` closes the if early (g++ then stumbles on the
    // program's own `)`, just after the condition), or two operands stand side by side.
    const Token& t = tokens[parser.Position()];
    if (t.kind == TokenKind::Illegal) {
      parser.Fail(t.begin, t.problem, text.substr(t.begin, t.end - t.begin));
    } else if (t.Is(")")) {
      parser.Fail(tokens.back().begin, ErrorCode::ExtraBracket,
                  text.substr(0, t.end));
    } else if (t.kind != TokenKind::End) {
      const Node& last = tree->nodes[static_cast<std::size_t>(*root)];
      // g++ expects `)` just after the operand before.
      parser.Fail(tokens[parser.Position() - 1].end, ErrorCode::MissingOperator, text.substr(t.begin, t.end - t.begin),
                  text.substr(last.begin, last.end - last.begin));
    }
  }
  if (parser.Error()) {
    result.error = parser.Error();
    return result;
  }
  tree->root = *root;
  auto compiled = std::make_shared<CompiledCondition>();
  compiled->grid = BuildGridProgram(*tree);
  compiled->tree = std::move(tree);
  compiled->text = std::string(text);
  result.condition = std::move(compiled);
  result.notes = std::move(notes);
  return result;
}

}  // namespace oblast::cpp
