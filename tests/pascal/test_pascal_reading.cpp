// The Pascal reading without the compiler at hand: the first fault's place and message for the
// mistakes students make, answers at the points where the compiler's types show (each answer
// here was read off a program compiled by Free Pascal 3.2.2), the grid against the point
// evaluation, the trace, the function lines, the tokens and the expression parser that the
// parser of whole programs builds on, and texts no one should type.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pascal/advice.h"
#include "pascal/expr_parser.h"
#include "pascal/lexer.h"
#include "pascal/pascal.h"
#include "plot/defaults.h"
#include "tests/support/condition_generator.h"

namespace oblast::pascal {
namespace {

// One refused condition, with the 1-based line and column where the first fault must be reported,
// its code, and a piece of the message.
struct FaultCase {
  const char* text;
  int line;
  int column;
  ErrorCode code;
  const char* messagePart;  // what the student must read in it
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

// Each case must give an error and no expression, at exactly the given place and with exactly the
// given code, and the message must contain the given piece.
TEST_P(FaultTest, NamesThePlaceAndTheFix) {
  const FaultCase& c = GetParam();
  const CompileResult r = CompileCondition(c.text);
  // ASSERT stops here when there is no error, so the lines below never read an empty error.
  ASSERT_TRUE(r.error.has_value()) << c.text;
  EXPECT_EQ(r.expression, nullptr);
  EXPECT_EQ(r.error->line, c.line) << c.text;
  EXPECT_EQ(r.error->column, c.column) << c.text;
  EXPECT_EQ(r.error->code, c.code) << c.text;
  EXPECT_NE(r.error->message.find(c.messagePart), std::string::npos)
      << c.text << ": " << r.error->message;
}

// Columns count characters from 1, so "x>0 and y>0" faults at 5, where `and` starts, and
// "-1<=x<=2" faults at 6, its second `<=`. An unclosed bracket is reported one past the last
// character: "(x>0) and ((y>0)" has 16 characters, so it faults at column 17, and the message
// names the bracket at column 11.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, FaultTest,
    ::testing::Values(
        FaultCase{"x>0 and y>0", 1, 5, ErrorCode::UnbracketedLogic, "(x>0) and (y>0)"},
        FaultCase{"(x>0) and y>0", 1, 7, ErrorCode::UnbracketedLogic, "в скобки"},
        FaultCase{"x<0 or y<0", 1, 5, ErrorCode::UnbracketedLogic, "(x<0) or (y<0)"},
        FaultCase{"not x>0", 1, 1, ErrorCode::NotBindsTightly, "not (x>0)"},
        FaultCase{"-1<=x<=2", 1, 6, ErrorCode::ChainedComparison, "(-1<=x) and (x<=2)"},
        FaultCase{"x=>0", 1, 2, ErrorCode::ReversedComparison, ">="},
        FaultCase{"x=<0", 1, 2, ErrorCode::ReversedComparison, "<="},
        FaultCase{"x==0", 1, 2, ErrorCode::DoubleEquals, "один знак ="},
        FaultCase{"x^2+y^2<=4", 1, 2, ErrorCode::Power, "sqr(x)"},
        FaultCase{"x**2<y", 1, 2, ErrorCode::PowerStars, "sqr(x)"},
        FaultCase{"tg(x)>y", 1, 1, ErrorCode::FunctionNeedsUnit, "sin(x)/cos(x)"},
        FaultCase{"tan(x)>y", 1, 1, ErrorCode::FunctionNeedsUnit, "sin(x)/cos(x)"},
        FaultCase{"power(x,2)<y", 1, 1, ErrorCode::FunctionNeedsUnit, "x*x"},
        FaultCase{"x mod 2=0", 1, 3, ErrorCode::IntegerOnly, "trunc(x) mod 2"},
        FaultCase{"x div 2>0", 1, 3, ErrorCode::IntegerOnly, "только для целых"},
        FaultCase{"(x>0", 1, 5, ErrorCode::UnclosedBracket,
                  "не закрыта скобка, открытая в столбце 1"},
        FaultCase{"(x>0) and ((y>0)", 1, 17, ErrorCode::UnclosedBracket, "столбце 11"},
        FaultCase{"x>0)", 1, 4, ErrorCode::ExtraBracket, "лишняя закрывающая скобка"},
        FaultCase{"\xd1\x85>0", 1, 1, ErrorCode::IllegalCharacter, "латинскую x"},  // Cyrillic х
        FaultCase{"y>\xd1\x85", 1, 3, ErrorCode::IllegalCharacter,
                  "латинскую x"},  // column in characters
        FaultCase{"\xd1\x83<1", 1, 1, ErrorCode::IllegalCharacter, "латинскую y"},  // Cyrillic у
        FaultCase{"x>0,5", 1, 4, ErrorCode::DecimalComma, "0.5"},
        FaultCase{"2x>y", 1, 2, ErrorCode::MissingMultiply, "2*x"},
        FaultCase{"x!=0", 1, 2, ErrorCode::IllegalCharacter, "<>"},
        FaultCase{"x>0 && y>0", 1, 5, ErrorCode::IllegalCharacter, "and"},
        FaultCase{"|x|<1", 1, 1, ErrorCode::IllegalCharacter, "abs"},
        FaultCase{"x\xc2\xb2<y", 1, 2, ErrorCode::IllegalCharacter, "sqr(x)"},
        FaultCase{"x\xe2\x89\xa5y", 1, 2, ErrorCode::IllegalCharacter, ">="},
        FaultCase{"x", 1, 1, ErrorCode::NotACondition, "сравнением"},
        FaultCase{"abs(x)", 1, 1, ErrorCode::NotACondition, "сравнением"},
        FaultCase{"", 1, 1, ErrorCode::EmptyCondition, "пустое"},
        FaultCase{"x>", 1, 3, ErrorCode::UnexpectedEnd, "обрывается"},
        FaultCase{"odd(x)", 1, 1, ErrorCode::OddNeedsInteger, "odd(trunc(x))"},
        FaultCase{"z>0", 1, 1, ErrorCode::UnknownName, "x, y"},
        FaultCase{"(x>0)\n and\n (y>0", 3, 6, ErrorCode::UnclosedBracket, "строки 3"},
        FaultCase{"x>1e", 1, 3, ErrorCode::MissingExponent, "показатель"},
        FaultCase{"trunc(x) div 0>0", 1, 10, ErrorCode::ConstantDivByZero, "деление на ноль"},
        FaultCase{"x>0 { open", 1, 5, ErrorCode::UnclosedComment, "комментарий"},
        // The student's own text quoted, with Pascal's reading and the fix.
        FaultCase{"x<1 and not y>=x*x", 1, 9, ErrorCode::NotBindsTightly,
                  "«not y>=x*x» читается как (not y)>=x*x; пишите not (y>=x*x)"},
        FaultCase{"0 <= y <= x*x", 1, 8, ErrorCode::ChainedComparison,
                  "«0 <= y <= x*x» пишется (0 <= y) and (y <= x*x)"},
        FaultCase{"(x>0)=1", 1, 6, ErrorCode::ChainedComparison, "«(x>0)=1» пишется как два"}));

// Every code has its row in the advice table, and a place in it is filled from the words given.
TEST(PascalAdvice, EveryCodeHasItsMessage) {
  // A value outside the codes gives the fallback text, and no real code may give that same text.
  const std::string fallback = AdviceText(static_cast<ErrorCode>(255));
  // Every value from 0 up to ExpectedProgramName is checked, so a code placed after that one would
  // not be checked.
  for (int c = 0; c <= static_cast<int>(ErrorCode::ExpectedProgramName); ++c) {
    const std::string text = AdviceText(static_cast<ErrorCode>(c), {"A", "B", "C", "D"});
    EXPECT_NE(text, fallback) << "code " << c;
    // A `{` left in the text would mean that a placeholder was not filled from the four words
    // given.
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
  }
  // DecimalComma joins its two words with a point: {"0", "5"} gives "0.5".
  EXPECT_EQ(AdviceText(ErrorCode::DecimalComma, {"0", "5"}),
            "дробная часть числа пишется через точку: 0.5");
}

// One condition, the point to ask it at, and the expected answer; error is None unless kind is
// Runtime.
struct PointCase {
  const char* text;
  double x;
  double y;
  Answer::Kind kind;
  RuntimeError error;
};

class PointTest : public ::testing::TestWithParam<PointCase> {};

// The answer is compared by its kind and its run-time error alone.
TEST_P(PointTest, AnswersAsTheCompiledProgram) {
  const PointCase& c = GetParam();
  const CompileResult r = CompileCondition(c.text);
  ASSERT_NE(r.expression, nullptr) << c.text << ": " << r.error->message;
  const Answer a = Evaluate(*r.expression, c.x, c.y);
  EXPECT_EQ(a.kind, c.kind) << c.text << " at " << c.x << ", " << c.y;
  EXPECT_EQ(a.error, c.error) << c.text << " at " << c.x << ", " << c.y;
}

constexpr auto kYes = Answer::Kind::Yes;
constexpr auto kNo = Answer::Kind::No;
constexpr auto kStops = Answer::Kind::Runtime;
constexpr auto kNone = RuntimeError::None;

INSTANTIATE_TEST_SUITE_P(
    Points, PointTest,
    ::testing::Values(
        // Boundaries belong.
        PointCase{"x*x+y*y<=9", 3, 0, kYes, kNone}, PointCase{"y>=x", 1, 1, kYes, kNone},
        // 0.1 is an Extended constant: the double 0.1 lies above it.
        PointCase{"y<=0.1", 1, 0.1, kNo, kNone}, PointCase{"y<=x/10", 1, 0.1, kYes, kNone},
        PointCase{"y=0.1", 0, 0.1, kNo, kNone}, PointCase{"y=0.5", 0, 0.5, kYes, kNone},
        // Short-circuit from left to right.
        PointCase{"(x>=0) and (sqrt(x)<=1)", -1, 0, kNo, kNone},
        PointCase{"(x<0) or (sqrt(x)<=1)", -1, 0, kYes, kNone},
        PointCase{"(sqrt(x)<=1) and (x>=0)", -1, 0, kStops, RuntimeError::InvalidOp},
        // A constant right side is decided when compiling, its left side never runs.
        PointCase{"(sqrt(x)>0) and false", -1, 0, kNo, kNone},
        PointCase{"(sqrt(x)>0) xor false", -1, 0, kStops, RuntimeError::InvalidOp},
        PointCase{"trunc(x) mod 1 = 0", 1e200, 0, kYes, kNone},
        PointCase{"trunc(x) * 0 = 0", 1e200, 0, kYes, kNone},
        PointCase{"trunc(x) + 0 = 0", 1e200, 0, kStops, RuntimeError::InvalidOp},
        // Run-time errors.
        PointCase{"sqrt(x)<=1", -1, 0, kStops, RuntimeError::InvalidOp},
        PointCase{"ln(x)>0", 0, 0, kStops, RuntimeError::FloatDivByZero},
        PointCase{"ln(x)>0", -1, 0, kStops, RuntimeError::InvalidOp},
        PointCase{"x/y>0", 1, 0, kStops, RuntimeError::FloatDivByZero},
        PointCase{"x/y>0", 0, 0, kStops, RuntimeError::InvalidOp},
        PointCase{"x*x>0", 1e200, 0, kStops, RuntimeError::FloatOverflow},
        PointCase{"exp(x)>0", 12000, 0, kStops, RuntimeError::FloatOverflow},
        PointCase{"exp(x)>0", 1000, 0, kYes, kNone},
        PointCase{"trunc(x)>0", 1e30, 0, kStops, RuntimeError::InvalidOp},
        PointCase{"trunc(x) div trunc(y)>0", 1, 0.5, kStops, RuntimeError::IntDivByZero},
        // A constant's fault is folded silently: 1/0 is +Inf.
        PointCase{"x*(1/0)>0", 1, 0, kYes, kNone},
        PointCase{"x*(1/0)>0", 0, 0, kStops, RuntimeError::InvalidOp},
        // x87 fsin leaves a huge argument as it is.
        PointCase{"sin(x)>1", 1e30, 0, kYes, kNone},
        // Halves round to even.
        PointCase{"round(x)=2", 2.5, 0, kYes, kNone}, PointCase{"round(x)=4", 3.5, 0, kYes, kNone},
        PointCase{"round(x)=0", -0.5, 0, kYes, kNone}));

// The default condition of the plot must compile and get one note for each of its five non-strict
// comparisons, the first note at column 11.
TEST(PascalReading, DefaultConditionCompilesWithNotesOnEachBoundary) {
  const CompileResult r = CompileCondition(plot::kDefaultCondition);
  ASSERT_NE(r.expression, nullptr);
  // One note for each of its five <= and >=.
  ASSERT_EQ(r.notes.size(), 5u);
  EXPECT_EQ(r.notes[0].column, 11);
  EXPECT_NE(r.notes[0].message.find("«<=» картинка рисует как «<»"), std::string::npos);
}

// Column 7 is the `or`: "(x<0)" takes columns 1 to 5. The note sits on the operator whose right
// side Pascal skips when x<0.
TEST(PascalReading, NoteWhereShortCircuitSkipsWhatThePictureEvaluates) {
  const CompileResult r = CompileCondition("(x<0) or (sqrt(x)<=1)");
  ASSERT_NE(r.expression, nullptr);
  ASSERT_FALSE(r.notes.empty());
  EXPECT_EQ(r.notes[0].column, 7);
  EXPECT_NE(r.notes[0].message.find("правую не вычисляет"), std::string::npos);
}

TEST(PascalReading, NoteWhereThePictureDoesNotKnowWhatPascalDoes) {
  const CompileResult r = CompileCondition("(x<>0) and (trunc(y) mod 2=0)");
  ASSERT_NE(r.expression, nullptr);
  std::vector<int> columns;
  for (const Note& n : r.notes) {
    if (n.message.find("не знает") != std::string::npos) columns.push_back(n.column);
  }
  // "(x<>0)" starts at column 1, which puts `<>` at 3; `trunc` starts at 13, after "(x<>0) and (",
  // and `mod` at 22.
  EXPECT_EQ(columns, (std::vector<int>{3, 13, 22}));  // <>, trunc, mod
}

// The grid evaluation must give the same Answer::Kind as Evaluate at every point, for fixed
// conditions and for 400 generated ones.
TEST(PascalReading, GridAgreesWithEvaluateAtEveryPoint) {
  std::vector<double> xs;
  std::vector<double> ys;
  for (int i = -20; i <= 20; ++i) xs.push_back(i / 4.0);
  // Rows run from y = 2 down to y = -2 in steps of 0.1, and columns from x = -5 to 5 in steps of
  // 0.25; the cell of row i, column j is at i*xs.size()+j.
  for (int i = 20; i >= -20; --i) ys.push_back(i / 10.0);
  xs.push_back(1e200);  // faults in a lane of its own
  testing::ConditionGenerator gen(testing::PascalConditions(), 5);
  std::vector<std::string> conditions = {std::string(plot::kDefaultCondition),
                                         "x/y>1",
                                         "(x<>0) and (y/x>1)",
                                         "sqrt(x)<=y",
                                         "y>=0",
                                         "x*x+y*y<=9",
                                         "true",
                                         "(x>0)=(y>0)",
                                         // a Double against an Extended constant, both ways
                                         // round, on the points 1.7 and 0.3 themselves
                                         "x*x+y*y<2.89",
                                         "y*y>=2.89",
                                         "0.3<y",
                                         "0.3>=y",
                                         "(y<=0.3) or (y>1e300)",
                                         "y=0.3",
                                         "y<>1.7"};
  for (int i = 0; i < 400; ++i) conditions.push_back(gen.Condition(2));
  // The one grid is reused for every condition, so a cell that EvaluateGrid left unwritten would
  // keep the previous condition's kind and could fail the comparison.
  std::vector<std::uint8_t> grid(xs.size() * ys.size());
  int compiled = 0;
  for (const std::string& c : conditions) {
    const CompileResult r = CompileCondition(c);
    if (!r.expression) continue;
    ++compiled;
    EvaluateGrid(*r.expression, xs, ys, grid);
    for (std::size_t i = 0; i < ys.size(); ++i) {
      for (std::size_t j = 0; j < xs.size(); ++j) {
        const Answer a = Evaluate(*r.expression, xs[j], ys[i]);
        ASSERT_EQ(grid[i * xs.size() + j], static_cast<std::uint8_t>(a.kind))
            << c << " at " << xs[j] << ", " << ys[i];
      }
    }
  }
  // At least 200 of the 415 conditions must compile, so that the texts the generator leaves
  // unbalanced do not empty the comparison.
  EXPECT_GT(compiled, 200);
}

TEST(PascalReading, TraceShowsWhatRanAndWhatWasSkipped) {
  const CompileResult r = CompileCondition("(x>=0) and (sqrt(x)<=1)");
  ASSERT_NE(r.expression, nullptr);
  // At x = -1, the left comparison is false, so `and` is false and the right comparison is listed
  // but marked as not evaluated. Steps come in the order >=, and, <=.
  const std::vector<TraceStep> steps = Trace(*r.expression, -1, 0);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].op, ">=");
  EXPECT_TRUE(steps[0].evaluated);
  EXPECT_EQ(steps[0].value, false);
  EXPECT_EQ(steps[0].left, -1.0);
  EXPECT_EQ(steps[1].op, "and");
  EXPECT_EQ(steps[1].value, false);
  EXPECT_EQ(steps[2].op, "<=");
  EXPECT_FALSE(steps[2].evaluated);

