#pragma once

// Every message of the Pascal reading, in one table (advice.cpp): a fault's code gives its
// Russian text, with the student's own words put into its places {0}, {1}, ... Private to
// pascal/.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/lexer.h"
#include "pascal/pascal.h"

namespace oblast::pascal {

// The text of a fault with its places filled in order.
std::string AdviceText(ErrorCode code, std::initializer_list<std::string_view> args = {});

// A fault at a token, or at a byte offset of the text.
CompileError ErrorAt(const Token& at, ErrorCode code,
                     std::initializer_list<std::string_view> args = {});
CompileError ErrorAtOffset(std::string_view text, std::size_t offset, ErrorCode code,
                           std::initializer_list<std::string_view> args = {});

// The fault of a token the lexer refused (kind Illegal): its code and message.
CompileError IllegalTokenError(const Token& illegal);

// What a student most likely meant by a character that Pascal does not know.
std::string CharacterAdvice(std::string_view character, char32_t code);

// What to write instead of a function that the exam's programs do not have (tg, power, ...).
std::optional<std::string> FunctionAdvice(std::string_view name);

// The message for an and/or/xor (tokens[op]) whose operands are not both truth values: the
// student's text around it quoted, as Pascal reads it, and the brackets the fix needs.
// `first` is the expression's first token; the operands Pascal took span the bytes
// [operandsBegin, operandsEnd).
std::string UnbracketedLogicMessage(std::string_view text, const std::vector<Token>& tokens,
                                    std::size_t first, std::size_t op, std::size_t operandsBegin,
                                    std::size_t operandsEnd);

// `not x>0`: the student's text from `not` (tokens[notToken]) to the end of the comparison it
// stands before, as Pascal reads it (not takes only the operand ending at operandEnd), and the
// fix.
std::string NotBindsTightlyMessage(std::string_view text, const std::vector<Token>& tokens,
                                   std::size_t notToken, std::size_t operandEnd);

struct Tree;
struct Node;
// `-1<=x<=2`: the comparison `chain` whose operand is itself a comparison, in the student's
// text, and the two comparisons joined by and.
std::string ChainedComparisonMessage(std::string_view text, const Tree& tree, const Node& chain);

}  // namespace oblast::pascal
