// The core answers from a session's inputs alone: what a front end shows, as values.
#include <gtest/gtest.h>

#include "core/core.h"
#include "core/drill_judgement.h"
#include "core/exam_sheet.h"
#include "core/pascal_picture.h"
#include "core/task_worksheet.h"
#include "plot/picture.h"
#include "plot/quiet_host.h"

namespace oblast::core {
namespace {

// The default inputs are 200 pixels over -5..5, so 20 pixels make a unit with the origin at pixel
// 100: (104,98) is x=4/20=0.2 and y=2/20=0.1.
TEST(CoreTest, DrawsTheInputsAtTheirSizeAndRange) {
  Inputs inputs;  // the worked example, 200 pixels, -5..5
  EXPECT_EQ(inputs.Size(), 200);
  EXPECT_EQ(inputs.Range(), 5);
  const Drawn drawn = Draw(inputs);
  EXPECT_TRUE(drawn.messages.empty());
  EXPECT_EQ(drawn.picture.Width(), 200);
  EXPECT_EQ(drawn.picture.Pixel(104, 98), plot::kFillGrey);  // (0.2, 0.1)
  EXPECT_EQ(drawn.picture.Pixel(146, 70), plot::kWhite);     // (2.3, 1.5)

  // sizeItem 0 gives 100 pixels and scale position -4 the range 1, so 50 pixels make a unit.
  // Column 75 is then x=(75-50)/50=0.5, and the line typed with a decimal comma is still drawn.
  inputs.sizeItem = 0;
  inputs.scalePosition = -4;  // -1..1
  inputs.texts = {"x = 0,5", "(x<0"};
  const Drawn faulty = Draw(inputs);
  EXPECT_EQ(faulty.picture.Width(), 100);
  EXPECT_EQ(faulty.picture.Pixel(75, 10), plot::kBlack);  // the line x = 0.5
  // The unclosed «(x<0» gives the only message; rfind from position 0 tests the prefix.
  ASSERT_EQ(faulty.messages.size(), 1u);
  EXPECT_EQ(faulty.messages[0].rfind("Заливка области: ", 0), 0u) << faulty.messages[0];
}

TEST(CoreTest, PascalReadingNamesFunctionLinesByLineAndCharacter) {
  const PascalReading reading = ReadInPascal({"y=x\n\n  ы = 2\nx = y^2", "  \n "});
  EXPECT_TRUE(reading.conditionBlank);
  EXPECT_FALSE(reading.condition.expression);
  ASSERT_EQ(reading.functions.size(), 2u);
  EXPECT_EQ(reading.functions[0].line, 3);
  EXPECT_EQ(reading.functions[0].text, "ы = 2");
  EXPECT_EQ(reading.functions[0].column, 3);  // characters, not bytes
  EXPECT_EQ(reading.functions[1].line, 4);
  EXPECT_EQ(reading.functions[1].text, "x = y^2");
  EXPECT_GT(reading.functions[1].column, 5);  // inside the right-hand side
}

// The pass fills nothing after a faulty function line; the program's own fill does it, the same
// pixels as a pass over the sound lines alone, and a condition it cannot read fills nothing.
TEST(CoreTest, OwnFillDoesTheFillThePassSkipsAfterAFaultyFunctionLine) {
  // The function y=1 with the condition y<=1. The faulty copy adds y=2x as a second function line.
  Inputs sound;
  sound.texts = {"y=1", "y<=1"};
  const Drawn whole = Draw(sound);
  Inputs faulty = sound;
  faulty.texts.functionList = "y=1\ny=2x";
  plot::PlotState state = StateFor(faulty);
  std::vector<std::string> messages;
  // Build records a message for y=2x and leaves the fill undone: (113,150) is x=0.65, y=-2.5, well
  // under y=1, yet it stays white.
  Build(faulty, state, messages);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(state.PicBmp.Pixel(113, 150), plot::kWhite) << "the pass skipped the fill";

  plot::QuietHost host;
  // RefillCondition fills from the condition text over the built state and reports to a host that
  // shows nothing.
  const std::optional<plot::Picture> own = RefillCondition(state, faulty.texts.condition, host);
  ASSERT_TRUE(own.has_value());
  int grey = 0, differ = 0;
  // grey counts filled pixels. differ counts pixels that are grey in one picture and not in the
  // other, so 0 means the same fill as drawing the sound lines alone.
  for (int i = 0; i < own->Height(); ++i) {
    for (int j = 0; j < own->Width(); ++j) {
      grey += own->Pixel(j, i) == plot::kFillGrey;
      differ += (own->Pixel(j, i) == plot::kFillGrey) != (whole.picture.Pixel(j, i) == plot::kFillGrey);
    }
  }
  EXPECT_GT(grey, 5000);
  EXPECT_EQ(differ, 0);

  // An unreadable condition still yields a picture, but with no grey pixel in it.
  const std::optional<plot::Picture> none = RefillCondition(state, "(y<=", host);
  ASSERT_TRUE(none.has_value());
  for (int i = 0; i < none->Height(); ++i) {
    for (int j = 0; j < none->Width(); ++j) ASSERT_NE(none->Pixel(j, i), plot::kFillGrey);
  }
}

TEST(CoreTest, PointExplainedAndDrillVerdict) {
  // own and pascal are the two readings of the point; difference stays false when both say it
  // belongs.
  const PointExplained at = ExplainPoint("(x>0)and(y>0)", 0.5, 0.5);
  EXPECT_TRUE(at.own.belongs);
  EXPECT_TRUE(at.pascal.belongs);
  EXPECT_FALSE(at.difference);

  drill::Task task;
  task.funcs = {"y=x"};
  task.range = 5;
  task.answer = "y>=x";
  // x<=y is the same region written the other way round. y>x leaves out the line y=x, so its first
  // counterexample is Missing. y>= does not compile.
  EXPECT_EQ(JudgeDrill("x<=y", task).kind, drill::Verdict::Kind::Correct);
  const drill::Verdict wrong = JudgeDrill("y>x", task);
  ASSERT_EQ(wrong.kind, drill::Verdict::Kind::Wrong);
  EXPECT_EQ(wrong.examples.front().kind, drill::Counterexample::Kind::Missing);
  EXPECT_EQ(JudgeDrill("y>=", task).kind, drill::Verdict::Kind::CompileError);

  // A region that differs only on lines through the numbers written: the verdict probes them.
  drill::Task lines;
  lines.range = 5;
  // x = x holds everywhere. Each answer leaves out only the lines x=0.3 and x=-0.3, or the single
  // point (0.3,0.7), yet both must be judged Wrong.
  for (const char* answer : {"abs(x) <> 0.3", "not ((x = 0.3) and (y = 0.7))"}) {
    lines.answer = answer;
    EXPECT_EQ(JudgeDrill("x = x", lines).kind, drill::Verdict::Kind::Wrong) << answer;
  }
}

TEST(CoreTest, RegionsAndWorksheetReadTheSameLines) {
  Inputs inputs;
  inputs.texts.functionList = "y = x\nx = 0";
  // The lines y = x and x = 0 cut the plane into four regions. The worksheet keeps each function
  // line's text as typed, spaces included, as its label.
  EXPECT_EQ(ExamRegions(inputs).Regions().size(), 4u);
  const Worksheet sheet = WorksheetOf(inputs);
  ASSERT_EQ(sheet.graphs.size(), 2u);
  EXPECT_EQ(sheet.graphs[1].label, "x = 0");
  EXPECT_FALSE(sheet.outline.empty());
}

TEST(CoreTest, ExamMapColoursOnlyWhatTheFillMayTouch) {
  using exam::OutputClass;
  // One row of four pixels; classes gives each pixel's program output in the same order.
  plot::Picture built;
  built.SetSize(4, 1);  // white, the fill's grey, a graph, the grid
  built.SetPixel(1, 0, plot::kFillGrey);
  built.SetPixel(2, 0, plot::kBlack);
  built.SetPixel(3, 0, plot::kGridGrey);
  const std::vector<OutputClass> classes = {OutputClass::Runtime, OutputClass::Belongs,
                                            OutputClass::Belongs, OutputClass::Belongs};
  // White and the fill's grey take the output's colour. The graph's black and the grid stay as
  // they are, although their class is Belongs.
  const plot::Picture map = ExamMap(built, classes);
  EXPECT_EQ(map.Pixel(0, 0), 0x00E04040u);  // run-time error: red
  EXPECT_EQ(map.Pixel(1, 0), 0x0090C8F0u);  // 'принадлежит': blue, over the fill's grey
  EXPECT_EQ(map.Pixel(2, 0), plot::kBlack);
  EXPECT_EQ(map.Pixel(3, 0), plot::kGridGrey);

  // With no classes, white and the fill's grey both become white, and the lines stay.
  const plot::Picture hidden = ExamMap(built, {});  // the outputs kept from the student
  EXPECT_EQ(hidden.Pixel(0, 0), plot::kWhite);
  EXPECT_EQ(hidden.Pixel(1, 0), plot::kWhite);
  EXPECT_EQ(hidden.Pixel(2, 0), plot::kBlack);
}

// The drill after a Build, at the picture's pixels: y >= x over -5..5 on 200 pixels (20 a unit,
// the origin at pixel 100), answered with y > x + 1.
class DrillJudgementTest : public ::testing::Test {
 protected:
  // Default Inputs give the 200-pixel state over -5..5; the answer y>=x is the reference region.
  DrillJudgementTest() {
    task.funcs = {"y=x"};
    task.answer = "y>=x";
    picture = StateFor(Inputs{});
  }
  // The Pascal path: the condition is compiled here and passed along with its text.
  DrillJudgement Judge(const std::string& condition) {
    return JudgeDrillAt(task, condition, CompileCondition(condition), picture);
  }
  // Tint and hatch arrays are stored row by row, 200 pixels wide.
  static std::size_t At(int row, int column) {
    return static_cast<std::size_t>(row) * 200 + column;
  }

