// Whole programs and statements on the Pascal reading, without fpc: the forms the exam's
// programs take, what they write, their faults with codes and what is not supported (fpc holds
// them in tests/exam/test_exam_fpc.cpp).
#include <gtest/gtest.h>

#include <string>

#include "pascal/program.h"

namespace oblast::pascal {
namespace {

std::string Output(const std::string& source, double x, double y) {
  const ProgramResult r = CompileProgram(source);
  if (!r.program)
    return "error " + std::to_string(r.error->line) + ":" + std::to_string(r.error->column);
  const Outcome o = r.program->Run(x, y);
  return o.kind == Outcome::Kind::Runtime ? "runtime " + std::to_string(static_cast<int>(o.error))
                                          : o.text;
}

TEST(PascalProgram, DanglingElseBelongsToTheNearestIf) {
  // Indented as if the else were the outer if's: Pascal gives it to the inner one.
  const std::string program =
      "if y > 0 then\n"
      "  if x > 0 then write('A')\n"
      "else write('B')\n";
  EXPECT_EQ(Output(program, 1, 1), "A");
  EXPECT_EQ(Output(program, -1, 1), "B");
  EXPECT_EQ(Output(program, 1, -1), "");  // outer if false, no else of its own
  // A begin ... end block gives the else to the outer if.
  const std::string block = "if y > 0 then begin if x > 0 then write('A') end else write('B')";
  EXPECT_EQ(Output(block, -1, 1), "");
  EXPECT_EQ(Output(block, 1, -1), "B");
}

TEST(PascalProgram, WholeProgramsAndStatementsReadTheInput) {
  EXPECT_EQ(Output("program t; var x, y: real; begin readln(x, y); if x > y then "
                   "writeln('принадлежит') end.",
                   2, 1),
            "принадлежит\n");
  // read(y, x): the first number goes to y
  EXPECT_EQ(
      Output("var x, y: real; begin read(y, x); if x > y then write('a') else write('b') end.", 2,
             1),
      "b");
  // without a read a whole program works on its zero globals
  EXPECT_EQ(Output("var x, y: real; begin if x = 0 then write('ноль') end.", 2, 1), "ноль");
  EXPECT_EQ(Output("{ comment } if x > 0 then write('it''s') (* more *) // and more\n", 1, 0),
            "it's");
  EXPECT_EQ(Output("write(x, ' ', y)", 0.5, -2),
            " 5.0000000000000000E-001 -2.0000000000000000E+000");
  EXPECT_EQ(Output("if sqrt(x) > y then write('a')", -1, 0), "runtime 207");
}

TEST(PascalProgram, FaultsAndWhatIsNotSupported) {
  const struct {
    const char* source;
    int line, column;
    ErrorCode code;
    const char* words;  // in the message
  } cases[] = {
      {"var x, y: real;\nbegin\n  while x < 1 do x := x + 1\nend.", 3, 3, ErrorCode::Unsupported,
       "не поддерживается"},
      {"var x, y: integer;\nbegin end.", 1, 11, ErrorCode::UnsupportedType, "не поддерживается"},
      {"var x, y: real; s: string;\nbegin end.", 1, 20, ErrorCode::UnsupportedType,
       "не поддерживается"},
      {"var x: real;\nbegin\n  readln(x, y)\nend.", 3, 13, ErrorCode::UnknownIdentifier,
       "неизвестный идентификатор y"},
      {"var x: real;\nbegin\n  if y > x then write('a')\nend.", 3, 6, ErrorCode::UnknownName,
       "переменные программы — x"},
      {"if y > 0 then write('a'); else write('b')", 1, 27, ErrorCode::ElseAfterSemicolon, "else"},
      {"if y > 0 write('a')", 1, 10, ErrorCode::Expected, "then"},
      {"if y > 0 then write('a", 1, 21, ErrorCode::UnclosedString, "не закрыта"},
      {"var x, y: real;\nbegin\n  write('a')\n", 4, 1, ErrorCode::MissingEnd, "end"},
      {"if y > 0 then write('a':5)", 1, 24, ErrorCode::WriteFormat, "формат"},
      {"if y > 0 then write('a'#13)", 1, 21, ErrorCode::CharacterCode, "#код"},
      {"if y > 0 then x := 1", 1, 15, ErrorCode::AssignInput, "не поддерживается"},
      {"var x, y: real;\nbegin\n  readln(x, y);\n  readln(x, y)\nend.", 4, 3, ErrorCode::ReadTwice,
       "не поддерживается"},
      {"readln(x)", 1, 1, ErrorCode::ReadBoth, "readln(x, y)"},
      {"var x, y: real; begin if x > 0 then write('a') end", 1, 51, ErrorCode::MissingDot, "end."},
      {"if x > 0 then print('a')", 1, 15, ErrorCode::UnknownStatement, "print"},
      {"if x then write('a')", 1, 4, ErrorCode::NotACondition, "сравнением"},
      {"if x > 0 and y > 0 then write('a')", 1, 10, ErrorCode::UnbracketedLogic,
       "«x > 0 and y > 0» читается как x > (0 and y) > 0"},
      {"var x, y: real; b: boolean;\nbegin b := x + 1 end.", 2, 14, ErrorCode::IncompatibleTypes,
       "Real нельзя присвоить переменной b типа Boolean"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const ProgramResult r = CompileProgram(c.source);
    ASSERT_FALSE(r.program);
    EXPECT_EQ(r.error->line, c.line);
    EXPECT_EQ(r.error->column, c.column);
    EXPECT_EQ(r.error->code, c.code);
    EXPECT_NE(r.error->message.find(c.words), std::string::npos) << r.error->message;
  }
  // a fault inside a condition is the condition's own, at its place in the program
  const ProgramResult r =
      CompileProgram("var x, y: real;\nbegin\n  if (y <= x +) then write('a')\nend.");
  ASSERT_FALSE(r.program);
  EXPECT_EQ(r.error->line, 3);
  EXPECT_EQ(r.error->column, 15);
  EXPECT_EQ(r.error->code, ErrorCode::OperandBeforeBracket);
}

}  // namespace
}  // namespace oblast::pascal
