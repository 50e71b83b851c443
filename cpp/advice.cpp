/*
 * Turns each compile error code and each note into a Russian sentence that quotes the student's
 * text in guillemets and says what to write instead. Advice switches over the error codes, using
 * `quoted` and, for some codes, `extra`. The note functions splice their fragments into fixed
 * phrases that show how the construct is really read.
 */
#include "cpp/advice.h"

namespace oblast::cpp {

namespace {
// Wraps text in «», the one quoting style that every message uses.
std::string Q(std::string_view s) { return "«" + std::string(s) + "»"; }
}  // namespace

std::string Advice(ErrorCode code, std::string_view quoted, std::string_view extra) {
  // This unquoted copy is used where the message shows the correct code itself, as in
  // FunctionNotCalled and UndeclaredVariable.
  const std::string q(quoted);
  switch (code) {
    case ErrorCode::IllegalCharacter:
      return "символ " + Q(quoted) +
             " в C++ не используется: сравнения пишутся <=, >=, !=, степень — x*x или pow(x, 2)";
    case ErrorCode::UnclosedString:
      return "кавычка не закрыта: " + Q(quoted) + "; в условии строки не нужны";
    case ErrorCode::BadNumber:
      return "число записано неверно: " + Q(quoted) +
             " (умножение пишется явно: 2*x; дробная часть — через точку: 0.5)";
    case ErrorCode::EmptyCondition:
      return "условие пустое: между скобками if ( ) должно стоять условие";
    case ErrorCode::MissingOperand:
      return "перед " + Q(quoted) + " не хватает числа, переменной или выражения в скобках";
    case ErrorCode::ReversedComparison:
      // Only "=>" is advised as ">="; any other reversed sign, such as "=<", is advised as "<=".
      return "знак " + Q(quoted) + " в C++ не сравнение: пишется " +
             (quoted == "=>" ? std::string(">=") : std::string("<="));
    case ErrorCode::MissingOperator:
      // extra is the operand before and quoted the token after, so for `x y` extra is "x" and
      // quoted is "y".
      return "между " + Q(extra) + " и " + Q(quoted) +
             " не хватает знака операции (умножение пишется *, «и» — &&)";
    case ErrorCode::UnclosedBracket:
      return "скобка " + Q(quoted) + " не закрыта: не хватает )";
    case ErrorCode::ExtraBracket:
      return "лишняя закрывающая скобка: у " + Q(quoted) + " нет открывающей (";
    case ErrorCode::XorOnDouble:
      return "в C++ ^ — это исключающее или, для double оно не определено: x*x или pow(x, 2)";
    case ErrorCode::IntegerOnly:
      return "операция " + Q(quoted) +
             " в C++ определена только для целых, а здесь double (остаток от деления дробных — fmod)";
    case ErrorCode::DerefNumber:
      return "** в C++ нет: степень пишется x*x или pow(x, 2)";
    case ErrorCode::UnknownName:
      // An empty extra lists the declared names; otherwise extra is offered as the likely intended
      // name.
      return "имя " + Q(quoted) + " не объявлено" +
             (extra.empty() ? std::string(": переменные — x и y, функции — sqrt, pow, abs, sin, ...")
                            : "; может быть, " + std::string(extra) + "?");
    case ErrorCode::NotAFunction:
      return Q(quoted) + " — переменная, а не функция: умножение пишется *";
    case ErrorCode::FunctionNotCalled:
      // For quoted "sqrt", the message ends with sqrt(x).
      return "функция " + Q(quoted) + " записана без скобок: " + q + "(x)";
    case ErrorCode::WrongArguments:
      return "функция " + Q(quoted) + " не принимает такие аргументы: " + Q(extra);
    case ErrorCode::NotAssignable:
      return "слева от = должна стоять переменная, а стоит " + Q(quoted) +
             "; сравнение пишется ==";
    case ErrorCode::Unsupported:
      return Q(quoted) + " в условии этой задачи не нужно: в нём только x, y, числа и функции <cmath>";
    case ErrorCode::Expected:
      return "ожидалось " + Q(extra) + ", а стоит " + Q(quoted);
    case ErrorCode::NestingTooDeep:
      return "выражение слишком длинное или скобки вложены слишком глубоко: разбейте его на части";
    case ErrorCode::UnknownStatement:
      return Q(quoted) + " — не оператор: ожидались if, else, cin >>, cout << или printf";
    case ErrorCode::UndeclaredVariable:
      return "переменная " + Q(quoted) + " не объявлена: double " + q + ";";
    case ErrorCode::MissingSemicolon:
      return "перед " + Q(quoted) + " не хватает ;";
    case ErrorCode::MissingMain:
      return "нет функции int main()";
  }
  // Reached only for a value outside the enum's cases, which gives an empty message.
  return {};
}

std::string XorNote(std::string_view whole, std::string_view left, std::string_view rest,
                    bool alwaysTrue) {
  // For whole "y>=x^2", left "y>=x" and rest "^2", the note says it reads as (y>=x)^2; alwaysTrue
  // appends that it is always true.
  return "^ — исключающее или: " + std::string(whole) + " читается как (" + std::string(left) +
         ")" + std::string(rest) + (alwaysTrue ? " и всегда истинно" : "");
}

std::string IntegerDivisionNote(std::string_view division, long long value) {
  // Prints the quotient value the caller passes, e.g. "1/2" with 0.
  return std::string(division) + " в C++ — целочисленное деление, равно " + std::to_string(value);
}

std::string ChainNote(std::string_view left, std::string_view middle, std::string_view rest) {
  // For left "0<=y", middle "y" and rest "<=x*x", the note says it reads as (0<=y)<=x*x and
  // suggests 0<=y && y<=x*x.
  return "читается как (" + std::string(left) + ")" + std::string(rest) + ": напишите " +
         std::string(left) + " && " + std::string(middle) + std::string(rest);
}

std::string AssignmentNote() { return "= — присваивание; сравнение пишется =="; }

std::string NotOnLeftNote(std::string_view operand, std::string_view whole, std::string_view rest,
                          std::string_view fix) {
  // Shows that ! binds only to operand: whole reads as (!operand) followed by rest, and fix is the
  // suggested text.
  return "! относится только к " + Q(operand) + ": " + std::string(whole) + " читается как (!" +
         std::string(operand) + ")" + std::string(rest) + "; напишите " + std::string(fix);
}

std::string OverflowNote(std::string_view expression, long long value) {
  // Prints the int result the caller passes, i.e. what the program would compute.
  return std::string(expression) + " не помещается в int: программа получит " + std::to_string(value);
}

std::string CommaNote(std::string_view whole, std::string_view right, bool decimalComma) {
  // decimalComma adds the hint that a decimal part takes a point, for texts like 0,5<x.
  return ", — операция «запятая»: " + std::string(whole) + " читается как " + std::string(right) +
         (decimalComma ? "; дробная часть числа отделяется точкой: 0.5" : "");
}

}  // namespace oblast::cpp