  drill::Task task;
  plot::PlotState picture;
};

TEST_F(DrillJudgementTest, WrongAnswerRingsItsPointAndTintsTheDifference) {
  // y>x+1 leaves out the strip between y=x and y=x+1, so the verdict is Wrong with a Missing
  // point.
  const DrillJudgement wrong = Judge("y>x+1");
  ASSERT_EQ(wrong.kind, DrillJudgement::Kind::Wrong);
  EXPECT_EQ(wrong.headline.rfind("Неверно: точка (", 0), 0u) << wrong.headline;
  EXPECT_NE(wrong.headline.find("принадлежит области, а условие её не включает"), std::string::npos)
      << wrong.headline;
  EXPECT_NE(wrong.detail.find("программа с вашим условием"), std::string::npos) << wrong.detail;
  // Sentence joins the headline and the detail, with the detail in brackets.
  EXPECT_EQ(wrong.Sentence(), wrong.headline + " (" + wrong.detail + ")");
  // The ring sits on the first counterexample's pixel, its caption beside it.
  const drill::Counterexample& first = wrong.verdict.examples.front();
  // A point's pixel corner is 100 + x*20 across and 100 - y*20 down; adding 0.5 puts the ring on
  // the pixel's centre.
  EXPECT_DOUBLE_EQ(wrong.markX, 100 + first.x * 20 + 0.5);
  EXPECT_DOUBLE_EQ(wrong.markY, 100 - first.y * 20 + 0.5);
  EXPECT_EQ(wrong.caption, drill::TwoDecimalCaption(first));
  // (0; 0.5) is the task's and not the condition's; (0; 2) is both; (0; -2) neither.
  ASSERT_EQ(wrong.size, 200);
  ASSERT_EQ(wrong.tint.size(), 200u * 200u);
  // Row r is y=(100-r)/20, so row 90 is 0.5, row 60 is 2 and row 140 is -2, all at column 100,
  // where x=0.
  EXPECT_EQ(wrong.tint[At(90, 100)], DrillTint::Missing);
  EXPECT_EQ(wrong.tint[At(60, 100)], DrillTint::None);
  EXPECT_EQ(wrong.tint[At(140, 100)], DrillTint::None);
  // The hatch: on the task's region only, one diagonal every few pixels.
  ASSERT_EQ(wrong.hatch.size(), 200u * 200u);
  int hatched = 0;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 200; ++j) {
      if (!wrong.hatch[At(i, j)]) continue;
      ++hatched;
      // OnHatchLine picks the diagonals. The region test y>=x, with x=(j-100)/20 and y=(100-i)/20,
      // becomes j <= 200-i.
      EXPECT_TRUE(OnHatchLine(i, j));
      EXPECT_LE(j, 200 - i) << i << ' ' << j;  // above the line y = x, its pixel included
    }
  }
  // The lower bound is half of the 40000 pixels divided by kHatchPeriod, less 200.
  EXPECT_GT(hatched, 200 * 200 / 2 / kHatchPeriod - 200);

