/*
 * Builds the Russian messages for faults of the tokenizer and the grammar and for exceptions
 * raised while the condition runs. Most quote the student's text in «» through Q and add the
 * spelling Python expects, chosen from the offending token, its neighbours or the name. The
 * functions only compose strings from their arguments and keep no state.
 */
#include "python/advice.h"

#include <array>
#include <cstdio>

namespace oblast::python {

namespace {

// Wraps text in «» quotes, copying it byte for byte.
std::string Q(std::string_view s) {
  return "«" + std::string(s) + "»";
}

// What a character Python does not know most likely meant.
std::string_view Meant(std::uint32_t c) {
  // Several code points can share one spelling, e.g. 0xD7, 0x22C5 and 0x2219 all give "*"; a code
  // point not listed gives the empty view, and the message is then left without a hint.
  switch (c) {
    case 0x2264: return "<=";
    case 0x2265: return ">=";
    case 0x2260: return "!=";
    case 0xD7: case 0x22C5: case 0x2219: return "*";
    case 0xF7: case 0x2236: return "/";
    case 0x2212: case 0x2013: case 0x2014: return "-";
    case 0xB2: return "**2";
    case 0xB3: return "**3";
    case 0x221A: return "sqrt(...)";
    case 0x3C0: return "pi";
    case 0x2227: return "and";
    case 0x2228: return "or";
    case 0xAB: case 0xBB: case 0x201C: case 0x201D: return "'";
    default: return "";
  }
}

}  // namespace

std::string InvalidCharacterMessage(std::string_view character, std::uint32_t codePoint) {
  char code[16];
  // At least four upper-case hex digits follow U+, e.g. 0xD7 gives "U+00D7"; the buffer holds U+
  // and eight digits with room left.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
  std::string m = "символ " + Q(character) + " (" + code + ") Python не знает";
  const std::string_view meant = Meant(codePoint);
  if (!meant.empty()) m += ": пишут " + std::string(meant);
  return m;
}

std::string BadNumberMessage(std::string_view text, std::string_view base) {
  return "число " + Q(text) + " записано неверно (" + std::string(base) + " число)";
}

std::string MissingMultiplyMessage(std::string_view number) {
  return "после числа " + Q(number) + " нужен знак умножения: " + std::string(number) + "*x";
}

std::string LeadingZerosMessage(std::string_view number) {
  std::string_view rest = number;
  while (rest.size() > 1 && (rest.front() == '0' || rest.front() == '_')) rest.remove_prefix(1);
  return "целое число " + Q(number) + " с нулём впереди Python не принимает: пишут " +
         std::string(rest);
}

std::string UnclosedStringMessage() {
  return "кавычка не закрыта до конца строки";
}

std::string UnmatchedBracketMessage(std::string_view bracket) {
  return "лишняя закрывающая скобка " + Q(bracket);
}

std::string UnexpectedTokenMessage(std::string_view token, std::string_view previous,
                                   std::string_view next) {
  // An & right after an & means && was written, and likewise | after | means ||.
  if (token == "&" && previous == "&") return "в Python вместо && пишут and";
  if (token == "|" && previous == "|") return "в Python вместо || пишут or";
  if (token == "<>") return "в Python «не равно» пишется !=";
  if (token == "!") return "в Python вместо ! пишут not, а «не равно» пишется !=";
  // An = right after < or > means a space split <= or >=; an = just before > or < means => or =<
  // was typed.
  if (token == "=" && (previous == "<" || previous == ">")) {
    return "в Python между " + std::string(previous) + " и = не ставят пробел: " +
           std::string(previous) + "=";
  }
  if (token == "=" && next == ">") return "в Python «больше или равно» пишется >=, а не =>";
  if (token == "=" && next == "<") return "в Python «меньше или равно» пишется <=, а не =<";
  if (token == "=") return "в Python «равно» пишется ==";
  if (token == ",") {
    return "запятая здесь не к месту; дробную часть в Python отделяют точкой: 0.5, а не 0,5";
  }
  if (token == ":") return "двоеточие ставят после всего условия, внутри него оно не нужно";
  if (token == ";") return "точка с запятой внутри условия не нужна";
  if (token == "?") return "в Python нет оператора ?: — пишут A if C else B";
  if (token == "$") return "символ $ в Python не используется";
  // A bracket after any token gets the multiplication advice, e.g. previous "2" yields 2*(...).
  if (token == "(" && !previous.empty()) {
    return "перед скобкой " + Q(token) + " не хватает знака операции: " + std::string(previous) +
           "*(...)";
  }
  if (token == ")") return "перед " + Q(token) + " не хватает операнда";
  // After a logic keyword the advice names the missing condition before falling back to the
  // generic message.
  if (!previous.empty() && (previous == "and" || previous == "or" || previous == "not")) {
    return "после " + Q(previous) + " ждут условие, а стоит " + Q(token);
  }
  std::string m = "неожиданное " + Q(token);
  if (!previous.empty()) m += " после " + Q(previous);
  // The hint about a missing operator is added only when a token precedes and another follows the
  // one where the reading stopped.
  if (!next.empty() && previous != "") m += ": не хватает знака операции или and/or";
  return m;
}

std::string UnexpectedEndMessage(std::string_view previous) {
  // With no previous token nothing was read, so the end is reported as an empty condition.
  if (previous.empty()) return EmptyConditionMessage();
  return "условие оборвалось после " + Q(previous) + ": не хватает операнда";
}

std::string UnclosedBracketMessage(std::string_view bracket) {
  return "скобка " + Q(bracket) + " не закрыта";
}

std::string EmptyConditionMessage() {
  return "условие пусто";
}

std::string AssignmentMessage(std::string_view left) {
  // left is repeated before == so the advice shows the condition's own left side.
  return "в Python «равно» пишется ==: " + std::string(left) + " == ...; одно = — это присваивание";
}

std::string UnknownNameMessage(std::string_view name) {
  struct Hint {
    std::string_view name, text;
  };
  static constexpr std::array<Hint, 9> kHints = {{
      {"sqr", "в Python нет функции sqr: x**2 или x*x"},
      {"ln", "в Python натуральный логарифм — log(x)"},
      {"arctan", "в Python арктангенс — atan(x)"},
      {"tg", "в Python тангенс — tan(x)"},
      {"ctg", "в Python нет котангенса: 1/tan(x)"},
      {"power", "в Python степень пишется x**n или pow(x, n)"},
      {"div", "в Python целочисленное деление пишется //"},
      {"mod", "в Python остаток пишется %"},
      {"xor", "в Python исключающее или для условий пишут !=: (a) != (b)"},
  }};
  // The hints match names exactly and case-sensitively, so "Ln" skips the table and gets the case
  // advice "ln" below.
  for (const Hint& h : kHints) {
    if (h.name == name) return std::string(h.text) + " (NameError)";
  }
  // Only ASCII letters are lowered; every other byte stays as it is.
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::string m = "имя " + Q(name) + " не определено";
  // Any byte of 0x80 or above, which every multi-byte UTF-8 character has, marks the name as
  // non-Latin; this test comes before the case test.
  bool ascii = true;
  for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) {
    m += ": в нём есть русские или другие нелатинские буквы";
  } else if (lower != name) {
    m += ": в Python большие и малые буквы различаются, пишут " + lower;
  } else if (name == "true" || name == "false") {
    m += ": в Python пишут True и False";
  }
  return m + " (NameError)";
}

