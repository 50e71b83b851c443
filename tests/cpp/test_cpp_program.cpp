// The exam's whole programs in C++ held to g++: each compiled once and run at points of every
// region of its picture, its output against the reading's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cpp/program.h"
#include "tests/support/gpp_oracle.h"

namespace oblast::cpp {
namespace {

// Tests below pick programs by index (1, 6 and 7), so entries must keep their order and new ones
// go at the end.
const std::vector<std::string>& Programs() {
  static const std::vector<std::string> kPrograms = {
      // the exam's form: nested if without braces, the dangling else
      "#include <iostream>\nusing namespace std;\nint main() {\n  double x, y;\n  cin >> x >> y;\n"
      "  if (y <= 2 - x*x)\n    if (y >= 0)\n      cout << \"принадлежит\";\n    else\n"
      "      cout << \"не принадлежит\";\n  return 0;\n}\n",
      // braces, else if, endl
      "#include <iostream>\n#include <cmath>\nusing namespace std;\n\nint main()\n{\n"
      "    double x, y;\n    cin >> x >> y;\n    if (x*x + y*y <= 4) {\n"
      "        if (y >= x)\n            cout << \"принадлежит\" << endl;\n"
      "        else\n            cout << \"не принадлежит\" << endl;\n    }\n"
      "    else if (x > 0 && y < 0)\n        cout << \"не принадлежит\" << endl;\n}\n",
      // printf, std:: names, the traps
      "#include <cstdio>\n#include <iostream>\nint main() {\n  double x, y;\n  std::cin >> x >> y;\n"
      "  if (y >= x^2) { printf(\"принадлежит\\n\"); }\n"
      "  if (0 <= y <= 1) printf(\"%%да\\n\"); else printf(\"нет\\n\");\n"
      "  if (y <= 1/2*x + 1) std::cout << \"x=\" << x << \" y=\" << y << std::endl;\n}\n",
      // an assignment that changes x for what follows; integer division by zero
      "#include <iostream>\nusing namespace std;\nint main() {\n  double x, y;\n  cin >> x;\n  cin >> y;\n"
      "  if (x = y) cout << \"a\";\n  if (x > 1) cout << \"b\";\n"
      "  if ((x > 0) / (y > 0) == 1) cout << \"c\";\n  cout << \"\\n\";\n}\n",
      // int x: cin stops at the decimal point, and y then reads what is left
      "#include <iostream>\nusing namespace std;\nint main() {\n  int x;\n  double y;\n  cin >> x >> y;\n"
      "  if (x == 0 && y > 0) cout << \"a \" << x << \" \" << y;\n  if (x/2 == 0) cout << \"b\";\n"
      "  if (y > x) cout << \"c\";\n  if (x = y) cout << \"d\" << x;\n}\n",
      "#include <iostream>\nusing namespace std;\nint main() {\n  int x, y;\n  cin >> x >> y;\n"
      "  if (x*x + y*y <= 4) cout << \"in\"; else cout << \"out\";\n  cout << x << y;\n}\n",
      // does not compile: x undeclared, no semicolon
      "#include <iostream>\nusing namespace std;\nint main() {\n  double y;\n  cin >> y;\n"
      "  if (x > 0) cout << \"a\";\n}\n",
      "#include <iostream>\nusing namespace std;\nint main() {\n  double x, y;\n  cin >> x >> y\n"
      "  if (x > 0) cout << \"a\";\n}\n",
  };
  return kPrograms;
}

TEST(CppProgram, WritesWhatTheCompiledProgramWrites) {
  OBLAST_REQUIRE_GPP();
  std::vector<std::pair<double, double>> points;
  // A 7 by 7 grid with step 0.75, from -2.25 to 2.25 on each axis, gives 49 points before the two
  // extra ones.
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j) points.emplace_back(i * 0.75, j * 0.75);
  // With int x, as in program 4, the input "0.5 1.5" makes x read 0 and y read the leftover ".5",
  // so this point checks that split reading.
  points.emplace_back(0.5, 1.5);
  // (2; 2) lies outside x*x + y*y <= 4 because 4 + 4 = 8 > 4, so program 5 prints "out22".
  points.emplace_back(2, 2);
  std::vector<std::string> inputs;
  for (const auto& [x, y] : points) {
    char line[64];
    // %.17g prints enough digits for the double to read back unchanged, so g++'s cin and Run see
    // the same x and y; 0.75 prints as 0.75.
    std::snprintf(line, sizeof line, "%.17g %.17g", x, y);
    inputs.push_back(line);
  }
  // One g++ run per program and input: runs[k][i] is program k on inputs[i], and runs[k][0] also
  // carries whether program k compiled.
  const auto runs = testing::GppProgramRuns(Programs(), inputs);
  for (std::size_t k = 0; k < Programs().size(); ++k) {
    SCOPED_TRACE(Programs()[k]);
    const ProgramResult r = CompileProgram(Programs()[k]);
    // Compiling must succeed exactly when g++'s does; on a mismatch the reading's own message is
    // shown.
    ASSERT_EQ(r.program != nullptr, runs[k][0].compiled) << (r.error ? r.error->message : "");
    // Programs 6 and 7 stop here, with nothing to run.
    if (!r.program) continue;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Outcome o = r.program->Run(points[i].first, points[i].second);
      // A Runtime outcome must coincide with g++'s SIGFPE, as in program 3, where after x = y the
      // expression (x > 0) / (y > 0) divides by zero wherever y <= 0.
      EXPECT_EQ(o.kind == Outcome::Kind::Runtime, runs[k][i].sigfpe) << inputs[i];
      // The printed text is compared even at points where the run stopped.
      EXPECT_EQ(o.text, runs[k][i].out) << inputs[i];
    }
  }
}

TEST(CppProgram, SaysWhereItDoesNotCompile) {
  const ProgramResult undeclared = CompileProgram(Programs()[6]);
  ASSERT_TRUE(undeclared.error);
  EXPECT_EQ(undeclared.error->line, 6);
  EXPECT_EQ(undeclared.error->column, 7);
  // The message names the variable in guillemets.
  EXPECT_NE(undeclared.error->message.find("«x»"), std::string::npos);
  const ProgramResult semicolon = CompileProgram(Programs()[7]);
  ASSERT_TRUE(semicolon.error);
  // Column 16 is just past the y of "  cin >> x >> y", where the semicolon is missing, not at the
  // if on the next line.
  EXPECT_EQ(semicolon.error->line, 5);
  EXPECT_EQ(semicolon.error->column, 16);
}

TEST(CppProgram, ListsItsConditionsAsWritten) {
  // Program 1 has three conditions: the outer circle, y >= x inside it, and the else if.
  const ProgramResult r = CompileProgram(Programs()[1]);
  ASSERT_TRUE(r.program);
  const auto& c = r.program->Conditions();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].text, "x*x + y*y <= 4");
  EXPECT_EQ(c[0].line, 9);
  EXPECT_EQ(c[0].column, 9);
  EXPECT_EQ(c[2].text, "x > 0 && y < 0");
}

}  // namespace
}  // namespace oblast::cpp