  // The other way round: the condition's extra part is tinted, where the program stops too.
  const DrillJudgement extra = Judge("y>=x-1");
  // (0,-0.5) meets y>=x-1 but not y>=x.
  EXPECT_EQ(extra.tint[At(110, 100)], DrillTint::Extra);  // (0; -0.5)
  const DrillJudgement stops = Judge("sqrt(y-x)>=0");     // stops below the line
  EXPECT_EQ(stops.kind, DrillJudgement::Kind::Wrong);
  // Below y=x, y-x is negative and sqrt stops. The stop at (0,-2) is tinted as the condition's
  // extra part, while (0,2), inside both, gets no tint.
  EXPECT_EQ(stops.tint[At(140, 100)], DrillTint::Extra);
  EXPECT_EQ(stops.tint[At(60, 100)], DrillTint::None);
  // At row 20 and column 10, x=-4.5 and y=4. The point is inside y>=x, but sqrt(-0.5) stops the
  // program, so the task's point is Missing.
  EXPECT_EQ(Judge("(y>=x)and(sqrt(x+4)>=0)").tint[At(20, 10)], DrillTint::Missing);  // x = -4.5
}

TEST_F(DrillJudgementTest, BlankFaultyAndRightAnswers) {
  // A blank text gets the Blank kind and its prompt; the task's hatch is still filled, and there
  // is no tint.
  const DrillJudgement blank = Judge("  ");
  EXPECT_EQ(blank.kind, DrillJudgement::Kind::Blank);
  EXPECT_EQ(blank.Sentence(), "Запишите условие и нажмите «Построить»");
  EXPECT_FALSE(blank.hatch.empty());  // the task's region is shown all the same
  EXPECT_TRUE(blank.tint.empty());

  // y>= does not compile, and the sentence names the line and column.
  const DrillJudgement faulty = Judge("y>=");
  EXPECT_EQ(faulty.kind, DrillJudgement::Kind::CompileError);
  EXPECT_EQ(faulty.verdict.kind, drill::Verdict::Kind::CompileError);
  EXPECT_EQ(faulty.Sentence().rfind("Неверно: условие не компилируется (строка 1, столбец ", 0), 0u)
      << faulty.Sentence();

  const DrillJudgement right = Judge("x<=y");
  EXPECT_EQ(right.kind, DrillJudgement::Kind::Correct);
  EXPECT_EQ(right.Sentence(), "Верно!");
  EXPECT_TRUE(right.tint.empty());
}

