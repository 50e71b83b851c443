// The exam's programs against Free Pascal: what they print at points, the table's cells at
// points inside each region, every counterexample, and where a program that does not compile
// fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "exam/output_class.h"
#include "exam/regions.h"
#include "exam/table.h"
#include "tests/exam/traced_run.h"

namespace oblast::exam {
namespace {

using testing::FpcProgram;
using testing::Num;
using testing::PointsInside;
using testing::RunTraced;
using testing::Traced;
using testing::TracedRun;

// Each fixture's program is wrong for its target; the main test expects a failing verdict. funcs
// are the graph lines, as typed, that cut the square into regions.
struct Fixture {
  const char* name;
  const char* source;
  std::vector<std::string> funcs;
  const char* target;  // the region the program should describe, as a Pascal condition
};

// Pascal binds the single else to the innermost if, so a point failing either of the first two
// conditions prints nothing at all.
const char* kIssueProgram =
    "var x,y: real;\n"
    "begin\n"
    "  readln(x,y);\n"
    "  if y<=x+1 then\n"
    "    if y<=-x+2 then\n"
    "      if y>=x*x-1 then\n"
    "        write('принадлежит')\n"
    "      else\n"
    "        write('не принадлежит')\n"
    "end.\n";

// Function-local static, built once. Each fixture departs from its target differently: a dangling
// else, a branch that is never checked, sqrt(x) taken for negative x, boolean variables with a
// third output, and output that writes the point's numbers.
const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = {
      {"three nested ifs, one else",
       kIssueProgram,
       {"y=x+1", "y=-x+2", "y=x*x-1"},
       "(y<=x+1) and (y<=-x+2) and (y>=x*x-1)"},
      {"else bound to the inner if",
       "var x, y: real;\n"
       "begin\n"
       "  readln(x, y);\n"
       "  if y >= x*x - 1 then\n"
       "    if y <= x + 1 then\n"
       "      writeln('принадлежит')\n"
       "  else\n"
       "    writeln('не принадлежит')\n"
       "end.\n",
       {"y=x*x-1", "y=x+1"},
       "(y >= x*x - 1) and (y <= x + 1)"},
      {"a condition never checked",
       "program p;\n"
       "var x, y: real;\n"
       "begin\n"
       "  read(y, x);\n"
       "  if x*x + y*y <= 100 then begin\n"
       "    if y > x then write('принадлежит') else write('не принадлежит')\n"
       "  end else\n"
       "    if y < 0 then write('не принадлежит')\n"
       "end.\n",
       {"y=x"},
       "y > x"},
      {"stops left of the axis",
       "var x,y: real;\n"
       "begin\n"
       "  readln(x,y);\n"
       "  if sqrt(x) >= y then writeln('принадлежит') else writeln('не принадлежит')\n"
       "end.\n",
       {"y=sqrt(x)"},
       "(x >= 0) and (sqrt(x) >= y)"},
      {"variables of its own",
       "var x, y, r: real;\n"
       "    inside, above: boolean;\n"
       "begin\n"
       "  readln(x, y);\n"
       "  r := x*x + y*y;\n"
       "  inside := r <= 4;\n"
       "  above := y >= x;\n"
       "  if inside then\n"
       "    if above then\n"
       "      writeln('принадлежит')\n"
       "    else\n"
       "      writeln('не принадлежит')\n"
       "  else if r > 16 then write('далеко')\n"
       "end.\n",
       {"y=sqrt(4-x*x)", "y=-sqrt(4-x*x)", "y=x"},
       "(x*x + y*y <= 4) and (y >= x)"},
      {"other text and the point written",
       "var x,y: real;\n"
       "begin\n"
       "  readln(x,y);\n"
       "  if (y > 0) or (x > 2) then write('да, ', x, ' ', y) else begin end;\n"
       "end.\n",
       {"y=0", "x=2"},
       "y > 0"},
  };
  return fixtures;
}

// For each fixture, our run at sample points of every region is checked against fpc's run of an
// instrumented copy. The values fpc saw are then gathered per condition and for the output, and
// each table row is held to them. Last, every counterexample of the verdict is replayed under fpc.
TEST(ExamFpc, OutputsTableCellsAndCounterexamplesAgreeWithFpc) {
  OBLAST_REQUIRE_FPC();
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    const ProgramResult compiled = CompileProgram(f.source);
    ASSERT_TRUE(compiled.program) << compiled.error->message;
    const Program& program = *compiled.program;
    // The instrumented copy's run reports, per condition number counted from 1, the value that
    // condition took; conditions it never reached are absent.
    const FpcProgram traced(Traced(f.source, program));
    ASSERT_TRUE(traced.Verdict().compiled) << traced.Verdict().log;

    // The table gets one row per region, in the map's order; the loop below uses the row index as
    // the region index.
    const RegionMap map(f.funcs, 5);
    const pascal::CompileResult target = pascal::CompileCondition(f.target);
    ASSERT_TRUE(target.expression);
    const Table table = MakeTable(program, map, target.expression.get());
    ASSERT_EQ(table.rows.size(), map.Regions().size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      const TableRow& row = table.rows[r];
      SCOPED_TRACE("region " + row.letter);
      std::vector<std::set<std::string>> fpcCells(program.Conditions().size());
      std::set<std::string> fpcOutputs;
      // The sampled points inside region r, plus the row's own labelled point, which the table
      // printed.
      auto points = PointsInside(map, static_cast<int>(r), 5);
      points.push_back({row.x, row.y});
      for (const auto& [x, y] : points) {
        SCOPED_TRACE("at " + Num(x) + " " + Num(y));
        const TracedRun run = RunTraced(traced, x, y);
        const Outcome ours = program.Run(x, y);
        // A nonzero fpc status is a run-time error number. Our outcome must be a run-time error
        // with the same number, and it is recorded as "ошибка N" among the outputs.
        if (run.status != 0) {
          ASSERT_EQ(ours.kind, Outcome::Kind::Runtime);
          EXPECT_EQ(static_cast<int>(ours.error), run.status);
          fpcOutputs.insert("ошибка " + std::to_string(run.status));
        } else {
          ASSERT_EQ(ours.kind, Outcome::Kind::Output);
          EXPECT_EQ(ours.text, run.text);
          const std::string trimmed = TrimmedText(run.text);
          // An empty trimmed output is recorded as "—", the table's mark for printing nothing.
          fpcOutputs.insert(trimmed.empty() ? "—" : trimmed);
        }
        for (std::size_t c = 0; c < fpcCells.size(); ++c) {
          const auto it = run.cells.find(static_cast<int>(c + 1));
          // An absent cell is "—" (not reached) after a normal run. After a run-time error it is
          // "?", since the run stopped early, and a lone "?" is never compared.
          fpcCells[c].insert(it != run.cells.end() ? it->second : run.status != 0 ? "?" : "—");
        }
      }
      // If fpc saw more than one value at the sampled points, the table must say "не изв.". A
      // single value must match unless the table says "не изв.", because a few points can miss
      // variation the table sees.
      for (std::size_t c = 0; c < fpcCells.size(); ++c) {
        if (fpcCells[c].size() > 1) {
          EXPECT_EQ(row.cells[c], "не изв.") << "condition " << c + 1;
        } else if (*fpcCells[c].begin() != "?" && row.cells[c] != "не изв.") {
          EXPECT_EQ(row.cells[c], *fpcCells[c].begin()) << "condition " << c + 1;
        }
      }
      // The same rule for the output: several distinct outputs force "не изв.", and one output
      // must match a definite row output.
      if (fpcOutputs.size() > 1) {
        EXPECT_EQ(row.output, "не изв.");
      } else if (row.output != "не изв.") {
        EXPECT_EQ(row.output, *fpcOutputs.begin());
      }
    }

    // every counterexample of the verdict, with the target compiled by fpc as well
    const FpcProgram plain(program.CompilableSource());
    const FpcProgram answer(std::string("var x, y: real;\nbegin\n  readln(x, y);\n  if ") +
                            f.target + " then write('1') else write('0')\nend.\n");
    ASSERT_TRUE(answer.Verdict().compiled) << answer.Verdict().log;
    // Every fixture's program is wrong, so the verdict must be incorrect, with one to five
    // counterexamples.
    const Verdict verdict = JudgeProgram(program, *target.expression, map, f.funcs);
    EXPECT_FALSE(verdict.correct);
    ASSERT_GE(verdict.counterexamples.size(), 1u);
    EXPECT_LE(verdict.counterexamples.size(), 5u);
    for (const Counterexample& ce : verdict.counterexamples) {
      const std::string input = Num(ce.x) + " " + Num(ce.y);
      SCOPED_TRACE("counterexample " + input);
      const testing::FpcRun got = plain.Run({input});
      const testing::FpcRun belongs = answer.Run({input});
      ASSERT_EQ(belongs.status, 0);
      // For a run-time counterexample, fpc must stop with the same error number; its output is not
      // checked.
      if (ce.kind == Counterexample::Kind::Runtime) {
        EXPECT_EQ(got.status, static_cast<int>(ce.error));
        continue;
      }
      EXPECT_EQ(got.status, 0);
      const std::string said = TrimmedText(got.out);
      // Missing means a point of the target that the program rejects, and Extra means the reverse.
      // Silent means the program printed nothing. Output means some third text, which must be
      // exactly the written text the counterexample carries.
      switch (ce.kind) {
        case Counterexample::Kind::Missing:
          EXPECT_EQ(belongs.out, "1");
          EXPECT_EQ(said, "не принадлежит");
          break;
        case Counterexample::Kind::Extra:
          EXPECT_EQ(belongs.out, "0");
          EXPECT_EQ(said, "принадлежит");
          break;
        case Counterexample::Kind::Silent:
          EXPECT_EQ(said, "");
          break;
        case Counterexample::Kind::Output:
          EXPECT_NE(said, "");
          EXPECT_NE(said, "принадлежит");
          EXPECT_NE(said, "не принадлежит");
          EXPECT_EQ(said, ce.written);
          break;
        // Already handled by the continue above; listed so the switch names every kind.
        case Counterexample::Kind::Runtime:
          break;
      }
    }
  }
}

