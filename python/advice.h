#pragma once

// Every message of the Python reading in one place, Russian, quoting the student's own text:
// the faults the tokenizer and the grammar meet (CPython's SyntaxError) and the exceptions the
// running condition raises.

#include <cstdint>
#include <string>
#include <string_view>

namespace oblast::python {

// The tokenizer's faults.
std::string InvalidCharacterMessage(std::string_view character, std::uint32_t codePoint);
std::string BadNumberMessage(std::string_view text, std::string_view base);
std::string MissingMultiplyMessage(std::string_view number);
std::string LeadingZerosMessage(std::string_view number);
std::string UnclosedStringMessage();
std::string UnmatchedBracketMessage(std::string_view bracket);

// The grammar's: `token` is the token where the reading stopped, `previous` the one before it.
std::string UnexpectedTokenMessage(std::string_view token, std::string_view previous,
                                   std::string_view next);
std::string UnexpectedEndMessage(std::string_view previous);
std::string UnclosedBracketMessage(std::string_view bracket);
std::string EmptyConditionMessage();
std::string AssignmentMessage(std::string_view left);

// The exceptions, with what the student most likely meant.
std::string UnknownNameMessage(std::string_view name);
std::string UnknownAttributeMessage(std::string_view name);
std::string CaretMessage(std::string_view expression);         // x^2 on floats
std::string AmpersandMessage(std::string_view op);             // x > 0 & y > 0
std::string ComplexComparisonMessage(std::string_view power);  // x**0.5 < 1 at x < 0
std::string ComplexArgumentMessage(std::string_view function);
std::string OperandTypesMessage(std::string_view op, std::string_view left, std::string_view right);
std::string NotCallableMessage(std::string_view what);
std::string ArgumentCountMessage(std::string_view function);
std::string DivisionByZeroMessage(std::string_view expression);
std::string ZeroPowerMessage(std::string_view expression);
std::string DomainMessage(std::string_view function);
std::string OverflowMessage(std::string_view expression);
std::string ConversionMessage(std::string_view function, bool nan);

}  // namespace oblast::python