TEST(CorePascalTest, StripSentenceAndLegend) {
  // The Pascal reading of a circle; agree is left default, and the sentence reports agreement.
  const pascal::CompileResult compiled = CompileCondition("x*x+y*y<=9");
  PascalComparison agree;
  EXPECT_EQ(PascalSentence(compiled, &agree, pascal::RuntimeError::None),
            "Паскаль: условие компилируется, и Паскаль отвечает так же, как рисунок.");
  EXPECT_EQ(PascalLegend(compiled, &agree, pascal::RuntimeError::None),
            "Ответ Паскаля: серое — принадлежит; совпадает с рисунком.");
  // With no comparison yet, the sentence says Pascal's answer is still being checked.
  EXPECT_EQ(PascalSentence(compiled, nullptr, pascal::RuntimeError::None),
            "Паскаль: условие компилируется, ответ Паскаля проверяется…");

  // 20 points where only Pascal says belongs, and one where it stops. The keys F8 and F6 are named
  // in the sentence as shortcuts.
  PascalComparison differ;
  differ.pascalOnly = 20;
  differ.runtime = 1;
  // The sentence ends with the first place where the two readings part, the "<=" at column 8.
  const std::string sentence =
      PascalSentence(compiled, &differ, pascal::RuntimeError::InvalidOp, {"F8", "F6"});
  EXPECT_EQ(
      sentence.rfind("Паскаль: условие компилируется, но в 20 точках Паскаль отвечает не так, "
                     "как рисунок, а в 1 точке остановится: " +
                         pascal::RuntimeMessage(pascal::RuntimeError::InvalidOp) +
                         " (F6 — показать). Почему: строка 1, столбец 8 — ",
                     0),
      0u)
      << sentence;
  EXPECT_EQ(PascalLegend(compiled, &differ, pascal::RuntimeError::InvalidOp),
            "Ответ Паскаля: серое — принадлежит, синее — принадлежит только в Паскале (20), "
            "красное — Паскаль остановится (" +
                pascal::RuntimeMessage(pascal::RuntimeError::InvalidOp) + ").");

  // and binds tighter than comparison, so this fails at column 10, where and begins. With an error
  // the legend equals the sentence, and F8 is offered to reach the error.
  const pascal::CompileResult faulty = CompileCondition("y>=x*x-2 and y<=x");
  ASSERT_TRUE(faulty.error);
  const std::string error = PascalSentence(faulty, nullptr, pascal::RuntimeError::None, {"F8", ""});
  EXPECT_EQ(error.rfind("Паскаль: ошибка, строка 1, столбец 10: ", 0), 0u) << error;
  EXPECT_TRUE(error.ends_with(" (F8 — к ошибке)")) << error;
  EXPECT_EQ(PascalLegend(faulty, nullptr, pascal::RuntimeError::None, {"F8", ""}), error);

  // Blank texts leave nothing to compile: the sentence is empty, and the legend says so.
  const pascal::CompileResult blank = ReadInPascal({"", " "}).condition;  // nothing to compile
  EXPECT_EQ(PascalSentence(blank, &agree, pascal::RuntimeError::None), "");
  EXPECT_EQ(PascalLegend(blank, &agree, pascal::RuntimeError::None),
            "Ответ Паскаля: условие пустое, закрашивать нечего.");
}

