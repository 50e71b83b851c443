// A task checked when it is opened: each fault and warning a teacher must hear of, and none for
// the bank's own tasks.
#include <gtest/gtest.h>

#include "drill/exact_reading.h"
#include "drill/task_check.h"
#include "exact/rational.h"

namespace oblast::drill {
namespace {

// The id is fixed at my-task, which every finding's message quotes, and text stays empty.
Task MakeTask(std::vector<std::string> funcs, std::string answer, int range = 3) {
  Task task;
  task.id = "my-task";
  task.title = "Моя задача";
  task.funcs = std::move(funcs);
  task.range = range;
  task.answer = std::move(answer);
  return task;
}

// Keeps the order of the findings, so a comparison checks both their order and how many there are.
std::vector<TaskFinding::Kind> KindsOf(const std::vector<TaskFinding>& findings) {
  std::vector<TaskFinding::Kind> kinds;
  for (const TaskFinding& f : findings) kinds.push_back(f.kind);
  return kinds;
}

using K = TaskFinding::Kind;

TEST(TaskCheck, FindsEachFaultAndNothingMore) {
  struct Case {
    std::vector<std::string> funcs;
    std::string answer;
    std::vector<K> expected;
  };
  // expected lists the kinds in the order CheckTask gives them. The circle x*x+y*y<=2.89, radius
  // 1.7, passes, while x*x+y*y<=3 only draws the warning.
  const Case cases[] = {
      {{"y=x*x-2", "y=2"}, "(y>=x*x-2)and(y<=2)", {}},
      {{"y=2x", "y=2", "x=0,5-y"}, "(y<=2*x)and(y<=2)", {K::FunctionLine}},
      {{"y=x^2", "", "y=2x"}, "y<=2", {K::FunctionLine, K::FunctionLine}},
      {{"y=sqrt(x)", "y=2"}, "(y>=sqrt(x))and(y<=2)", {K::AnswerStops}},
      {{"y=sqrt(x)", "y=2"}, "(x>=0)and(y>=sqrt(x))and(y<=2)", {}},
      {{"y=1/x"}, "y>=1/x", {K::AnswerStops}},
      {{}, "x*x+y*y<=3", {K::NoDecimalBoundary}},
      {{}, "(x*x+y*y<=2.89)and(y>=x*x-0.37)", {}},
      {{}, "(y<=sqrt(2)*x+0.5)and(y>=-1)", {}},
      {{}, "(x>1)and(x<0)", {K::NoRegion}},
      // A thin strip between lattice lines is still a region.
      {{}, "abs(x-0.3001)<0.00001", {}},
      // Nothing to shade, whatever else is wrong with the answer.
      {{}, "sqrt(x)<-1", {K::NoRegion}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::vector<TaskFinding> findings = CheckTask(MakeTask(c.funcs, c.answer));
    EXPECT_EQ(KindsOf(findings), c.expected);
    for (const TaskFinding& f : findings) {
      // Every message starts by naming the task and the field.
      EXPECT_TRUE(f.message.starts_with("Задача «my-task», поле «")) << f.message;
      // Among these cases NoDecimalBoundary is the only warning; every other kind is a fault.
      EXPECT_EQ(f.warning, f.kind == K::NoDecimalBoundary);
    }
  }
}

TEST(TaskCheck, MessagesNameTheLineThePointAndTheFix) {
  const std::vector<TaskFinding> line = CheckTask(MakeTask({"y=1", "y=2x"}, "y<=1"));
  ASSERT_EQ(line.size(), 1u);
  // In y=2x, column 4 is the x that follows 2 with no *, and the message suggests 2*x.
  EXPECT_NE(line[0].message.find("поле «funcs», строка 2 («y=2x»), столбец 4: "),
            std::string::npos)
      << line[0].message;
  EXPECT_NE(line[0].message.find("2*x"), std::string::npos) << line[0].message;
  EXPECT_NE(line[0].message.find("Исправьте строку"), std::string::npos);

  const std::vector<TaskFinding> stops = CheckTask(MakeTask({}, "(y>=sqrt(x))and(y<=2)"));
  ASSERT_EQ(stops.size(), 1u);
  // The point is written with the minus sign U+2212, not a hyphen; at x=−1, sqrt gets a negative
  // argument.
  EXPECT_NE(stops[0].message.find("поле «answer»: программа с ответом в точке (−1; 0) "
                                  "остановится с ошибкой: ошибка 207"),
            std::string::npos)
      << stops[0].message;
  EXPECT_NE(stops[0].message.find("Защитите вычисление"), std::string::npos);

  const std::vector<TaskFinding> boundary = CheckTask(MakeTask({}, "(x*x+y*y<=3)and(y>=-1)"));
  ASSERT_EQ(boundary.size(), 1u);
  // The message quotes the comparison whose line it means.
  EXPECT_NE(boundary[0].message.find("граница «x*x+y*y<=3» не проходит"), std::string::npos)
      << boundary[0].message;
}

// The stop that FirstStopOfAnswer finds at range 3 has to be a fault in exact arithmetic and a
// Runtime answer with the same error code when the double program is run there.
TEST(TaskCheck, TheStopNamedIsOneInExactArithmeticAndInTheProgram) {
  for (const std::string answer : {"(y>=sqrt(x))and(y<=2)", "y>=ln(x+0.5)", "y*(x-1.5)>=1/(x-1.5)"}) {
    SCOPED_TRACE(answer);
    const auto stop = FirstStopOfAnswer(answer, 3);
    ASSERT_TRUE(stop);
    const pascal::CompileResult compiled = pascal::CompileCondition(answer);
    const auto x = exact::ParseDecimal(stop->xText);
    const auto y = exact::ParseDecimal(stop->yText);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(ExactReading(*compiled.expression).At(exact::Point::Of(*x, *y)).kind,
              exact::Result::Kind::Fault);
    const pascal::Answer program =
        pascal::Evaluate(*compiled.expression, exact::ToDouble(*x), exact::ToDouble(*y));
    EXPECT_EQ(program.kind, pascal::Answer::Kind::Runtime);
    EXPECT_EQ(program.error, stop->error);
    EXPECT_NE(AnswerStopNote(*stop).find("такие точки считаются не принадлежащими области"),
              std::string::npos);
  }
  // An answer that guards sqrt with x>=0 has no stop.
  EXPECT_FALSE(FirstStopOfAnswer("(x>=0)and(y>=sqrt(x))", 3));
}

// Not one bank task may draw a fault or a warning.
TEST(TaskCheck, NoBankTaskHasAFinding) {
  for (const Task& task : Bank()) {
    const std::vector<TaskFinding> findings = CheckTask(task);
    EXPECT_TRUE(findings.empty()) << task.id << ": " << findings.front().message;
  }
}

}  // namespace
}  // namespace oblast::drill
