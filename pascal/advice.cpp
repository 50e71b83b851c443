/*
 * Turns fault codes into the Russian messages students see, and builds the longer messages that
 * quote the student's own text. kAdvice maps each ErrorCode to a pattern whose places {0}, {1},
 * ... are filled by Fill from the arguments, in order. ErrorAt and ErrorAtOffset wrap that text
 * with a position into a CompileError. kCharacters and kFunctions hold separate advice for unknown
 * characters and for foreign functions, read by CharacterAdvice and FunctionAdvice.
 * UnbracketedLogicMessage and NotBindsTightlyMessage walk the tokens around an operator to find
 * the operand the student meant; ChainedComparisonMessage works from the tree's nodes instead.
 */
#include "pascal/advice.h"

#include "pascal/expr_parser.h"

#include <algorithm>
#include <array>
#include <utility>

namespace oblast::pascal {

namespace {

// AdviceText searches these rows in order, and the first row with a matching code wins. Rows whose
// pattern is just {0}, such as IllegalCharacter and FunctionNeedsUnit, take their whole text from
// the caller; for example, Name in expr_parser.cpp passes FunctionAdvice's text.
struct AdviceRow {
  ErrorCode code;
  std::string_view text;  // {0}, {1}, ... are the places of the student's words
};

// The one table of what the Pascal reading says about a fault.
constexpr AdviceRow kAdvice[] = {
    {ErrorCode::IllegalCharacter, "{0}"},
    {ErrorCode::UnclosedComment, "комментарий не закрыт: не хватает «{0}»"},
    {ErrorCode::UnclosedString, "строка не закрыта: не хватает кавычки '"},
    {ErrorCode::MissingExponent,
     "в записи числа после e должен идти показатель степени: 1e5, 2.5e-3"},
    {ErrorCode::MissingHexDigits, "после $ должны идти шестнадцатеричные цифры"},
    {ErrorCode::EmptyCondition, "условие пустое: напишите, например, x>0"},
    {ErrorCode::UnexpectedEnd, "условие обрывается: после {0} не хватает числа или переменной"},
    {ErrorCode::MissingOperand, "здесь ожидалось число, переменная или скобка, а стоит {0}"},
    {ErrorCode::OperandBeforeKeyword, "перед {0} не хватает числа или переменной"},
    {ErrorCode::MissingOperator, "пропущен знак действия или and/or перед «{0}»"},
    {ErrorCode::MissingMultiply, "между числом и буквой нужен знак умножения: {0}*{1}"},
    {ErrorCode::DecimalComma, "дробная часть числа пишется через точку: {0}.{1}"},
    {ErrorCode::StrayComma,
     "запятая здесь не к месту: дробная часть числа пишется через точку (0.5)"},
    {ErrorCode::Power, "степени ^ в Паскале нет: x в квадрате — x*x или sqr(x)"},
    {ErrorCode::PowerStars, "степени ** без модуля math нет: x в квадрате — x*x или sqr(x)"},
    {ErrorCode::ReversedComparison, "знак «{0}» пишется наоборот: {1}"},
    {ErrorCode::DoubleEquals, "сравнение в Паскале — один знак ="},
    {ErrorCode::NotEqualSign, "«не равно» в Паскале — знак <>"},
    {ErrorCode::TwoComparisons, "два знака сравнения подряд: «{0}»"},
    {ErrorCode::ChainedComparison,
     "двойного сравнения в Паскале нет: «{0}» пишется {1}; здесь логическое значение "
     "сравнивается с числом"},
    {ErrorCode::UnbracketedLogic,
     "{0} связывает сильнее сравнения, поэтому «{1}» читается как {2}: возьмите каждое "
     "сравнение в скобки — {3}"},
    {ErrorCode::NotBindsTightly,
     "not относится только к ближайшему операнду: «{0}» читается как {1}; пишите {2}"},
    {ErrorCode::BooleanOperand,
     "знак «{0}» нельзя применить к логическому значению (сравнению): проверьте скобки"},
    {ErrorCode::StringOperand, "строку в кавычках нельзя сравнивать с числом или считать с ней"},
    {ErrorCode::IntegerOnly,
     "{0} — только для целых чисел, а x и y вещественные: для деления пишите /, целую часть — "
     "trunc(...), например trunc(x) {0} 2"},
    {ErrorCode::OddNeedsInteger,
     "odd — только для целых: для вещественного x пишите odd(trunc(x)) или odd(round(x))"},
    {ErrorCode::OrdNeedsOrdinal, "ord — только для целых и логических значений"},
    {ErrorCode::NumberArgument, "у {0} аргумент должен быть числом, а не сравнением"},
    {ErrorCode::OneArgument, "у функции {0} один аргумент"},
    {ErrorCode::MissingArgument, "после «{0}» нужен аргумент в скобках: {0}(x)"},
    {ErrorCode::VariableCalled,
     "«{0}» — переменная, а не функция: после неё нужен знак действия, например {0}*(...)"},
    {ErrorCode::UnknownName, "неизвестное имя «{0}»{1}"},
    {ErrorCode::FunctionNeedsUnit, "{0}"},
    {ErrorCode::UnclosedBracket, "не закрыта {0}: поставьте «)»"},
    {ErrorCode::ExpectedCloseBracket, "ожидалась «)» {0}, а стоит {1}"},
    {ErrorCode::ExtraBracket, "лишняя закрывающая скобка «)»: у неё нет открывающей пары"},
    {ErrorCode::OperandBeforeBracket, "лишняя закрывающая скобка или пропущен операнд перед ней"},
    {ErrorCode::MisplacedSign, "«{0}» здесь не к месту: проверьте знаки сравнения и скобки"},
    {ErrorCode::SemicolonInCondition,
     "точка с запятой внутри условия: после условия сразу идёт {0}"},
    {ErrorCode::Expected, "ожидалось {0}, а стоит {1}"},
    {ErrorCode::NotACondition,
     "условие должно быть сравнением или их сочетанием (например x>0), а здесь {0}"},
    {ErrorCode::NotANumber, "здесь нужно число (выражение от {0}), а стоит логическое значение"},
    {ErrorCode::ConstantDivByZero, "деление на ноль: {0}"},
    {ErrorCode::ConstantOverflow, "переполнение при вычислении постоянного выражения"},
    {ErrorCode::IntegerTooBig, "слишком большое целое число"},
    {ErrorCode::NumberTooBigForRounding, "число слишком велико для {0}"},
    {ErrorCode::NestingTooDeep,
     "слишком глубокая вложенность скобок и знаков: упростите выражение"},
    {ErrorCode::ExpressionTooLong, "выражение слишком длинное: упростите его"},
    {ErrorCode::Unsupported,
     "'{0}' не поддерживается: в программе экзамена только if, write и readln"},
    {ErrorCode::UnsupportedType,
     "тип {0} не поддерживается: переменные программы — real и boolean"},
    {ErrorCode::InputNotReal, "переменная {0} должна быть real: программа читает в неё число"},
    {ErrorCode::DuplicateVariable, "переменная {0} уже описана"},
    {ErrorCode::UnknownIdentifier, "неизвестный идентификатор {0}"},
    {ErrorCode::ElseAfterSemicolon, "else без своего if: перед else не ставится ';'"},
    {ErrorCode::MissingEnd, "программа оборвалась: не хватает end"},
    {ErrorCode::MissingSemicolon, "ожидалось ';' между операторами, а стоит {0}"},
    {ErrorCode::ExpectedStatement, "ожидался оператор, а стоит {0}"},
    {ErrorCode::UnknownStatement,
     "неизвестный оператор {0}: поддерживаются if, write, writeln, readln"},
    {ErrorCode::WriteItem, "в write поддерживаются только строки в апострофах и переменные x, y"},
    {ErrorCode::WriteFormat, "формат вывода (:ширина) не поддерживается"},
    {ErrorCode::CharacterCode, "символы в виде #код не поддерживаются: пишите текст в кавычках"},
    {ErrorCode::ReadTwice, "повторное чтение не поддерживается: x и y читаются один раз"},
    {ErrorCode::ReadOnlyInput, "поддерживается только чтение x и y: readln(x, y)"},
    {ErrorCode::ReadBoth, "поддерживается только чтение обеих переменных сразу: readln(x, y)"},
    {ErrorCode::AssignInput,
     "присваивание переменной {0} не поддерживается: x и y только читаются"},
    {ErrorCode::IncompatibleTypes,
     "несовместимые типы: {0} нельзя присвоить переменной {1} типа {2}"},
    {ErrorCode::MissingDot, "после последнего end нужна точка: end."},
    {ErrorCode::TrailingText, "лишний текст после операторов"},
    {ErrorCode::ExpectedProgramName, "ожидалось имя программы"},
};

// What a student most likely meant by a character Pascal does not know.
struct CharacterRow {
  // Compared with the decoded code point rather than the bytes, so each row matches one character
  // whatever its UTF-8 length.
  char32_t character;
  std::string_view text;
};
// Searched before CharacterAdvice's general rules, so the Cyrillic х and у get this
// keyboard-layout advice rather than the general Russian-letter message.
constexpr CharacterRow kCharacters[] = {
    {U'х', "буква «х» набрана по-русски: переключите раскладку и наберите латинскую x"},
    {U'Х', "буква «х» набрана по-русски: переключите раскладку и наберите латинскую x"},
    {U'у', "буква «у» набрана по-русски: переключите раскладку и наберите латинскую y"},
    {U'У', "буква «у» набрана по-русски: переключите раскладку и наберите латинскую y"},
    {U'≤', "знака ≤ в Паскале нет: пишите <="},
    {U'≥', "знака ≥ в Паскале нет: пишите >="},
    {U'≠', "знака ≠ в Паскале нет: пишите <>"},
    {U'²', "степени ² в Паскале нет: пишите x*x или sqr(x)"},
    {U'³', "степени ³ в Паскале нет: пишите x*x*x"},
    {U'−', "это не минус, а тире: наберите обычный знак -"},
    {U'–', "это не минус, а тире: наберите обычный знак -"},
    {U'—', "это не минус, а тире: наберите обычный знак -"},
    {U'×', "знак умножения в Паскале — звёздочка *"},
    {U'·', "знак умножения в Паскале — звёздочка *"},
    {U'÷', "знак деления в Паскале — косая черта /"},
    {U':', "знак деления в Паскале — косая черта /"},
    {U'√', "корень в Паскале — функция sqrt(...)"},
    {U'|', "модуля |...| в Паскале нет: пишите abs(...); «или» — слово or"},
    {U'!', "знака ! в Паскале нет: «не равно» — это <>, «не» — слово not"},
    {U'&', "знака & в Паскале нет: «и» — слово and, каждое сравнение в скобках"},
    {U'"', "кавычки в Паскале одинарные: '...'"},
};

// Functions of other languages or units, and what to write instead.
struct FunctionRow {
  // HasWord compares each blank-separated word exactly with the name, so a name matches only as a
  // whole word.
  std::string_view names;  // separated by blanks
  std::string_view text;   // {0} is the name as written
};
// The first row holding the name gives the advice. A name that is in no row gets no advice, and
// Name in expr_parser.cpp then reports it as unknown.
constexpr FunctionRow kFunctions[] = {
    {"tg tan",
     "функции {0} в программе без модулей нет (tan есть только в модуле math): пишите "
     "sin(x)/cos(x)"},
    {"ctg cot cotan",
     "функции {0} в программе без модулей нет (tan есть только в модуле math): пишите "
     "cos(x)/sin(x)"},
    {"power pow",
     "функция {0} есть только в модуле math, а в программах экзамена его нет: x в квадрате — "
     "x*x или sqr(x)"},
    {"max min",
     "функция {0} есть только в модуле math: сравните числа сами, например (y<=x) and "
     "(y<=2)"},
    {"lg log log10 log2 logn",
     "функции {0} без модуля math нет: логарифм — ln(x), а lg(x) = ln(x)/ln(10)"},
    {"floor ceil", "функция {0} есть только в модуле math: целая часть — int(x) или trunc(x)"},
    {"arcsin arccos arctg atan asin acos",
     "функции {0} без модуля math нет: арктангенс — arctan(x)"},
    {"sign sgn", "функция {0} есть только в модуле math: сравните с нулём, например x>0"},
    {"mod fabs modul", "модуль числа — abs(x)"},
    {"root sqroot koren", "корень — sqrt(x)"},
    {"ctan", "пишите cos(x)/sin(x)"},
};

// Copies the pattern byte by byte, replacing each {d}, where d is one decimal digit, with the d-th
// argument. A place with no argument leaves nothing, and a brace not followed by a digit and }
// stays as text. Example: "{0}*{1}" with {"2", "x"} gives "2*x". Because only one digit is read,
// "{10}" is copied literally.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
        pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
      const auto k = static_cast<std::size_t>(pattern[i + 1] - '0');
      if (k < args.size()) out += *(args.begin() + k);
      // Together with the loop's ++i this skips the digit and the closing brace.
      i += 2;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

// Splits the list at single blanks and compares each word whole, so "tan" matches "tg tan" but
// "ta" does not.
bool HasWord(std::string_view list, std::string_view word) {
  std::size_t i = 0;
  while (i < list.size()) {
    // For the last word find returns npos, and min clamps that to the list's end.
    const std::size_t end = std::min(list.find(' ', i), list.size());
    if (list.substr(i, end - i) == word) return true;
    i = end + 1;
  }
  return false;
}

}  // namespace

// A code with no row gets a general message rather than an empty string.
std::string AdviceText(ErrorCode code, std::initializer_list<std::string_view> args) {
  for (const AdviceRow& row : kAdvice) {
    if (row.code == code) return Fill(row.text, args);
  }
  return "ошибка в тексте программы";
}

CompileError ErrorAt(const Token& at, ErrorCode code,
                     std::initializer_list<std::string_view> args) {
  return CompileError{at.line, at.column, AdviceText(code, args), code};
}

// For faults found in the raw text rather than at a token; LineColumnAt turns the byte offset into
// the line and column.
CompileError ErrorAtOffset(std::string_view text, std::size_t offset, ErrorCode code,
                           std::initializer_list<std::string_view> args) {
  CompileError e;
  LineColumnAt(text, offset, e.line, e.column);
  e.message = AdviceText(code, args);
  e.code = code;
  return e;
}

// Takes the message and code the lexer stored in the token instead of a table row, so a refused
// token keeps the lexer's own wording.
CompileError IllegalTokenError(const Token& illegal) {
  return CompileError{illegal.line, illegal.column, illegal.message, illegal.problem};
}

// character is the character's text, used for quoting, and code is its code point. Checks run in
// this order: the table of known look-alikes, then ? ~ ` and \, then any letter in U+0400..U+04FF,
// then control characters, and last a general message quoting the character.
std::string CharacterAdvice(std::string_view character, char32_t code) {
  for (const CharacterRow& row : kCharacters) {
    if (row.character == code) return std::string(row.text);
  }
  const std::string quoted = "«" + std::string(character) + "»";
  if (code == '?' || code == '~' || code == '`' || code == '\\') {
    return "символ " + quoted + " в Паскале не используется";
  }
  if (code >= 0x400 && code <= 0x4FF) {
    return "русская буква " + quoted +
           " в выражении: имена в Паскале пишутся латинскими буквами (x, y, sqrt, and, or)";
  }
  if (code < 0x20 || code == 0x7F) return "недопустимый управляющий символ в тексте";
  return "недопустимый символ " + quoted + ": в Паскале его нет";
}

// The row's {0} is filled with the name as it was written.
std::optional<std::string> FunctionAdvice(std::string_view name) {
  for (const FunctionRow& row : kFunctions) {
    if (HasWord(row.names, name)) return Fill(row.text, {name});
  }
  return std::nullopt;
}

namespace {

bool IsLogic(const Token& t) {
  return t.IsKeyword("and") || t.IsKeyword("or") || t.IsKeyword("xor");
}

// A symbol token whose text is one of the six relation signs; this is the same set as IsRelational
// in expr_parser.cpp.
bool IsRelation(const Token& t) {
  return t.kind == TokenKind::Symbol && (t.text == "=" || t.text == "<>" || t.text == "<" ||
                                         t.text == ">" || t.text == "<=" || t.text == ">=");
}

// Where the student's operand that ends before tokens[op] begins: back to an unmatched `(`, an
// and/or/xor at the same depth, or the expression's start.
std::size_t LeftOperandStart(const std::vector<Token>& tokens, std::size_t first, std::size_t op) {
  // Walks left from op. A ) raises depth so that a bracketed group is passed over whole. A ( at
  // depth 0 is the unmatched bracket the operand sits in, and it stops the walk, as do and, or,
  // xor or not at depth 0. Example: in (a>0 and b), walking from and stops after the (, returning
  // the index of a.
  int depth = 0;
  std::size_t i = op;
  while (i > first) {
    const Token& t = tokens[i - 1];
    if (t.IsSymbol(")")) ++depth;
    // The post-decrement runs in both cases; after the break its value is no longer read.
    if (t.IsSymbol("(") && depth-- == 0) break;
    if (depth == 0 && (IsLogic(t) || t.IsKeyword("not"))) break;
    --i;
  }
  return i;
}

// One past the student's operand that starts after tokens[op]: up to an unmatched `)`, an
// and/or/xor at the same depth, or a token that ends the expression.
std::size_t RightOperandEnd(const std::vector<Token>& tokens, std::size_t op) {
  // Walks right from the token after op using the same depth rule. It stops at an end or refused
  // token, at an unmatched ), and, at depth 0, at and/or/xor, ;, ,, := or any keyword except not,
  // div and mod, which can stand inside an operand. Example: in x>0 and y<1 then, starting from
  // and it stops at then. It returns op + 1 when nothing follows op.
  int depth = 0;
  std::size_t i = op + 1;
  for (; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == TokenKind::End || t.kind == TokenKind::Illegal) break;
    if (t.IsSymbol("(")) ++depth;
    if (t.IsSymbol(")") && depth-- == 0) break;
    if (depth == 0 && (IsLogic(t) || t.IsSymbol(";") || t.IsSymbol(",") || t.IsSymbol(":=") ||
                       (t.kind == TokenKind::Keyword && !t.IsKeyword("not") &&
                        !t.IsKeyword("div") && !t.IsKeyword("mod")))) {
      break;
    }
  }
  return i;
}

// The operand as the fix writes it: in brackets when a comparison stands in it outside
// brackets.
std::string Bracketed(const std::vector<Token>& tokens, std::size_t from, std::size_t to,
                      std::string text) {
  // Only a comparison at depth 0 needs brackets. For example, x>0 becomes (x>0), while (x>0) or
  // sqrt(x) is left as written.
  int depth = 0;
  bool comparison = false;
  for (std::size_t i = from; i < to; ++i) {
    if (tokens[i].IsSymbol("(")) ++depth;
    if (tokens[i].IsSymbol(")")) --depth;
    if (depth == 0 && IsRelation(tokens[i])) comparison = true;
  }
  return comparison ? "(" + text + ")" : text;
}

// A piece of the student's text for a message: blanks and line breaks as single blanks, a long
// piece shortened in the middle.
std::string Piece(std::string_view text, std::size_t begin, std::size_t end) {
  // Runs of blanks, TABs and line breaks become one blank, and leading ones are dropped, so "x >\n
  // 0" becomes "x > 0". An end past the text is clamped to the text's size.
  std::string out;
  for (std::size_t i = begin; i < end && i < text.size(); ++i) {
    const char c = text[i];
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // The limit counts bytes, so a Cyrillic piece is cut after fewer characters.
  constexpr std::size_t kLongest = 60;
  if (out.size() > kLongest) {
    // Both cut points are moved off UTF-8 continuation bytes (10xxxxxx): the head moves back and
    // the tail moves forward. This way no character is split, and at most 30 bytes are kept from
    // each end around the ellipsis.
    std::size_t head = kLongest / 2;
    while (head > 0 && (static_cast<unsigned char>(out[head]) & 0xC0) == 0x80) --head;
    std::size_t tail = out.size() - kLongest / 2;
    while (tail < out.size() && (static_cast<unsigned char>(out[tail]) & 0xC0) == 0x80) ++tail;
    out = out.substr(0, head) + "…" + out.substr(tail);
  }
  return out;
}

}  // namespace

std::string UnbracketedLogicMessage(std::string_view text, const std::vector<Token>& tokens,
                                    std::size_t first, std::size_t op, std::size_t operandsBegin,
                                    std::size_t operandsEnd) {
  // leftToken and rightToken bound the operands as the student meant them. begin and end then
  // widen that span to also cover the operands Pascal actually took, whichever reaches further.
  const std::size_t leftToken = LeftOperandStart(tokens, first, op);
  const std::size_t rightToken = RightOperandEnd(tokens, op);
  const std::size_t begin = std::min(tokens[leftToken].begin, operandsBegin);
  const std::size_t end =
      std::max(rightToken > op + 1 ? tokens[rightToken - 1].end : tokens[op].end, operandsEnd);
  const std::string quoted = Piece(text, begin, end);
  // Pascal's reading is the same span with brackets around the operands it took. Example: in x>0
  // and y<1, Pascal takes 0 and y, so the reading is x>(0 and y)<1 and the fix is (x>0) and (y<1).
  const std::string read = std::string(text.substr(begin, operandsBegin - begin)) + "(" +
                           std::string(text.substr(operandsBegin, operandsEnd - operandsBegin)) +
                           ")" + std::string(text.substr(operandsEnd, end - operandsEnd));
  const std::string reading = Piece(read, 0, read.size());
  // Each side gets brackets only when it holds a comparison outside brackets, so an operand that
  // is already bracketed, or has no comparison at all, stays as written.
  const std::string left = Bracketed(tokens, leftToken, op, Piece(text, begin, tokens[op].begin));
  const std::string right = Bracketed(tokens, op + 1, rightToken, Piece(text, tokens[op].end, end));
  // The places are filled as follows: {0} the operator, {1} the student's text, {2} Pascal's
  // reading and {3} the fix.
  return AdviceText(ErrorCode::UnbracketedLogic,
                    {tokens[op].text, quoted, reading, left + " " + tokens[op].text + " " + right});
}

std::string NotBindsTightlyMessage(std::string_view text, const std::vector<Token>& tokens,
                                   std::size_t notToken, std::size_t operandEnd) {
  // The operand the student meant runs from just after not up to the usual stop tokens, while
  // operandEnd is where the operand Pascal gave to not ends. Example: for not x>0, with operandEnd
  // just after x, the reading is (not x)>0 and the fix is not (x>0).
  const std::size_t rightToken = RightOperandEnd(tokens, notToken);
  const std::size_t begin = tokens[notToken].begin;
  const std::size_t end = std::max(
      rightToken > notToken + 1 ? tokens[rightToken - 1].end : tokens[notToken].end, operandEnd);
  // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of operator+.
  std::string read = "(";
  read.append(text.substr(begin, operandEnd - begin)).append(")");
  read.append(text.substr(operandEnd, end - operandEnd));
  std::string fix = "not (";
  fix.append(Piece(text, tokens[notToken].end, end)).append(")");
  return AdviceText(ErrorCode::NotBindsTightly,
                    {Piece(text, begin, end), Piece(read, 0, read.size()), fix});
}

// chain is the comparison whose left operand, first, is itself a comparison, and last is chain's
// right operand.
std::string ChainedComparisonMessage(std::string_view text, const Tree& tree, const Node& chain) {
  // left and right hold node indices into tree.nodes.
  const Node& first = tree.nodes[static_cast<std::size_t>(chain.left)];
  const Node& last = tree.nodes[static_cast<std::size_t>(chain.right)];
  // a<=x<=b, not (a<=x)<=b: the student did not bracket the first comparison
  const bool split = IsComparison(first.op) && last.type != ValueType::Boolean &&
                     first.begin < text.size() && text[first.begin] != '(';
  std::string fix = "как два сравнения, соединённые and, каждое в скобках";
  // The shared middle operand is first's right operand, so -1<=x<=2 gives (-1<=x) and (x<=2). When
  // the chain cannot be split, the advice is given in words instead.
  if (split) {
    const Node& middle = tree.nodes[static_cast<std::size_t>(first.right)];
    fix = "(";
    fix.append(Piece(text, first.begin, first.end)).append(") and (");
    fix.append(Piece(text, middle.begin, last.end)).append(")");
  }
  return AdviceText(ErrorCode::ChainedComparison, {Piece(text, chain.begin, chain.end), fix});
}

}  // namespace oblast::pascal
