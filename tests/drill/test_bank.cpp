// Every built-in task: its answer and the rewritten equivalents are correct, every typical wrong
// answer is wrong, and Free Pascal itself confirms each counterexample.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "drill/task.h"
#include "drill/verdict.h"
#include "tests/support/fpc_oracle.h"

namespace oblast::drill {
namespace {

struct Cases {
  std::vector<std::string> equivalent, wrong, broken;
};

const nlohmann::json& AllCases() {
  static const nlohmann::json cases = [] {
    std::ifstream in(std::string(OBLAST_SOURCE_DIR) + "/tests/drill/bank_cases.json");
    return nlohmann::json::parse(in);
  }();
  return cases;
}

Cases CasesOf(const std::string& id) {
  const auto& c = AllCases().at(id);
  return {c.at("equivalent").get<std::vector<std::string>>(),
          c.at("wrong").get<std::vector<std::string>>(),
          c.at("broken").get<std::vector<std::string>>()};
}

std::string Hex(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "$%016llX",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
  return text;
}

struct Ask {
  int condition;
  double x, y;
};

// One program for a task: each condition a function over the global x and y, asked at points
// given by their exact bits; a run-time error is caught and printed, and the next point asked.
std::string Program(const std::vector<std::string>& conditions, const std::vector<Ask>& asks) {
  std::string p =
      "{$modeswitch exceptions}\nprogram drillcheck;\nuses SysUtils;\nvar x, y: real;\n";
  for (std::size_t k = 0; k < conditions.size(); ++k) {
    p += "function C" + std::to_string(k) + ": boolean; begin C" + std::to_string(k) +
         " := " + conditions[k] + "; end;\n";
  }
  p += "procedure Ask(k: integer; bx, by: QWord);\nvar r: boolean;\nbegin\n"
       "  x := PDouble(@bx)^; y := PDouble(@by)^; r := false;\n  try\n    case k of\n";
  for (std::size_t k = 0; k < conditions.size(); ++k) {
    p += "      " + std::to_string(k) + ": r := C" + std::to_string(k) + ";\n";
  }
  p += "    end;\n    if r then writeln('yes') else writeln('no');\n  except\n"
       "    on E: Exception do writeln('runtime');\n  end;\nend;\nbegin\n";
  for (const Ask& a : asks) {
    p += "  Ask(" + std::to_string(a.condition) + ", " + Hex(a.x) + ", " + Hex(a.y) + ");\n";
  }
  return p + "end.\n";
}

class BankTask : public ::testing::TestWithParam<std::string> {};

// Some comparison of the condition has (all but) equal sides at the point.
bool OnABoundary(const std::string& condition, double x, double y) {
  const auto compiled = pascal::CompileCondition(condition);
  if (!compiled.expression) return false;
  for (const pascal::TraceStep& step : pascal::Trace(*compiled.expression, x, y)) {
    if (step.evaluated && step.left && step.right &&
        std::abs(*step.left - *step.right) <=
            1e-9 * (1 + std::abs(*step.left) + std::abs(*step.right)))
      return true;
  }
  return false;
}

TEST_P(BankTask, AnswersAndTypicalMistakes) {
  const Task& task = *FindBankTask(GetParam());
  const Cases cases = CasesOf(task.id);
  const ProbeShape shape{task.range, task.funcs, {}};
  ASSERT_FALSE(cases.wrong.empty());

  EXPECT_EQ(CompareConditions(task.answer, task.answer, shape).kind, Verdict::Kind::Correct);
  for (const std::string& same : cases.equivalent) {
    const Verdict v = CompareConditions(task.answer, same, shape);
    EXPECT_EQ(v.kind, Verdict::Kind::Correct)
        << same << (v.examples.empty() ? "" : " at " + DescribeCounterexample(v.examples[0]));
  }
  for (const std::string& broken : cases.broken) {
    EXPECT_EQ(CompareConditions(task.answer, broken, shape).kind, Verdict::Kind::CompileError)
        << broken;
  }

  // The counterexamples of every wrong answer, to be confirmed by the compiled programs.
  std::vector<std::string> conditions = {task.answer};
  std::vector<Ask> asks;
  std::vector<Counterexample::Kind> expected;
  for (const std::string& wrong : cases.wrong) {
    const Verdict v = CompareConditions(task.answer, wrong, shape);
    ASSERT_EQ(v.kind, Verdict::Kind::Wrong) << wrong;
    ASSERT_GE(v.examples.size(), 1u);
    ASSERT_LE(v.examples.size(), kMaxCounterexamples);
    const int k = static_cast<int>(conditions.size());
    conditions.push_back(wrong);
    for (const Counterexample& e : v.examples) {
      EXPECT_LE(std::abs(e.x), task.range);
      EXPECT_LE(std::abs(e.y), task.range);
      // A point exactly on a boundary is judged in exact arithmetic, where the compiled
      // programs may round either way: fpc confirms the others.
      if (OnABoundary(task.answer, e.x, e.y) || OnABoundary(wrong, e.x, e.y)) continue;
      asks.push_back({0, e.x, e.y});
      asks.push_back({k, e.x, e.y});
      expected.push_back(e.kind);
    }
  }
  for (const std::string& same : cases.equivalent) conditions.push_back(same);

  OBLAST_REQUIRE_FPC();
  const testing::FpcProgram program(Program(conditions, asks));
  ASSERT_TRUE(program.Verdict().compiled) << "fpc does not compile the task's conditions:\n"
                                          << program.Verdict().log;
  std::vector<std::string> answers;
  std::istringstream out(program.Run().out);
  for (std::string line; std::getline(out, line);) answers.push_back(line);
  ASSERT_EQ(answers.size(), asks.size());
  for (std::size_t n = 0; n < expected.size(); ++n) {
    const std::string& target = answers[2 * n];
    const std::string& student = answers[2 * n + 1];
    const Ask& at = asks[2 * n + 1];
    SCOPED_TRACE(conditions[at.condition] + " at " + FormatCoordinate(at.x) + " " +
                 FormatCoordinate(at.y));
    EXPECT_NE(target, "runtime") << "the task's answer stops there";
    switch (expected[n]) {
      case Counterexample::Kind::Missing:
        EXPECT_EQ(target, "yes");
        EXPECT_EQ(student, "no");
        break;
      case Counterexample::Kind::Extra:
        EXPECT_EQ(target, "no");
        EXPECT_EQ(student, "yes");
        break;
      case Counterexample::Kind::Runtime:
        EXPECT_EQ(student, "runtime");
        break;
      case Counterexample::Kind::Silent:
      case Counterexample::Kind::Output:
        ADD_FAILURE() << "a condition always writes an answer";
        break;
    }
  }

  // A condition that does not compile is refused by Free Pascal too.
  for (std::size_t b = 0; b < cases.broken.size(); ++b) {
    const std::string text = "program broken;\nvar x, y: real;\nbegin\n  readln(x, y);\n  if " +
                             cases.broken[b] + " then writeln('yes');\nend.\n";
    EXPECT_FALSE(testing::FpcProgram(text, testing::FpcProgram::Build::Verdict).Verdict().compiled)
        << cases.broken[b] << " compiles in fpc";
  }
}

std::vector<std::string> BankIds() {
  std::vector<std::string> ids;
  for (const Task& task : Bank()) ids.push_back(task.id);
  return ids;
}

INSTANTIATE_TEST_SUITE_P(Bank, BankTask, ::testing::ValuesIn(BankIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

TEST(Bank, HoldsFortyTasksEachWithTestData) {
  // Every file of the bank reads: a fault would leave its tasks out and be kept here.
  EXPECT_TRUE(BankFaults().empty()) << BankFaults().front();
  EXPECT_GE(Bank().size(), 40u);
  for (const Task& task : Bank()) {
    EXPECT_TRUE(AllCases().contains(task.id)) << task.id;
    EXPECT_FALSE(task.title.empty());
    EXPECT_FALSE(task.text.empty());
    EXPECT_FALSE(task.funcs.empty()) << task.id;
  }
}

// A task's text names exactly what bounds its region: its one function in the singular, several
// in the plural, every function line, and an axis that the answer uses as a border.
TEST(Bank, TextsNameTheBoundaries) {
  const std::map<std::string, std::string> axes = {
      {"parab-under", "осью Ox"},          {"half-disc", "осью Ox"},
      {"sqrt-under", "осью Ox"},           {"sqrt-above", "осью Oy"},
      {"sqrt-mirror", "осью Oy"},          {"parab-axis-right", "осями координат"},
      {"parab-two-pieces", "осями координат"}, {"quarter-disc", "осями координат"},
      {"hyperbola", "осями координат"},    {"two-squares", "осями координат"},
      {"worked-example", "осями координат"}};
  for (const Task& task : Bank()) {
    const std::string named = task.funcs.size() == 1 ? "графиком функции " : "графиками функций ";
    EXPECT_NE(task.text.find(named), std::string::npos) << task.id << ": " << task.text;
    for (const std::string& line : task.funcs) {
      EXPECT_NE(task.text.find(line), std::string::npos) << task.id << " leaves out " << line;
    }
    const auto axis = axes.find(task.id);
    if (axis != axes.end()) {
      EXPECT_NE(task.text.find(" и " + axis->second + "."), std::string::npos) << task.id;
    } else {
      EXPECT_EQ(task.text.find(" ос"), std::string::npos) << task.id << ": " << task.text;
    }
  }
}

}  // namespace
}  // namespace oblast::drill