std::string UnknownAttributeMessage(std::string_view name) {
  return "в модуле math нет имени " + Q(name) + " (AttributeError)";
}

std::string CaretMessage(std::string_view expression) {
  std::string base(expression);
  // Only the first ^ becomes **, e.g. "x^2" becomes "x**2"; without a ^ the expression is quoted
  // as given.
  const std::size_t caret = base.find('^');
  std::string power = caret == std::string::npos
                          ? base
                          : base.substr(0, caret) + "**" + base.substr(caret + 1);
  return "в Python степень пишется " + power +
         "; ^ — это исключающее или, и для дробных чисел программа остановится с ошибкой TypeError";
}

std::string AmpersandMessage(std::string_view op) {
  // Any op other than "|" gets the & wording and the advice and.
  return std::string(op == "|" ? "| — побитовое «или»" : "& — побитовое «и»") +
         ": оно связывает сильнее сравнений и к дробным числам не применяется; для условий пишут " +
         (op == "|" ? "or" : "and") + " (TypeError)";
}

std::string ComplexComparisonMessage(std::string_view power) {
  return "здесь " + Q(power) +
         " — комплексное число (дробная степень отрицательного), а комплексные числа не "
         "сравнивают; корень пишут sqrt(...) (TypeError)";
}

std::string ComplexArgumentMessage(std::string_view function) {
  return "функции " + Q(function) + " досталось комплексное число (TypeError)";
}

std::string OperandTypesMessage(std::string_view op, std::string_view left, std::string_view right) {
  return "операция " + Q(op) + " не применяется к " + std::string(left) + " и " +
         std::string(right) + " (TypeError)";
}

std::string NotCallableMessage(std::string_view what) {
  return Q(what) + " — не функция: между ним и скобкой нужен знак операции (TypeError)";
}

std::string ArgumentCountMessage(std::string_view function) {
  return "функции " + Q(function) + " передано не то число аргументов (TypeError)";
}

std::string DivisionByZeroMessage(std::string_view expression) {
  return "в " + Q(expression) + " деление на ноль (ZeroDivisionError)";
}

std::string ZeroPowerMessage(std::string_view expression) {
  return "в " + Q(expression) + " ноль возводится в отрицательную степень (ZeroDivisionError)";
}

std::string DomainMessage(std::string_view function) {
  return "аргумент " + Q(function) + " вне области определения: math domain error (ValueError)";
}

std::string OverflowMessage(std::string_view expression) {
  return "значение " + Q(expression) + " слишком велико для числа с плавающей точкой (OverflowError)";
}

std::string ConversionMessage(std::string_view function, bool nan) {
  // nan selects the ValueError wording and anything else the infinity wording, matching the two
  // checks of ToInt.
  return Q(function) + (nan ? ": нечисло (nan) нельзя превратить в целое (ValueError)"
                            : ": бесконечность нельзя превратить в целое (OverflowError)");
}

}  // namespace oblast::python