// Where the languages read a condition alike, their answers over a picture's pixels are the same.
TEST(CoreLanguageTest, LanguagesAgreeOverThePixelsWhereTheyReadAlike) {
  Inputs inputs;
  inputs.texts = {"", "(y>=x) and (y<=2)"};
  // Scale position -1 gives the range 3.
  inputs.scalePosition = -1;  // range 3
  plot::PlotState state = StateFor(inputs);
  // The picture's columns and rows as coordinates. Grid writes the condition's answer as one byte
  // per pixel.
  const std::vector<double> xs = PascalColumns(state), ys = PascalRows(state);
  std::vector<std::uint8_t> pascal(xs.size() * ys.size()), other(pascal.size());
  ReadStudentCondition(Language::pascal, "(y>=x) and (y<=2)").condition->Grid(xs, ys, pascal);
  for (const Language language : {Language::python, Language::cpp}) {
    ReadStudentCondition(language, "(y>=x) and (y<=2)").condition->Grid(xs, ys, other);
    int differ = 0;
    // Every pixel must get the same answer in Python and in C++ as in Pascal.
    for (std::size_t k = 0; k < other.size(); ++k) differ += other[k] != pascal[k];
    EXPECT_EQ(differ, 0) << LanguageName(language);
  }
}

TEST_F(DrillJudgementTest, TheDrillInAnotherLanguageJudgesItsReading) {
  // Python chains the comparison; C++ reads the same text as (x<=y)<=5, true everywhere.
  EXPECT_EQ(JudgeDrillAt(task, "x<=y<=1000", Language::python, picture).kind,
            DrillJudgement::Kind::Correct);
  const DrillJudgement chained = JudgeDrillAt(task, "x<=y<=1000", Language::cpp, picture);
  EXPECT_EQ(chained.kind, DrillJudgement::Kind::Wrong);
  EXPECT_FALSE(chained.tint.empty());
  // A stop is told in the language's own words, not Pascal's run-time error.
  const DrillJudgement stops = JudgeDrillAt(task, "y>=x^2", Language::python, picture);
  ASSERT_EQ(stops.kind, DrillJudgement::Kind::Wrong);
  EXPECT_NE(stops.headline.find("программа останавливается: "), std::string::npos) << stops.headline;
  EXPECT_NE(stops.Sentence().find("TypeError"), std::string::npos) << stops.Sentence();
  EXPECT_EQ(stops.Sentence().find("ошибка 20"), std::string::npos) << stops.Sentence();
  // A trailing and is refused as a compile error; a blank text in C++ is Blank, as in Pascal.
  const DrillJudgement refused = JudgeDrillAt(task, "y>=x and", Language::python, picture);
  EXPECT_EQ(refused.kind, DrillJudgement::Kind::CompileError);
  EXPECT_EQ(refused.headline.rfind("Неверно: условие не компилируется (строка 1, столбец ", 0), 0u)
      << refused.headline;
  EXPECT_EQ(JudgeDrillAt(task, " ", Language::cpp, picture).kind, DrillJudgement::Kind::Blank);
}

