// The command line's words: one number reader and one option loop for every command.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/cli/cli_args.h"
#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

struct NumberCase {
  const char* text;
  bool real6;     // a number as a 6-byte real
  bool isDouble;  // a number as a double
  double value;   // both readings round this
};

// The rule: an optional sign, digits, an optional point and digits, an optional exponent with an
// optional sign; the digits on either side of the point may be missing. Nothing trimmed.
class NumberReader : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberReader, HoldsToTheRule) {
  const NumberCase& c = GetParam();
  if (c.real6) {
    EXPECT_EQ(ReadReal6(c.text, "X"), engine::Real6::FromExtended(c.value)) << c.text;
  } else {
    EXPECT_THROW(ReadReal6(c.text, "X"), UsageError) << c.text;
  }
  if (c.isDouble) {
    const double got = ReadDouble(c.text, "X");
    EXPECT_EQ(got, c.value) << c.text;
    EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << c.text;
  } else {
    EXPECT_THROW(ReadDouble(c.text, "X"), UsageError) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberReader,
    ::testing::Values(NumberCase{"2", true, true, 2}, NumberCase{"-0.1", true, true, -0.1},
                      NumberCase{"1.", true, true, 1}, NumberCase{".5", true, true, 0.5},
                      NumberCase{"+.5", true, true, 0.5}, NumberCase{".", true, true, 0},
                      NumberCase{"-.", true, true, -0.0}, NumberCase{"e5", true, true, 0},
                      NumberCase{"2E+3", true, true, 2000}, NumberCase{"1e-3", true, true, 0.001},
                      NumberCase{"1e39", false, true, 1e39}, NumberCase{"1e-400", true, true, 0},
                      NumberCase{"-1e-400", true, true, -0.0},
                      NumberCase{"4.9e-324", true, true, 4.9e-324},
                      NumberCase{"1e400", false, false, 0},
                      NumberCase{"1e99999999999999999999", false, false, 0},
                      NumberCase{"", false, false, 0}, NumberCase{"-", false, false, 0},
                      NumberCase{"--1", false, false, 0}, NumberCase{"1,5", false, false, 0},
                      NumberCase{" 1", false, false, 0}, NumberCase{"1 ", false, false, 0},
                      NumberCase{"1e", false, false, 0}, NumberCase{"1.2.3", false, false, 0},
                      NumberCase{"0x10", false, false, 0}, NumberCase{"inf", false, false, 0},
                      NumberCase{"nan", false, false, 0}));

// Every command that reads a number reads it by the rule: "1." is one, "1,5" is none.
TEST(CliNumbers, EveryCommandReadsThemAlike) {
  const std::string program = ::testing::TempDir() + "numbers.pas";
  std::ofstream(program) << "if x > 0 then write('принадлежит') else write('не принадлежит')";
  for (const Args& head :
       {Args{"eval", "x"}, Args{"evalpostfix"}, Args{"check"}, Args{"check", "--pascal"},
        Args{"explain", "--pascal"}, Args{"program", program}}) {
    Args good = head, bad = head;
    good.insert(good.end(), {"1.", "-.5"});
    bad.insert(bad.end(), {"1,5", "0"});
    const CliRun run = RunWith(good);
    EXPECT_EQ(run.status, 0) << head[0] << ": " << run.err;
    EXPECT_EQ(ExpectUsageFault(RunWith(bad)), "oblast-cli: X: «1,5» — не число\n");
  }
}

// Options in any order and any number of times, the last value winning; a value is the next
// word whatever it looks like; a word with one dash is positional (a negative number).
TEST(CliOptions, OneLoopForEveryCommand) {
  Options options("render",
                  {"--size", "100", "-1", "--cond", "--size", "--func", "a", "--size", "300",
                   "--func", "b", "--hatch"},
                  {{"--size", 1}, {"--cond", 1}, {"--func", 1}, {"--hatch"}, {"--letter", 3}});
  EXPECT_EQ(options.Last("--size"), "300");
  EXPECT_EQ(options.Last("--cond"), "--size");
  EXPECT_EQ(options.All("--func"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(options.Has("--hatch"));
  EXPECT_FALSE(options.Has("--letter"));
  EXPECT_EQ(options.Positional(), Args{"-1"});

  const Options letters("table", {"--letter", "A", "1", "-2", "prog.pas"}, {{"--letter", 3}});
  EXPECT_EQ(letters.Each("--letter"), std::vector<Args>{(Args{"A", "1", "-2"})});
  EXPECT_EQ(letters.Positional(), Args{"prog.pas"});

  EXPECT_EQ(RunWith({"check", "--cond", "(x<0)and(y<0)", "-1", "-1"}).out, "принадлежит\n");
  EXPECT_EQ(RunWith({"check", "-1", "--cond", "(x<0)and(y<0)", "-1"}).out, "принадлежит\n");
}

// Each fault: one Russian message naming what is wrong, then the hint.
TEST(CliUsage, OneMessageAndTheHint) {
  struct Case {
    Args args;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {{}, "не указана команда"},
           {{"draw"}, "неизвестная команда «draw»"},
           {{"task", "draw"}, "неизвестная команда «task draw»"},
           {{"render", "--colour", "red", "--out", "a.png"},
            "render: неизвестный параметр «--colour»"},
           {{"render", "--out"}, "render: после --out нужно значение"},
           {{"table", "--letter", "A", "1"}, "table: после --letter нужны 3 значения"},
           {{"render", "--size", "250", "--out", "a.png"},
            "--size: допустимы значения 100, 200, 300, 400, а не «250»"},
           {{"render", "--size", "100"}, "render: нужен параметр --out FILE"},
           {{"compare", "--target", "x>0", "--cond", "x>0", "--func", "y=x", "--no-funcs"},
            "compare: --func и --no-funcs исключают друг друга"},
           {{"eval", "x", "1"}, "ожидается: eval EXPR X Y"},
           {{"eval", "x", "0", "1e39"},
            "Y: число «1e39» слишком велико для 6-байтового вещественного"},
           {{"task", "render", "circle", "--out", "c.png", "--labels"},
            "task render: --hatch и --labels только для файла .svg или .pdf"},
           {{"task", "show", "no-such-task"},
            "нет задачи «no-such-task»: это не встроенная задача и не файл задач"},
       }) {
    EXPECT_EQ(ExpectUsageFault(RunWith(c.args)), "oblast-cli: " + std::string(c.message) + "\n");
  }
  // A target Pascal refuses: the place and Pascal's own message.
  for (const Args& args : {Args{"compare", "--target", "x>0)", "--cond", "x>0"},
                           Args{"table", "--target", "x>0)", "program.pas"}}) {
    const std::string message = ExpectUsageFault(RunWith(args));
    EXPECT_TRUE(message.starts_with("oblast-cli: " + args[0] +
                                    ": ответ --target не компилируется (строка 1, столбец 4): "))
        << message;
  }
}

}  // namespace
}  // namespace oblast::cli
