// The verdict in Russian: a counterexample in a sentence and in its caption, the note on
// rounding, numbers as a Russian reader writes them.
#include <algorithm>
#include <charconv>

#include "drill/verdict.h"
#include "drill/verdict_probe.h"

namespace oblast::drill {

namespace {

using pascal::Answer;

// Maps the kind of an exact reply to its phrase for the sentence. Output, and any kind the switch
// does not list, falls through to the phrase for other text.
const char* Said(Reply::Kind kind) {
  switch (kind) {
    case Reply::Kind::Yes:
      return "принадлежит";
    case Reply::Kind::No:
      return "не принадлежит";
    case Reply::Kind::Runtime:
      return "не определено (деление на ноль, корень или логарифм вне области определения)";
    case Reply::Kind::Silent:
      return "ничего не выводит";
    case Reply::Kind::Output:
      break;
  }
  return "выводит другой текст";
}

// Rounds once to two places and marks with "≈" only when the rounding changed the value. For
// example, 1/4 becomes 25/100 with no sign, while 1/3 becomes 33/100 and gets "≈".
std::string TwoDecimals(const exact::Rational& value) {
  const exact::Rational rounded = exact::RoundToPlaces(value, 2);
  return (rounded == value ? "" : "≈") + RussianDecimal(exact::DecimalText(rounded));
}

// An exact expression as print writes it: "0.5+sqrt(0.75)" as "0,5+√0,75", "pi" as "π".
std::string Pretty(const std::string& text) {
  // Walks the text one token at a time. It turns "sqrt(...)" into a root sign, "pi" into π, '-'
  // into a true minus and '.' into a decimal comma, and copies every other character as it stands.
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 5, "sqrt(") == 0) {
      // The argument runs to the first ')' after the call. If there is none, the rest of the text
      // is taken and the walk ends.
      const std::size_t close = text.find(')', i);
      const std::string inside = text.substr(i + 5, close - i - 5);
      const bool plain = inside.find_first_not_of("0123456789.") == std::string::npos;
      out.append("√");
      // An argument of only digits and points is written bare with a decimal comma, as "√0,75".
      // Any other argument keeps its parentheses and its text unchanged.
      if (plain) {
        out.append(RussianDecimal(inside));
      } else {
        out.append("(").append(inside).append(")");
      }
      i = close == std::string::npos ? text.size() : close + 1;
    } else if (text.compare(i, 2, "pi") == 0) {
      out += "π";
      i += 2;
    } else if (text[i] == '-') {
      out += "\u2212";
      ++i;
    } else {
      out += text[i] == '.' ? ',' : text[i];
      ++i;
    }
  }
  return out;
}

// One coordinate for a person: the decimal as it stands (or to two places for a caption), an
// exact expression with its value to two places.
std::string Coordinate(const std::string& text, double value, bool caption) {
  // A decimal coordinate is shown as written, or rounded to two places in a caption. An exact
  // expression is shown in full with its double value to two places, whatever the caption flag
  // says.
  if (const auto q = exact::ParseDecimal(text)) return caption ? TwoDecimals(*q) : RussianDecimal(text);
  const exact::Rational rounded = exact::RoundToPlaces(exact::FromDouble(value), 2);
  return Pretty(text) + " ≈ " + RussianDecimal(exact::DecimalText(rounded));
}

std::string At(const Counterexample& e, bool caption) {
  // A semicolon separates the coordinates, because the comma is already the decimal mark.
  std::string out = "(";
  out.append(Coordinate(DecimalX(e), e.x, caption));
  out.append("; ");
  out.append(Coordinate(DecimalY(e), e.y, caption));
  out.append(")");
  return out;
}

// What is typed into the program for a coordinate: the decimal, or the double nearest to an
// exact expression.
std::string Typed(const std::string& text, double value) {
  // The text goes into the program as typed, so it keeps its '.' and ASCII minus. For an
  // expression, to_chars gives the shortest text that reads back as the same double.
  if (exact::ParseDecimal(text)) return text;
  char out[64];
  const auto end = std::to_chars(out, out + sizeof out, value);
  return std::string(out, end.ptr);
}

}  // namespace

