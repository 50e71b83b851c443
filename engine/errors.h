#pragma once

#include <exception>
#include <string>

namespace oblast {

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

// The floating-point faults, raised by our own checks (never by traps or NaNs).
class EZeroDivideError : public EError {
 public:
  using EError::EError;
  const char* Kind() const override { return "zero-divide"; }
};

class EInvalidOpError : public EError {
 public:
  using EError::EError;
  const char* Kind() const override { return "invalid-op"; }
};

// A value that does not fit the 6-byte real, or a rounding to int32 that does not fit.
class EOverflowError : public EError {
 public:
  using EError::EError;
  const char* Kind() const override { return "overflow"; }
};

// The texts of the errors that no box ever shows; the command line prints them.
inline constexpr const char* kZeroDivideText = "деление на ноль";
inline constexpr const char* kInvalidOpText = "недопустимая операция с плавающей точкой";
inline constexpr const char* kOverflowText = "переполнение при операции с плавающей точкой";
inline constexpr const char* kRoundOverflowText = "переполнение при округлении";
inline constexpr const char* kTreeRangeText = "индекс узла вне диапазона 1..1000";

}  // namespace oblast