// The same sentences name the student's language, with its own error and C++'s warnings.
TEST(CorePascalTest, StripSpeaksOfTheStudentsLanguage) {
  PascalComparison agree;
  // StudentSentence takes the language, its reading, a comparison or null, and the name of the
  // stop, which is empty when there is none.
  const StudentReading python = ReadStudentCondition(Language::python, "0<=y<=x*x");
  EXPECT_EQ(StudentSentence(Language::python, python, &agree, ""),
            "Python: условие компилируется, и Python отвечает так же, как рисунок.");
  PascalComparison stops;
  stops.runtime = 3;
  EXPECT_EQ(StudentLegend(Language::python, python, &stops, "ZeroDivisionError"),
            "Ответ Python: серое — принадлежит, красное — Python остановится (ZeroDivisionError).");

  const StudentReading refused = ReadStudentCondition(Language::python, "y>=x*x && y<=2");
  ASSERT_TRUE(refused.error);
  const std::string error = StudentSentence(Language::python, refused, nullptr, "");
  EXPECT_EQ(error.rfind("Python: ошибка, строка 1, столбец ", 0), 0u) << error;
  EXPECT_NE(error.find("and"), std::string::npos) << error;
  EXPECT_EQ(StudentNotice(Language::python, *refused.error)
                .rfind("Python не примет это условие, рисунок ничего не значит.\n", 0),
            0u);

  // y>=x^2 compiles in C++ and means (y>=x)^2: the warning is said though nothing differs yet.
  const StudentReading cpp = ReadStudentCondition(Language::cpp, "y>=x^2");
  // The reading compiles yet carries notes; the warning is appended to the agreement sentence.
  ASSERT_TRUE(cpp.condition && !cpp.notes.empty());
  const std::string warned = StudentSentence(Language::cpp, cpp, &agree, "");
  EXPECT_EQ(warned.rfind("C++: условие компилируется, и C++ отвечает так же, как рисунок. "
                         "Внимание: строка 1, столбец ",
                         0),
            0u)
      << warned;
  EXPECT_NE(warned.find("исключающее или"), std::string::npos) << warned;
  PascalComparison differ;
  // Four points where only the picture says belongs switch the sentence to the disagreement form,
  // with its reason.
  differ.pictureOnly = 4;
  EXPECT_NE(StudentSentence(Language::cpp, cpp, &differ, "").find(
                "в 4 точках C++ отвечает не так, как рисунок. Почему: "),
            std::string::npos);
}