std::string CounterexampleSentence(const Counterexample& example, const Membership& target,
                                   const Membership& student,
                                   const std::string& runtimeMessage) {
  // The target and the student's condition are judged exactly at the point. The compiled program
  // then runs on its doubles p.dx and p.dy, so the two can disagree on a boundary.
  const exact::Point p = ExactPointOf(example);
  std::string out = std::string("ответ задачи: ") + Said(target.Exact(p).kind) +
                    "; ваше условие: " + Said(student.Exact(p).kind);
  const Answer compiled = student.At(p.dx, p.dy);
  out += "; программа с вашим условием при вводе " + Typed(DecimalX(example), example.x) + " " +
         Typed(DecimalY(example), example.y);
  // A runtime stop is reported with the caller's message when one is given, and otherwise with the
  // message for the compiled error.
  if (compiled.kind == Answer::Kind::Runtime) {
    out += " остановится: " +
           (runtimeMessage.empty() ? pascal::RuntimeMessage(compiled.error) : runtimeMessage);
  } else {
    // Any kind other than Yes or Runtime is printed as "не принадлежит".
    out += std::string(" выведет '") +
           (compiled.kind == Answer::Kind::Yes ? "принадлежит" : "не принадлежит") + "'";
    // The compiled program agrees here with the exact answer of the task, yet the point still
    // counts as a counterexample. The added note blames the binary storage of the numbers, and it
    // is never added for a runtime counterexample.
    const bool rightByRounding =
        (compiled.kind == Answer::Kind::Yes) == (target.Exact(p).kind == Reply::Kind::Yes) &&
        example.kind != Counterexample::Kind::Runtime;
    if (rightByRounding) out += " — лишь потому, что компьютер хранит эти числа с округлением";
  }
  return out;
}

std::string TwoDecimalCaption(const Counterexample& example) { return At(example, true); }

std::string PointText(const Counterexample& example) { return At(example, false); }

// Builds one clause per kind of counterexample, always with the full coordinates rather than the
// caption form.
std::string DescribeCounterexample(const Counterexample& example,
                                   const std::string& runtimeMessage) {
  const std::string at = At(example, false);
  const std::string point = "точка " + at;
  switch (example.kind) {
    case Counterexample::Kind::Missing:
      return point + " принадлежит области, а условие её не включает";
    case Counterexample::Kind::Extra:
      return point + " не принадлежит области, а условие её включает";
    case Counterexample::Kind::Runtime:
      return "в точке " + at + " программа останавливается: " +
             (runtimeMessage.empty() ? pascal::RuntimeMessage(example.error) : runtimeMessage);
    case Counterexample::Kind::Silent:
      return "в точке " + at + " программа ничего не выводит";
    case Counterexample::Kind::Output:
      return "в точке " + at + " программа выводит '" + example.written +
             "' — это не 'принадлежит' и не 'не принадлежит'";
  }
  // Reached only for a kind outside the switch; it then gives just the point.
  return point;
}

std::string RussianNumber(double value) {
  // The shortest form that reads back as the same double.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value);
  std::string out(text, end.ptr);
  // Negative zero prints as "0". The check must come before the minus is replaced, since
  // afterwards the text would no longer match "-0".
  if (out == "-0") out = "0";
  // A true minus sign, as in print.
  if (!out.empty() && out[0] == '-') out = "\u2212" + out.substr(1);
  std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

std::string RussianDecimal(std::string text) {
  // The same normalisation as RussianNumber, applied to text that is already decimal.
  if (text == "-0") text = "0";
  std::replace(text.begin(), text.end(), '.', ',');
  // A true minus sign, as in print.
  if (!text.empty() && text[0] == '-') text = "\u2212" + text.substr(1);
  return text;
}

namespace probe {

std::string RoundingNote(const exact::Point& p, bool targetSaysYes,
                         const std::vector<std::string>& inexact, bool wrong) {
  const std::string yes = "«принадлежит»", no = "«не принадлежит»";
  std::string numbers;
  // Joins the numbers as a Russian list. For example, {"0.1", "0.2", "0.3"} gives "0.1, 0.2 и
  // 0.3". The entries themselves are inserted unchanged.
  for (std::size_t k = 0; k < inexact.size(); ++k)
    numbers += (k == 0 ? "" : k + 1 == inexact.size() ? " и " : ", ") + inexact[k];
  // The two programs are always quoted with opposite answers. The noun and verb agree with the
  // count of inexact numbers, and an empty list falls back to decimal fractions in general. The
  // flag wrong picks the closing sentence.
  return "в точке (" + RussianDecimal(exact::DecimalText(p.x)) + "; " +
         RussianDecimal(exact::DecimalText(p.y)) + ") программа с ответом задачи выводит " +
         (targetSaysYes ? yes : no) + ", а программа с вашим условием — " +
         (targetSaysYes ? no : yes) + ": точка лежит на границе, а " +
         (inexact.empty()      ? std::string("десятичные дроби хранятся")
          : inexact.size() > 1 ? "числа " + numbers + " хранятся"
                               : "число " + numbers + " хранится") +
         " в компьютере неточно (в двоичной записи такая дробь бесконечна). " +
         (wrong ? "В точной арифметике ваше условие в этой точке верно"
                : "В точной арифметике оба условия здесь верны, и ответ засчитан");
}

}  // namespace probe

}  // namespace oblast::drill
