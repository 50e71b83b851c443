#pragma once

#include <exception>
#include <string>

namespace oblast::engine {

// Every failure of the engine and of the build pass is one of these. The message is what a box
// would show; Kind() is the short name the command line prints.
class EError : public std::exception {
 public:
  explicit EError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  virtual const char* Kind() const = 0;

 private:
  std::string message_;
};

// A malformed expression; messages begin "неверное выражение".
class ESyntError : public EError {
 public:
  using EError::EError;
  const char* Kind() const override { return "syntax"; }
};

// An argument outside a function's domain (square root of a negative number); empty message.
class EOOError : public EError {
 public:
  EOOError() : EError(std::string()) {}
  const char* Kind() const override { return "domain"; }
};

// A slot of the tree or an entry of the value stack outside 1..1000.
class ERangeError : public EError {
 public:
  using EError::EError;
  const char* Kind() const override { return "range"; }
};

// The floating-point faults, raised by our own checks (never by traps or NaNs). They depend on the
// point, not on the expression's form: the graphs and the fill skip the point, as for EOOError.
class EArithmeticError : public EError {
 public:
  using EError::EError;
};

class EZeroDivideError : public EArithmeticError {
 public:
  using EArithmeticError::EArithmeticError;
  const char* Kind() const override { return "zero-divide"; }
};

class EInvalidOpError : public EArithmeticError {
 public:
  using EArithmeticError::EArithmeticError;
  const char* Kind() const override { return "invalid-op"; }
};

// A value that does not fit the 6-byte real, or a rounding to int32 that does not fit.
class EOverflowError : public EArithmeticError {
 public:
  using EArithmeticError::EArithmeticError;
  const char* Kind() const override { return "overflow"; }
};

// The texts of the errors that no box ever shows; the command line prints them.
inline constexpr const char* kZeroDivideText = "деление на ноль";
inline constexpr const char* kInvalidOpText = "недопустимая операция с плавающей точкой";
inline constexpr const char* kOverflowText = "переполнение при операции с плавающей точкой";
inline constexpr const char* kRoundOverflowText = "переполнение при округлении";
inline constexpr const char* kTreeRangeText = "индекс узла вне диапазона 1..1000";
inline constexpr const char* kStackRangeText = "переполнение стека значений (1000 элементов)";

// What the build pass's box says when an expression outgrows the tree or the value stack: the
// student has typed nothing wrong, the expression is only too deep for the 1000 slots.
inline constexpr const char* kTooLongText =
    "выражение слишком длинное для рисунка: его дерево не помещается в 1000 ячеек. Сократите "
    "его или разбейте длинные цепочки на группы в скобках, например "
    "((A)and(B))and((C)and(D)) вместо (A)and(B)and(C)and(D)";

}  // namespace oblast::engine