  // At x = 4 the right side runs: sqrt(4) = 2, so 2<=1 is false.
  const std::vector<TraceStep> stops = Trace(*r.expression, 4, 0);
  EXPECT_EQ(stops[2].value, false);
  const CompileResult s = CompileCondition("sqrt(x)<=1");
  const std::vector<TraceStep> fault = Trace(*s.expression, -1, 0);
  ASSERT_EQ(fault.size(), 1u);
  // The step that faults carries the run-time error in place of a value.
  EXPECT_EQ(fault[0].error, RuntimeError::InvalidOp);
}

// CompileRealExpression compiles a real expression of the one variable named; a comparison and the
// other variable are both refused.
TEST(PascalReading, FunctionLinesAreRealExpressions) {
  const CompileResult square = CompileRealExpression("x^2", 'x');
  ASSERT_TRUE(square.error);
  EXPECT_NE(square.error->message.find("sqr(x)"), std::string::npos);
  const CompileResult twice = CompileRealExpression("2x", 'x');
  ASSERT_TRUE(twice.error);
  EXPECT_NE(twice.error->message.find("2*x"), std::string::npos);
  EXPECT_TRUE(CompileRealExpression("x>0", 'x').error);
  EXPECT_TRUE(CompileRealExpression("y+1", 'x').error);

  const CompileResult line = CompileRealExpression("2-x*x", 'x');
  ASSERT_NE(line.expression, nullptr);
  // 2-3*3 gives -7.
  EXPECT_EQ(EvaluateReal(*line.expression, 3, 0).value, -7.0);
  const CompileResult ofY = CompileRealExpression("0.5-y", 'y');
  ASSERT_NE(ofY.expression, nullptr);
  // With 'y' as the variable, the second argument is used: 0.5-2 = -1.5, and x = 100 plays no
  // part.
  EXPECT_EQ(EvaluateReal(*ofY.expression, 100, 2).value, -1.5);
  const CompileResult root = CompileRealExpression("sqrt(x)", 'x');
  EXPECT_EQ(EvaluateReal(*root.expression, -1, 0).error, RuntimeError::InvalidOp);
}