TEST(CorePascalTest, FewMarkedPixelsAreRingedManyAreNot) {
  plot::Picture pascalPicture;
  // Three marked pixels in a 3x2 picture, one of each colour; the comparison counts one
  // Pascal-only point and one picture-only point.
  pascalPicture.SetSize(3, 2);
  pascalPicture.SetPixel(2, 0, kPascalOnlyBlue);
  pascalPicture.SetPixel(0, 1, kPictureOnlyGreen);
  pascalPicture.SetPixel(1, 1, kPascalRuntimeRed);
  PascalComparison few;
  few.pascalOnly = 1;
  few.pictureOnly = 1;
  // Rings come in row order, row 0 before row 1, each with its pixel's colour. The red stop pixel
  // gets no ring here.
  const std::vector<Ring> rings = PascalRings(pascalPicture, few);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].column, 2);
  EXPECT_EQ(rings[0].row, 0);
  EXPECT_EQ(rings[0].colour, kPascalOnlyBlue);
  EXPECT_EQ(rings[1].column, 0);
  EXPECT_EQ(rings[1].row, 1);
  EXPECT_EQ(rings[1].colour, kPictureOnlyGreen);
  PascalComparison many;
  // More than kMaxRings marked points give no rings at all.
  many.pascalOnly = kMaxRings + 1;
  EXPECT_TRUE(PascalRings(pascalPicture, many).empty());
}

TEST(CoreExamTest, AProposedPointIsJudgedAtTheNumbersAsTyped) {
  // Prints 'принадлежит' for x > 0 alone; the target is the right half-plane with its edge.
  const std::string program =
      "var x, y: real;\nbegin\n  readln(x, y);\n  if x > 0 then write('принадлежит')\n"
      "  else write('не принадлежит')\nend.";
  // The program answers x > 0, so at x=0, on the edge of x>=0, it fails. A y typed as 1,5 with a
  // comma and an x with a leading space are still read.
  const ProposedPoint edge = JudgeProposedPoint(Language::pascal, program, "x>=0", "0", "1,5");
  EXPECT_TRUE(edge.judged);
  EXPECT_TRUE(edge.fails) << edge.message;
  const ProposedPoint inside = JudgeProposedPoint(Language::pascal, program, "x>=0", " 0.25", "-3");
  EXPECT_TRUE(inside.judged);
  EXPECT_FALSE(inside.fails) << inside.message;
  // Each refusal leaves the point unjudged with a fixed message: a program that does not compile,
  // a blank target, and three numbers instead of two.
  const struct {
    std::string program, target, x, message;
  } refused[] = {
      {"begin if then end.", "x>=0", "1", "Сначала исправьте ошибку в программе."},
      {program, "  ", "1", "условие пусто: не с чем сравнивать"},
      {program, "x>=0", "1,2,3", "Введите два числа: x и y."},
  };
  for (const auto& r : refused) {
    const ProposedPoint point = JudgeProposedPoint(Language::pascal, r.program, r.target, r.x, "0");
    EXPECT_FALSE(point.judged);
    EXPECT_EQ(point.message, r.message);
  }
  // A target that does not read as Pascal gets a message beginning with that failure.
  EXPECT_EQ(JudgeProposedPoint(Language::pascal, program, "x>=", "1", "0").message.rfind("условие не читается как Паскаль: ", 0), 0u);
}

