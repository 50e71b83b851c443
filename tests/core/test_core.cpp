// The core answers from a session's inputs alone: what a front end shows, as values.
#include <gtest/gtest.h>

#include "core/core.h"
#include "plot/picture.h"
#include "plot/quiet_host.h"

namespace oblast::core {
namespace {

TEST(CoreTest, DrawsTheInputsAtTheirSizeAndRange) {
  Inputs inputs;  // the worked example, 200 pixels, -5..5
  EXPECT_EQ(inputs.Size(), 200);
  EXPECT_EQ(inputs.Range(), 5);
  const Drawn drawn = Draw(inputs);
  EXPECT_TRUE(drawn.messages.empty());
  EXPECT_EQ(drawn.picture.Width(), 200);
  EXPECT_EQ(drawn.picture.Pixel(104, 98), kFillGrey);  // (0.2, 0.1)
  EXPECT_EQ(drawn.picture.Pixel(146, 70), kWhite);     // (2.3, 1.5)

  inputs.sizeItem = 0;
  inputs.scalePosition = -4;  // -1..1
  inputs.texts = {"x = 0,5", "(x<0"};
  const Drawn faulty = Draw(inputs);
  EXPECT_EQ(faulty.picture.Width(), 100);
  EXPECT_EQ(faulty.picture.Pixel(75, 10), kBlack);  // the line x = 0.5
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
  Inputs sound;
  sound.texts = {"y=1", "y<=1"};
  const Drawn whole = Draw(sound);
  Inputs faulty = sound;
  faulty.texts.functionList = "y=1\ny=2x";
  PlotState state = StateFor(faulty);
  std::vector<std::string> messages;
  Build(faulty, state, messages);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(state.PicBmp.Pixel(113, 150), kWhite) << "the pass skipped the fill";

  QuietHost host;
  const std::optional<Picture> own = OwnFill(state, faulty.texts.condition, host);
  ASSERT_TRUE(own.has_value());
  int grey = 0, differ = 0;
  for (int i = 0; i < own->Height(); ++i) {
    for (int j = 0; j < own->Width(); ++j) {
      grey += own->Pixel(j, i) == kFillGrey;
      differ += (own->Pixel(j, i) == kFillGrey) != (whole.picture.Pixel(j, i) == kFillGrey);
    }
  }
  EXPECT_GT(grey, 5000);
  EXPECT_EQ(differ, 0);

  const std::optional<Picture> none = OwnFill(state, "(y<=", host);
  ASSERT_TRUE(none.has_value());
  for (int i = 0; i < none->Height(); ++i) {
    for (int j = 0; j < none->Width(); ++j) ASSERT_NE(none->Pixel(j, i), kFillGrey);
  }
}

TEST(CoreTest, PointExplainedAndDrillVerdict) {
  const PointExplained at = ExplainPoint("(x>0)and(y>0)", 0.5, 0.5);
  EXPECT_TRUE(at.own.belongs);
  EXPECT_TRUE(at.pascal.belongs);
  EXPECT_FALSE(at.difference);

  drill::Task task;
  task.funcs = {"y=x"};
  task.range = 5;
  task.answer = "y>=x";
  EXPECT_EQ(JudgeDrill("x<=y", task).kind, drill::Verdict::Kind::Correct);
  const drill::Verdict wrong = JudgeDrill("y>x", task);
  ASSERT_EQ(wrong.kind, drill::Verdict::Kind::Wrong);
  EXPECT_EQ(wrong.examples.front().kind, drill::Counterexample::Kind::Missing);
  EXPECT_EQ(JudgeDrill("y>=", task).kind, drill::Verdict::Kind::CompileError);

  // A region that differs only on lines through the numbers written: the verdict probes them.
  drill::Task lines;
  lines.range = 5;
  for (const char* answer : {"abs(x) <> 0.3", "not ((x = 0.3) and (y = 0.7))"}) {
    lines.answer = answer;
    EXPECT_EQ(JudgeDrill("x = x", lines).kind, drill::Verdict::Kind::Wrong) << answer;
  }
}

TEST(CoreTest, RegionsAndWorksheetReadTheSameLines) {
  Inputs inputs;
  inputs.texts.functionList = "y = x\nx = 0";
  EXPECT_EQ(ExamRegions(inputs).Regions().size(), 4u);
  const Worksheet sheet = WorksheetOf(inputs);
  ASSERT_EQ(sheet.graphs.size(), 2u);
  EXPECT_EQ(sheet.graphs[1].label, "x = 0");
  EXPECT_FALSE(sheet.outline.empty());
}

TEST(CoreTest, ExamMapColoursOnlyWhatTheFillMayTouch) {
  using exam::OutputClass;
  Picture built;
  built.SetSize(4, 1);  // white, the fill's grey, a graph, the grid
  built.SetPixel(1, 0, kFillGrey);
  built.SetPixel(2, 0, kBlack);
  built.SetPixel(3, 0, kGridGrey);
  const std::vector<OutputClass> classes = {OutputClass::Runtime, OutputClass::Belongs,
                                            OutputClass::Belongs, OutputClass::Belongs};
  const Picture map = ExamMap(built, classes);
  EXPECT_EQ(map.Pixel(0, 0), 0x00E04040u);  // run-time error: red
  EXPECT_EQ(map.Pixel(1, 0), 0x0090C8F0u);  // 'принадлежит': blue, over the fill's grey
  EXPECT_EQ(map.Pixel(2, 0), kBlack);
  EXPECT_EQ(map.Pixel(3, 0), kGridGrey);

  const Picture hidden = ExamMap(built, {});  // the outputs kept from the student
  EXPECT_EQ(hidden.Pixel(0, 0), kWhite);
  EXPECT_EQ(hidden.Pixel(1, 0), kWhite);
  EXPECT_EQ(hidden.Pixel(2, 0), kBlack);
}

}  // namespace
}  // namespace oblast::core