TEST(PascalTokens, LinesColumnsInCharactersAndStrings) {
  const std::string text = "if {\xd1\x85} y then\r\n  writeln('it''s'); {c}\n  x:=1.5e2";
  const std::vector<Token> t = Tokenize(text);
  ASSERT_GE(t.size(), 10u);
  EXPECT_TRUE(t[0].IsKeyword("if"));
  // `y` is at column 8 in characters (at byte 9), because the letter in the comment counts as one
  // column.
  EXPECT_EQ(t[1].column, 8);
  EXPECT_EQ(t[2].column, 10);  // "then" after a comment holding a two-byte letter
  EXPECT_EQ(t[3].text, "writeln");
  EXPECT_EQ(t[3].line, 2);
  EXPECT_EQ(t[3].column, 3);
  EXPECT_EQ(t[5].kind, TokenKind::String);
  EXPECT_EQ(t[5].stringValue, "it's");
  EXPECT_EQ(t[8].text, "x");
  EXPECT_EQ(t[8].line, 3);
  EXPECT_TRUE(t[9].IsSymbol(":="));
  EXPECT_EQ(t[10].kind, TokenKind::Real);
  // The literal 1.5e2 is read as the long double 150.
  EXPECT_EQ(t[10].real, 150.0L);
  EXPECT_EQ(t.back().kind, TokenKind::End);
}