TEST(CoreExamTest, AProposedPointIsJudgedAlikeInEveryLanguage) {
  // One program in three languages: 'принадлежит' inside the small circle.
  const struct {
    Language language;
    std::string program;
  } programs[] = {
      {Language::pascal,
       "var x, y: real;\nbegin\n  readln(x, y);\n  if x*x+y*y <= 0.04 then write('принадлежит')\n"
       "  else write('не принадлежит')\nend."},
      {Language::python,
       "x, y = map(float, input().split())\nif x*x + y*y <= 0.04:\n    print('принадлежит')\n"
       "else:\n    print('не принадлежит')\n"},
      {Language::cpp,
       "#include <iostream>\nusing namespace std;\nint main() {\n  double x, y;\n  cin >> x >> y;\n"
       "  if (x*x + y*y <= 0.04) cout << \"принадлежит\"; else cout << \"не принадлежит\";\n}\n"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(std::string(LanguageName(p.language)));
    // On the circle the program is right in exact arithmetic; the doubles' run is only rounding.
    const ProposedPoint edge = JudgeProposedPoint(p.language, p.program, "x*x+y*y<=0.04", "0,2", "0");
    EXPECT_TRUE(edge.judged);
    EXPECT_FALSE(edge.fails) << edge.message;
    EXPECT_NE(edge.message.find("лишь потому, что компьютер хранит эти числа с округлением"),
              std::string::npos)
        << edge.message;
    // Against a wider circle it errs there.
    const ProposedPoint wider = JudgeProposedPoint(p.language, p.program, "x*x+y*y<=1", "0.5", "0");
    EXPECT_TRUE(wider.fails) << wider.message;
    // A program that is just «if» must be refused in each of the three languages.
    EXPECT_EQ(JudgeProposedPoint(p.language, "if", "x>0", "1", "0").message,
              "Сначала исправьте ошибку в программе.");
  }
}

TEST(CoreExamTest, PosedProgramLettersAndTheWholeProgramJudged) {
  const drill::Task* task = drill::FindBankTask("lines-corner");
  // The assertion guards the dereference of the bank task below.
  ASSERT_NE(task, nullptr);
  const exam::TaskExam posed = PosedExam(*task);
  // The posed program reads its input with readln, and the bank's version must be judged Wrong
  // with counterexamples.
  EXPECT_NE(posed.program.find("readln"), std::string::npos) << posed.program;
  // The bank's wrong program is wrong, and says where.
  const drill::Verdict verdict = JudgeExamProgram(Language::pascal, posed.program, *task);
  ASSERT_EQ(verdict.kind, drill::Verdict::Kind::Wrong);
  EXPECT_FALSE(verdict.examples.empty());
  const drill::Verdict broken = JudgeExamProgram(Language::pascal, "begin if then end.", *task);
  EXPECT_EQ(broken.kind, drill::Verdict::Kind::CompileError);
  ASSERT_TRUE(broken.error);

  // A task id not found in the bank poses no program.
  drill::Task none;
  none.id = "no-such-task";
  EXPECT_TRUE(PosedExam(none).program.empty());

  // Letters at the picture's pixels: the quadrants of x = 0 and y = 0 over -5..5 on 200 pixels.
  Inputs inputs;
  inputs.texts.functionList = "y = 0\nx = 0";
  const exam::RegionMap regions = ExamRegions(inputs);
  // Each letter is placed at 100 + labelX*20 across and 100 - labelY*20 down: 20 pixels a unit for
  // 200 pixels at range 5, with the origin at pixel 100.
  const std::vector<LetterAt> letters = LettersAt(regions, 200, 5);
  ASSERT_EQ(letters.size(), regions.Regions().size());
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const exam::Region& r = regions.Regions()[i];
    EXPECT_EQ(letters[i].letter, r.letter);
    EXPECT_DOUBLE_EQ(letters[i].column, 100 + r.labelX * 20);
    EXPECT_DOUBLE_EQ(letters[i].row, 100 - r.labelY * 20);
  }
  // Five legend entries, the first for the 'принадлежит' output; the stop's red is the same colour
  // as on the Pascal picture.
  const std::vector<LegendEntry> legend = ExamLegend();
  ASSERT_EQ(legend.size(), 5u);
  EXPECT_EQ(legend[0].name, "выводит 'принадлежит'");
  EXPECT_EQ(legend[3].colour, kPascalRuntimeRed);  // a run-time error is red on both maps
}

}  // namespace
}  // namespace oblast::core
