/*
 * Maps each run-time error to the Russian message the program stops with, carrying the run-time
 * error number; None has no message.
 */
#include "pascal/pascal.h"

namespace oblast::pascal {

std::string RuntimeMessage(RuntimeError error) {
  switch (error) {
    case RuntimeError::IntDivByZero:
      return "ошибка 200: деление на ноль (целое)";
    case RuntimeError::FloatOverflow:
      return "ошибка 205: переполнение (слишком большое число)";
    case RuntimeError::InvalidOp:
      return "ошибка 207: недопустимая операция (корень или логарифм отрицательного числа, 0/0)";
    case RuntimeError::FloatDivByZero:
      return "ошибка 208: деление на ноль";
    case RuntimeError::None:
      break;
  }
  // Reached for None, and for any value the switch does not list.
  return {};
}

}  // namespace oblast::pascal