TEST(PascalTokens, TheScanEndsAtTheFirstRefusedCharacter) {
  // Nothing after it can be the first fault; a megabyte of Cyrillic letters is one token.
  std::string text = "x ";
  for (int i = 0; i < 100000; ++i) text += "\xd1\x85";
  const std::vector<Token> t = Tokenize(text);
  // The tokens are `x`, one Illegal token starting at column 3, and End.
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].kind, TokenKind::Illegal);
  EXPECT_EQ(t[1].column, 3);
  EXPECT_EQ(t[2].kind, TokenKind::End);
}

TEST(PascalExpressions, ParseFromATokenWithOwnVariables) {
  // `inside` is a boolean variable of the program; the expression stops before `then`.
  const std::string text = "if inside or (x > y) then";
  const std::vector<Token> tokens = Tokenize(text);
  const Symbols symbols{
      {"x", ValueType::Double}, {"y", ValueType::Double}, {"inside", ValueType::Boolean}};
  // Parsing starts at token 1, just after `if`. r.next is the index of the first token not taken.
  const ParseResult r = ParseExpression(text, tokens, 1, symbols);
  ASSERT_FALSE(r.error) << r.error->message;
  EXPECT_TRUE(tokens[r.next].IsKeyword("then"));
  EXPECT_EQ(r.tree->type(), ValueType::Boolean);
  // Values are given in the order of the symbols (x, y, inside): with x = 1 and y = 2, false or
  // 1>2 is false; with x = 3 and y = 2, 3>2 makes it true.
  EXPECT_TRUE(
      EvaluateTree(*r.tree, {Value::Real(1), Value::Real(2), Value::Bool(false)}).value.boolean ==
      false);
  EXPECT_TRUE(
      EvaluateTree(*r.tree, {Value::Real(3), Value::Real(2), Value::Bool(false)}).value.boolean);
}