// No fpc is needed here. The table has no target, so a row is the three cells and the output.
TEST(ExamFpc, IssueProgramTableIsTheAnswerKey) {
  // The exam's answer key for the three graphs, derived by hand from the signs of each region.
  const ProgramResult compiled = CompileProgram(kIssueProgram);
  ASSERT_TRUE(compiled.program);
  const RegionMap map({"y=x+1", "y=-x+2", "y=x*x-1"}, 5);
  const Table table = MakeTable(*compiled.program, map);
  std::map<std::string, std::string> byPlace;
  // region containing a hand-picked point -> its cells and output
  const struct {
    double x, y;
    const char* row;
  } key[] = {
      {-0.5, 1.5, "нет — — —"},        // inside the parabola, above y=x+1, below y=-x+2
      {-2.8, 4.9, "нет — — —"},        // between y=-x+2 and the left arm, at the top
      {0, 3, "нет — — —"},             // inside the parabola above both lines
      {3, 4.9, "нет — — —"},           // right of the right arm, above y=x+1
      {-2, 0, "нет — — —"},            // left of the parabola, above y=x+1, below y=-x+2
      {1, 1.9, "да нет — —"},          // above y=-x+2 inside the parabola
      {4, 0, "да нет — —"},            // right, below y=x+1, above y=-x+2
      {0, 0, "да да да принадлежит"},  // the shaded region
      {0, -3, "да да нет не принадлежит"},
  };
  // Nine rows and nine distinct regions hit by the key points mean every row is checked once.
  ASSERT_EQ(table.rows.size(), std::size(key));
  std::set<int> seen;
  for (const auto& k : key) {
    const int r = map.RegionAt(k.x, k.y);
    ASSERT_GE(r, 0);
    seen.insert(r);
    const TableRow& row = table.rows[static_cast<std::size_t>(r)];
    std::string cells;
    for (const std::string& c : row.cells) cells += c + " ";
    // At (1, 1.9), 1.9<=1+1 gives "да". 1.9<=-1+2 fails, so "нет", and the third condition is
    // never reached. The result is "да нет — —": nothing is printed, since the else belongs to the
    // innermost if.
    EXPECT_EQ(cells + row.output, k.row) << "region " << row.letter;
  }
  EXPECT_EQ(seen.size(), std::size(key));
}

