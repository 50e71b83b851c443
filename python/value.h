#pragma once

// A value of the running condition and the operations on it, as CPython computes them: floats
// are doubles, ints exact (held in 64 bits; every int of a condition is a literal or a rounding
// of a float), bools are ints, a negative float to a fractional power is a complex number.
// An operation CPython refuses throws Raised with the exception's name and the advice.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "python/python.h"

namespace oblast::python {

struct Value {
  enum class Kind : std::uint8_t { None, Bool, Int, Float, Complex, String, Tuple, Function, Module };
  Kind kind = Kind::None;
  std::int64_t i = 0;  // Bool, Int; Tuple: its length
  double re = 0, im = 0;  // Float, Complex
  std::string text;    // String; Function: its name
  std::vector<Value> items;  // Tuple

  static Value Bool(bool b) { Value v; v.kind = Kind::Bool; v.i = b; return v; }
  static Value Int(std::int64_t n) { Value v; v.kind = Kind::Int; v.i = n; return v; }
  static Value Float(double d) { Value v; v.kind = Kind::Float; v.re = d; return v; }
  static Value Complex(double r, double m) { Value v; v.kind = Kind::Complex; v.re = r; v.im = m; return v; }
  bool IsNumber() const { return kind == Kind::Bool || kind == Kind::Int || kind == Kind::Float; }
  bool IsInt() const { return kind == Kind::Bool || kind == Kind::Int; }
  double AsDouble() const { return IsInt() ? static_cast<double>(i) : re; }
};

struct Raised {
  Exception exception;
  std::string message;
};

[[noreturn]] inline void Raise(Exception e, std::string message) {
  throw Raised{e, std::move(message)};
}

// The type's name as CPython's messages write it: 'float', 'int', 'complex', ...
std::string_view TypeName(const Value& v);
bool Truth(const Value& v);

}  // namespace oblast::python