TEST(PascalReading, AnyTextGetsAVerdictQuickly) {
  // Extreme inputs: 100000 nested brackets, a megabyte-long name, a long sum, a long run of minus
  // signs, a long run of `not`, a megabyte of a lone lead byte, a megabyte of `{`, and a megabyte
  // of spaces between two comparisons.
  const std::vector<std::string> texts = {
      std::string(100000, '(') + "x>0" + std::string(100000, ')'),
      std::string(1 << 20, 'x'),
      [] {
        std::string s = "x";
        while (s.size() < (1u << 20)) s += "+x";
        return s + ">0";
      }(),
      [] {
        std::string s;
        while (s.size() < (1u << 20)) s += "-";
        return s + "x>0";
      }(),
      [] {
        std::string s;
        while (s.size() < (1u << 20)) s += "not ";
        return s + "(x>0)";
      }(),
      std::string(1 << 20, '\xd1'),
      std::string(1 << 20, '{'),
      "(x>0)" + std::string(1 << 20, ' ') + "and (y>0)",
  };
  for (const std::string& text : texts) {
    const CompileResult r = CompileCondition(text);
    // Each text gets exactly one outcome: an error or an expression, never both and never neither.
    EXPECT_TRUE(r.error.has_value() != (r.expression != nullptr));
  }
  // Brackets nested deeper than any condition needs are refused with a message of their own.
  const CompileResult deep = CompileCondition(texts[0]);
  ASSERT_TRUE(deep.error);
  EXPECT_NE(deep.error->message.find("вложенность"), std::string::npos);
  // Spaces between tokens have no effect, however many there are, so this condition compiles.
  const CompileResult spaced = CompileCondition(texts.back());
  EXPECT_NE(spaced.expression, nullptr);
}

}  // namespace
}  // namespace oblast::pascal