// Each source is rejected by fpc. Ours must reject it too and name the same line and column as
// fpc's first error.
TEST(ExamFpc, FaultsAtFpcsPlace) {
  OBLAST_REQUIRE_FPC();
  const char* bodies[] = {
      "if y<=x+1 then write('a'); else write('b')",
      "if y<=x+1 write('a')",
      "write('abc)",
      "if y <= x then write('a') else z := 1",
  };
  std::vector<std::string> sources;
  for (const char* body : bodies) {
    sources.push_back(std::string("var x,y: real;\nbegin\n  readln(x,y);\n  ") + body + "\nend.\n");
  }
  // Type faults rather than syntax ones: a real assigned to a boolean, and a real used as an if
  // condition.
  sources.push_back("var x, y: real; b: boolean;\nbegin\n  readln(x, y);\n  b := x + 1;\nend.\n");
  sources.push_back(
      "var x, y, r: real;\nbegin\n  readln(x, y);\n  r := x*x;\n  if r then write('a')\nend.\n");
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const FpcProgram fpc(source);
    ASSERT_FALSE(fpc.Verdict().compiled);
    const ProgramResult ours = CompileProgram(source);
    ASSERT_FALSE(ours.program);
    EXPECT_EQ(ours.error->line, fpc.Verdict().line);
    EXPECT_EQ(ours.error->column, fpc.Verdict().column) << ours.error->message << "\n"
                                                        << fpc.Verdict().log;
  }
}

}  // namespace
}  // namespace oblast::exam
