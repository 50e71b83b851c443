#pragma once

// What the exam asks about a program: the map of what it prints, the table of the regions, the
// verdict on the whole program with counterexamples, and a point the student proposes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drill/verdict.h"
#include "exam/output_class.h"
#include "exam/regions.h"
#include "cpp/program.h"
#include "pascal/pascal.h"
#include "python/program.h"

namespace oblast::exam {

// The map's colours, one per output class (0x00RRGGBB).
inline constexpr std::uint32_t kMapColours[] = {
    0x0090C8F0,  // 'принадлежит'
    0x00FFFFFF,  // 'не принадлежит'
    0x00FFE9A0,  // nothing written
    0x00E04040,  // run-time error
    0x00C8A0E0,  // other text
};
const char* OutputClassName(OutputClass c);  // Russian, for the legend

// out[i * size + j]: the class of what the program writes at pixel column j, row i of a field of
// `size` pixels showing −range…range (x = (j − O)/k, y = (O − i)/k, as the Pascal picture).
std::vector<OutputClass> MapClasses(const Program& program, int size, double range);
// The pixel's point, as the pictures of this program place it.
double PixelX(int column, int size, double range);
double PixelY(int row, int size, double range);

struct TableRow {
  std::string letter;
  double x = 0, y = 0;             // well inside the region
  std::vector<std::string> cells;  // per condition: да, нет, —, не изв., ошибка
  std::string output;              // the text (trimmed), —, не изв., or ошибка NNN
  std::optional<bool> correct;     // with a target
};

struct Table {
  std::vector<std::string> columns;  // headings: conditions, output, [correct]
  std::vector<TableRow> rows;
  // Sentences for the reader below the table: regions too thin for a printed picture, which
  // have no row.
  std::vector<std::string> notes;
};

// What the table asks of a program, whatever the student's language: its conditions as written,
// and its run at points with what each condition answered on the way.
class TableProgram {
 public:
  virtual ~TableProgram() = default;
  virtual std::vector<std::string> ConditionTexts() const = 0;
  // fn(i, j, written, cells) at every point (xs[j], ys[i]): `written` is the output trimmed ("—"
  // for nothing) or "ошибка …" where the program stops.
  using GridFn =
      std::function<void(std::size_t, std::size_t, const std::string&, std::span<const Cell>)>;
  virtual void RunGrid(const std::vector<double>& xs, const std::vector<double>& ys,
                       const GridFn& fn) const = 0;
  // Whether the program answers at (x, y) as the target does (in exact arithmetic).
  virtual bool Agrees(const drill::Membership& target, double x, double y) const = 0;
};
std::unique_ptr<TableProgram> PascalTableProgram(const Program& program);
// A Python script's text read for the table: its output at a point is CPython's, judged there
// against the target; the SyntaxError where CPython refuses it.
struct ScriptTable {
  std::unique_ptr<TableProgram> program;
  std::optional<python::CompileError> error;
};
ScriptTable PythonTableProgram(std::string_view text);
// A C++ program's text read for the table: its output at a point is the g++ program's, judged
// there against the target; the first error where g++ refuses it.
struct CppTable {
  std::unique_ptr<TableProgram> program;
  std::optional<cpp::CompileError> error;
};
CppTable CppTableProgram(std::string_view text);
// The Pascal program kept alive by the table that reads it.
std::unique_ptr<TableProgram> PascalTableProgram(std::shared_ptr<const Program> program);

// What a program in any language writes at each pixel, sorted as the map colours it (the layout
// of MapClasses above).
std::vector<OutputClass> MapClasses(const TableProgram& program, int size, double range);

// The target is a condition read as Pascal, or in any language as the drill reads it:
// 'принадлежит' where it holds.
Table MakeTable(const TableProgram& program, const RegionMap& regions,
                const pascal::CompiledExpression* target = nullptr);
Table MakeTable(const Program& program, const RegionMap& regions,
                const pascal::CompiledExpression* target = nullptr);
Table MakeTable(const TableProgram& program, const RegionMap& regions,
                const drill::Membership* target);
Table MakeTable(const Program& program, const RegionMap& regions, const drill::Membership* target);
// Tab-separated text (the heading row first, the letter column named "Область") and an HTML table.
std::string TableText(const Table& table);
std::string TableHtml(const Table& table);

struct Counterexample {
  enum class Kind : std::uint8_t { Missing, Extra, Runtime, Silent, Output };
  Kind kind = Kind::Missing;
  double x = 0, y = 0;
  // The point exactly, as short decimals ("0.3"), or on a boundary with no decimal point an
  // exact expression ("sqrt(3)") with irrational holding the point.
  std::string xText, yText;
  pascal::RuntimeError error = pascal::RuntimeError::None;
  std::string written;  // what the program writes there (trimmed)
  std::shared_ptr<const exact::Irrational> irrational;
};

struct Verdict {
  bool correct = false;
  std::vector<Counterexample> counterexamples;  // 1 to 5 when wrong, the most telling first
};

// A program as the drill's verdict sees it: yes where it writes 'принадлежит', no where it
// writes 'не принадлежит', the run-time error where it stops, and silent or other text where it
// writes nothing or something else. In exact arithmetic each condition is read exactly (numbers
// as written) when the conditions see x and y as read; a program that computes with variables
// of its own is run as compiled.
class ProgramMembership : public drill::Membership {
 public:
  explicit ProgramMembership(const Program& program);
  ~ProgramMembership() override;
  pascal::Answer At(double x, double y) const override;
  using drill::Membership::Exact;
  drill::Reply Exact(const exact::Point& p) const override;
  std::vector<const exact::Evaluator*> Readings() const override;

 private:
  const Program& program_;
  std::vector<std::unique_ptr<exact::Evaluator>> readings_;  // per condition; empty: as compiled
};

// The drill's verdict for a whole program against the target (probing as for conditions).
drill::Verdict CompareProgram(const Program& program, const drill::Membership& target,
                              const drill::ProbeShape& shape);

// Correct when the program writes 'принадлежит' exactly where the target holds and
// 'не принадлежит' everywhere else in the square, boundaries included, and never stops.
Verdict JudgeProgram(const Program& program, const pascal::CompiledExpression& target,
                     const RegionMap& regions, const std::vector<std::string>& funcLines);

// A point the student offers as the one where the program fails: the sentence to show.
struct PointCheck {
  bool fails = false;  // the program answers wrongly there
  std::string message;
};
// Judged as a teacher judges it: at the numbers as typed, in exact arithmetic, the program's
// conditions against the target; where the compiled program prints otherwise only because the
// computer rounds the numbers, the sentence says so too.
PointCheck CheckPoint(const Program& program, const pascal::CompiledExpression& target,
                      const exact::Rational& x, const exact::Rational& y);
PointCheck CheckPoint(const Program& program, const drill::Membership& target,
                      const exact::Rational& x, const exact::Rational& y);

// A number the student types for a point ("1,7", " -0.25 ", "2"): blanks around it ignored,
// a decimal comma read as a point; nullopt for anything else, and for a number of more than 20
// decimals or of 10^15 and beyond.
std::optional<exact::Rational> ReadTypedNumber(std::string_view text);

// How the output reads in a sentence: "выведет 'принадлежит'", "ничего не выведет", …
std::string DescribeOutcome(const Outcome& outcome);

}  // namespace oblast::exam
