/*
 * Builds what the exam shows about a student's program: a colour map of what it prints at each
 * pixel, a table of regions with each condition's value and the output, a verdict with
 * counterexamples, and a check of a point the student types. Pascal, Python and C++ programs all
 * go through the TableProgram interface, whose RunGrid reports each point's output key and
 * per-condition cells. RegionSamples gathers these per region from a sampled grid and each
 * region's own point. Judging against a target uses ProgramMembership, which reads each condition
 * in exact arithmetic when the conditions see x and y as read, and otherwise runs the compiled
 * program.
 */
#include "exam/table.h"

#include "drill/exact_reading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "engine/calc_tree.h"
#include "plot/replace_text.h"
#include "plot/text_case.h"

namespace oblast::exam {

namespace {

// The key a runtime stop gets in the table: "ошибка " and the error's numeric value, so MapClasses
// and the output column can recognise it by that prefix.
std::string ErrorText(pascal::RuntimeError error) {
  return "ошибка " + std::to_string(static_cast<int>(error));
}

// Turns an outcome into the table's output key: the error text for a stop, the trimmed output
// otherwise, and "—" when the trimmed output is empty, so that whitespace-only output counts as
// writing nothing.
std::string OutputKey(const Outcome& outcome) {
  if (outcome.kind == Outcome::Kind::Runtime) return ErrorText(outcome.error);
  const std::string text = TrimmedText(outcome.text);
  return text.empty() ? "—" : text;
}

// True only when both sides answer Yes or both answer No; a runtime stop, silence or other text on
// either side never agrees, even if the two sides match.
bool AgreesExactly(const ProgramMembership& program, const drill::Membership& target, double x,
                   double y) {
  const drill::Reply reply = program.Exact(x, y);
  const drill::Reply answer = target.Exact(x, y);
  return (reply.kind == drill::Reply::Kind::Yes && answer.kind == drill::Reply::Kind::Yes) ||
         (reply.kind == drill::Reply::Kind::No && answer.kind == drill::Reply::Kind::No);
}

// Escapes &, <, > and " so that condition texts such as "x < y" survive inside HTML cells; every
// other character is copied as it is.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Runs the program at every point of a grid, fn(i, j, outcome, cells) for row i, column j. When
// the conditions see the input as read, each condition is evaluated over the whole grid at once
// and the program only walks its ifs with those answers.
template <typename Fn>
void ForGrid(const Program& program, const std::vector<double>& xs, const std::vector<double>& ys,
             Fn&& fn) {
  // cells is reused for every point, so fn must read it during its own call and not keep the span.
  const std::size_t nc = program.Conditions().size();
  std::vector<Cell> cells(nc);
  // When the conditions do not see the input as read, each point is a full compiled run, one at a
  // time.
  if (!program.DirectInput()) {
    for (std::size_t i = 0; i < ys.size(); ++i) {
      for (std::size_t j = 0; j < xs.size(); ++j) fn(i, j, program.Run(xs[j], ys[i], cells), cells);
    }
    return;
  }
  // kinds holds one block of total entries per condition; condition c at point k is kinds[c *
  // total + k]. With 3 conditions over a 4 × 5 grid that is 3 blocks of 20.
  const std::size_t total = xs.size() * ys.size();
  std::vector<std::uint8_t> kinds(nc * total);
  for (std::size_t c = 0; c < nc; ++c) {
    pascal::EvaluateGrid(*program.Compiled(c), xs, ys, std::span(kinds).subspan(c * total, total));
  }
  std::vector<pascal::Answer> answers(nc);
  for (std::size_t i = 0; i < ys.size(); ++i) {
    for (std::size_t j = 0; j < xs.size(); ++j) {
      // Points are numbered row by row, matching how EvaluateGrid fills each block: row i, column
      // j is i * xs.size() + j.
      const std::size_t k = i * xs.size() + j;
      for (std::size_t c = 0; c < nc; ++c) {
        // The grid pass stores only the answer's kind, so the error is reset here and filled in
        // below only for points that stopped.
        answers[c].kind = static_cast<pascal::Answer::Kind>(kinds[c * total + k]);
        answers[c].error = pascal::RuntimeError::None;
        // For a stop the grid lacks the specific runtime error, so that one condition is evaluated
        // again at this single point to get it.
        if (answers[c].kind == pascal::Answer::Kind::Runtime) {
          answers[c] = pascal::Evaluate(*program.Compiled(c), xs[j], ys[i]);
        }
      }
      fn(i, j, program.RunWithAnswers(xs[j], ys[i], answers, cells), cells);
    }
  }
}

}  // namespace

// Russian legend labels in the order of the map's classes; the final empty string is only reached
// for a value outside the listed enumerators.
const char* OutputClassName(OutputClass c) {
  switch (c) {
    case OutputClass::Belongs:
      return "выводит 'принадлежит'";
    case OutputClass::NotBelongs:
      return "выводит 'не принадлежит'";
    case OutputClass::Nothing:
      return "ничего не выводит";
    case OutputClass::Runtime:
      return "ошибка выполнения";
    case OutputClass::Other:
      return "другой текст";
  }
  return "";
}

// Maps a pixel to a coordinate with O = size / 2 and k = size / (2 · range). With size 400 and
// range 10, O is 200 and k is 20, so column 0 is x = −10, column 200 is x = 0, and row 0 is y =
// 10.
double PixelX(int column, int size, double range) {
  // size / 2 is integer division before the conversion, so for an odd size the origin is rounded
  // down; size 401 gives O = 200.
  const double origin = size / 2;
  const double k = size / (2 * range);
  return (column - origin) / k;
}
double PixelY(int row, int size, double range) {
  const double origin = size / 2;
  const double k = size / (2 * range);
  return (origin - row) / k;
}

// The same PixelX/PixelY vectors serve both axes, since the field is square; out is filled
// row-major, one class per pixel.
std::vector<OutputClass> MapClasses(const Program& program, int size, double range) {
  std::vector<OutputClass> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  std::vector<double> xs(static_cast<std::size_t>(size)), ys(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    xs[static_cast<std::size_t>(i)] = PixelX(i, size, range);
    ys[static_cast<std::size_t>(i)] = PixelY(i, size, range);
  }
  ForGrid(program, xs, ys,
          [&](std::size_t i, std::size_t j, const Outcome& outcome, std::span<const Cell>) {
            out[i * static_cast<std::size_t>(size) + j] = Classify(outcome);
          });
  return out;
}

// Classes are recovered from the output keys RunGrid produces: exact texts for the two answers,
// "—" for nothing, the "ошибка" prefix for a stop, and anything else as other text.
std::vector<OutputClass> MapClasses(const TableProgram& program, int size, double range) {
  std::vector<OutputClass> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  std::vector<double> xs(static_cast<std::size_t>(size)), ys(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    xs[static_cast<std::size_t>(i)] = PixelX(i, size, range);
    ys[static_cast<std::size_t>(i)] = PixelY(i, size, range);
  }
  program.RunGrid(xs, ys,
                  [&](std::size_t i, std::size_t j, const std::string& written,
                      std::span<const Cell>) {
                    OutputClass c = OutputClass::Other;
                    if (written == "принадлежит") {
                      c = OutputClass::Belongs;
                    } else if (written == "не принадлежит") {
                      c = OutputClass::NotBelongs;
                    } else if (written == "—") {
                      c = OutputClass::Nothing;
                    } else if (written.starts_with("ошибка")) {
                      c = OutputClass::Runtime;
                    }
                    out[i * static_cast<std::size_t>(size) + j] = c;
                  });
  return out;
}

namespace {

// Column headings: one per condition numbered from 1 with its text in parentheses, then the
// output, and the correctness column only when there is a target to judge by.
std::vector<std::string> TableColumns(const TableProgram& program, bool judged) {
  std::vector<std::string> columns;
  const std::vector<std::string> conditions = program.ConditionTexts();
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    columns.push_back("Условие " + std::to_string(i + 1) + " (" + conditions[i] + ")");
  }
  columns.push_back("Программа выведет");
  if (judged) columns.push_back("Область обрабатывается верно");
  return columns;
}

// A Pascal program seen through TableProgram: its grid runs go through ForGrid, and its agreement
// with a target through an exact ProgramMembership built at construction.
class PascalTable : public TableProgram {
 public:
  // `judged`: the table has a target, and the program is read in exact arithmetic for it.
  PascalTable(const Program& program, bool judged) : program_(program) {
    // Without a target no exact reading is built, and Agrees then always answers false.
    if (judged) exact_.emplace(program);
  }
  // Keeps the program it reads.
  PascalTable(std::shared_ptr<const Program> program, bool judged)
      : PascalTable(*program, judged) {
    // The delegating constructor has already bound program_ to *program; owned_ then holds the
    // shared pointer so that reference stays valid as long as the table.
    owned_ = std::move(program);
  }
  std::vector<std::string> ConditionTexts() const override {
    std::vector<std::string> texts;
    for (const ProgramCondition& c : program_.Conditions()) texts.push_back(c.text);
    return texts;
  }
  void RunGrid(const std::vector<double>& xs, const std::vector<double>& ys,
               const GridFn& fn) const override {
    ForGrid(program_, xs, ys,
            [&](std::size_t i, std::size_t j, const Outcome& outcome, std::span<const Cell> cells) {
              fn(i, j, OutputKey(outcome), cells);
            });
  }
  // Both the program and the target are asked in exact arithmetic at the double point, as the
  // drill judges.
  bool Agrees(const drill::Membership& target, double x, double y) const override {
    return exact_ && AgreesExactly(*exact_, target, x, y);
  }

 private:
  // A reference into either a caller's Program or the one held by owned_; the caller must keep a
  // borrowed program alive for the table's lifetime.
  const Program& program_;
  std::shared_ptr<const Program> owned_;
  std::optional<ProgramMembership> exact_;
};

// A program's output at (x, y) written in doubles, against the target in exact arithmetic.
bool WrittenAgrees(const std::string& written, const drill::Membership& target, double x,
                   double y) {
  // Only the two exact answer texts can agree; an error key, "—" or other text never does,
  // whatever the target says.
  const drill::Reply answer = target.Exact(x, y);
  return (written == "принадлежит" && answer.kind == drill::Reply::Kind::Yes) ||
         (written == "не принадлежит" && answer.kind == drill::Reply::Kind::No);
}

// A Python script seen through TableProgram: every point is run as the script itself, in doubles,
// with no exact reading of the conditions.
class PythonTable : public TableProgram {
 public:
  // script_ is declared before owned_, so it binds to *script before the pointer is moved away;
  // count_ is then read through script_, which owned_ keeps alive.
  explicit PythonTable(std::shared_ptr<const python::Script> script)
      : script_(*script), owned_(std::move(script)), count_(python::ConditionTexts(script_).size()) {}
  std::vector<std::string> ConditionTexts() const override {
    return python::ConditionTexts(script_);
  }
  void RunGrid(const std::vector<double>& xs, const std::vector<double>& ys,
               const GridFn& fn) const override {
    // Each per-condition check is copied into a Cell by its numeric value, which relies on the two
    // enumerations numbering their values alike; the assertion checks the Stopped value.
    static_assert(static_cast<int>(python::Checked::Stopped) == static_cast<int>(Cell::Stopped));
    std::vector<python::Checked> checked(count_);
    std::vector<Cell> cells(count_);
    for (std::size_t i = 0; i < ys.size(); ++i) {
      for (std::size_t j = 0; j < xs.size(); ++j) {
        // checked is passed to the run to be filled with what each condition answered on the way,
        // then converted into cells for fn.
        const python::Outcome outcome = python::RunScript(script_, xs[j], ys[i], checked);
        for (std::size_t c = 0; c < count_; ++c) cells[c] = static_cast<Cell>(checked[c]);
        fn(i, j, Key(outcome), cells);
      }
    }
  }
  // The script's output in doubles against the target in exact arithmetic.
  bool Agrees(const drill::Membership& target, double x, double y) const override {
    return WrittenAgrees(Key(python::RunScript(script_, x, y)), target, x, y);
  }

 private:
  // A raised exception becomes "ошибка " and the exception's name, so the error prefix stays the
  // same as for Pascal and C++ programs.
  static std::string Key(const python::Outcome& outcome) {
    if (outcome.exception != python::Exception::None)
      return "ошибка " + std::string(python::ExceptionName(outcome.exception));
    const std::string text = TrimmedText(outcome.text);
    return text.empty() ? "—" : text;
  }

  const python::Script& script_;
  std::shared_ptr<const python::Script> owned_;
  std::size_t count_;
};

// A compiled C++ program seen through TableProgram, run as the compiled program at each double
// point, as the Python table does with its script.
class CppProgramTable : public TableProgram {
 public:
  // program_ is declared before count_, so it is already moved in when count_ asks it for its
  // conditions.
  explicit CppProgramTable(std::shared_ptr<const cpp::Program> program)
      : program_(std::move(program)), count_(program_->Conditions().size()) {}
  std::vector<std::string> ConditionTexts() const override {
    std::vector<std::string> texts;
    for (const cpp::ProgramCondition& c : program_->Conditions()) texts.push_back(c.text);
    return texts;
  }
  void RunGrid(const std::vector<double>& xs, const std::vector<double>& ys,
               const GridFn& fn) const override {
    // As for Python, the program's per-condition check values are cast to Cell by number, which
    // the assertion checks for Stopped.
    static_assert(static_cast<int>(cpp::Program::Checked::Stopped) == static_cast<int>(Cell::Stopped));
    std::vector<cpp::Program::Checked> checked(count_);
    std::vector<Cell> cells(count_);
    for (std::size_t i = 0; i < ys.size(); ++i) {
      for (std::size_t j = 0; j < xs.size(); ++j) {
        const cpp::Outcome outcome = program_->Run(xs[j], ys[i], checked);
        for (std::size_t c = 0; c < count_; ++c) cells[c] = static_cast<Cell>(checked[c]);
        fn(i, j, Key(outcome), cells);
      }
    }
  }
  bool Agrees(const drill::Membership& target, double x, double y) const override {
    return WrittenAgrees(Key(program_->Run(x, y)), target, x, y);
  }

 private:
  static std::string Key(const cpp::Outcome& outcome) {
    // Every C++ runtime stop gets the one code kRuntimeCode, so the table shows the same key for
    // any stop.
    if (outcome.kind == cpp::Outcome::Kind::Runtime) return "ошибка " + std::string(cpp::kRuntimeCode);
    const std::string text = TrimmedText(outcome.text);
    return text.empty() ? "—" : text;
  }

  std::shared_ptr<const cpp::Program> program_;
  std::size_t count_;
};

// What the program does in each region, gathered from the points run in it: which values each
// condition took, whether the output was always the same, and, against a target, whether the
// program answered as the target at every point (judged as the drill judges: both in exact
// arithmetic).
class RegionSamples {
 public:
  // nc_ is declared first, so it is set before seen_ is sized as count regions × nc_ conditions;
  // every region starts unsampled, with a constant output and correct.
  RegionSamples(const TableProgram& program, std::size_t count, const drill::Membership* target)
      : nc_(program.ConditionTexts().size()),
        program_(program),
        seen_(count * nc_, 0),
        output_(count),
        outputVaries_(count, false),
        sampled_(count, false),
        correct_(count, true),
        target_(target) {}

  // Folds one point into a region: sets the bit of each condition's value, keeps the first output
  // key and marks the region as varying once a different key appears.
  void Record(int region, double x, double y, const std::string& key, std::span<const Cell> got) {
    const auto r = static_cast<std::size_t>(region);
    // got must have at least nc_ entries, one per condition, and each Cell value must be below 8
    // to fit the byte's bits.
    for (std::size_t c = 0; c < nc_; ++c)
      seen_[r * nc_ + c] |= static_cast<std::uint8_t>(1u << static_cast<unsigned>(got[c]));
    if (!sampled_[r]) {
      output_[r] = key;
    } else if (output_[r] != key) {
      outputVaries_[r] = true;
    }
    sampled_[r] = true;
    // Once a region has a point that disagrees it stays incorrect, and Agrees is no longer called
    // for its later points.
    if (target_ != nullptr && correct_[r] && !program_.Agrees(*target_, x, y)) correct_[r] = false;
  }

  // Builds region r's row; a region never sampled gets "—" in every condition cell, an empty
  // output and, with a target, correct set to true.
  TableRow Row(std::size_t r, const Region& region) const {
    TableRow row;
    row.letter = region.letter;
    row.x = region.x;
    row.y = region.y;
    for (std::size_t c = 0; c < nc_; ++c) row.cells.push_back(CellWord(seen_[r * nc_ + c]));
    // An output that differed between points in the region is shown as unknown rather than one of
    // its values.
    row.output = outputVaries_[r] ? "не изв." : output_[r];
    if (target_ != nullptr) row.correct = static_cast<bool>(correct_[r]);
    return row;
  }

 private:
  // A condition's cell from the values it took (a bit per Cell value).
  static std::string CellWord(std::uint8_t bits) {
    // More than one value seen means the condition's value depends on the point within the region,
    // e.g. True at one sample and False at another.
    if (std::popcount(bits) > 1) return "не изв.";
    if (bits & (1u << static_cast<unsigned>(Cell::True))) return "да";
    if (bits & (1u << static_cast<unsigned>(Cell::False))) return "нет";
    if (bits & (1u << static_cast<unsigned>(Cell::Stopped))) return "ошибка";
    // No True, False or Stopped bit set: the condition was never evaluated at any sampled point,
    // or the region was never sampled.
    return "—";
  }

  std::size_t nc_;
  const TableProgram& program_;
  std::vector<std::uint8_t> seen_;
  std::vector<std::string> output_;
  std::vector<bool> outputVaries_, sampled_, correct_;
  const drill::Membership* target_;
};

// The program run over a grid of the raster's cells and at each region's own point. Points on
// the graphs are not considered: only cells at least three cells from a border.
void SampleRegions(const TableProgram& program, const RegionMap& regions,
                   RegionSamples& samples) {
  // The grid step keeps about 200 sample rows and columns at most: a raster of 800 gives stride 4
  // and rows 2, 6, …, 798; below 200 every cell is used.
  const int n = regions.Raster();
  const int stride = std::max(1, n / 200);
  std::vector<int> rows;
  for (int r = stride / 2; r < n; r += stride) rows.push_back(r);
  std::vector<double> xs, ys;
  for (int r : rows) ys.push_back(regions.CellY(r));
  // The same index list serves for columns, since the raster is square.
  for (int c : rows) xs.push_back(regions.CellX(c));
  program.RunGrid(xs, ys,
                  [&](std::size_t i, std::size_t j, const std::string& written,
                      std::span<const Cell> got) {
                    const int r = rows[i], c = rows[j];
                    const int region = regions.CellRegion(r, c);
                    // Cells outside every region (negative id) and cells closer than three cells
                    // to a border are skipped, so rounding near a graph does not mix in values
                    // from the next region.
                    if (region < 0 || regions.CellDepth(r, c) < 3) return;
                    samples.Record(region, xs[j], ys[i], written, got);
                  });
  // Each region's own point is always recorded, even in a region thin enough to get no grid
  // sample; RunGrid with a single x and y runs just that point.
  for (std::size_t r = 0; r < regions.Regions().size(); ++r) {
    const Region& region = regions.Regions()[r];
    program.RunGrid({region.x}, {region.y},
                    [&](std::size_t, std::size_t, const std::string& written,
                        std::span<const Cell> got) {
                      samples.Record(static_cast<int>(r), region.x, region.y, written, got);
                    });
  }
}

// Rows in the letters' order, as the paper lists them: with a task's letter places the
// regions' reading order is not the letters' (A given to the shaded region in the middle).
// Letters of the usual sequence go by their place in it, others after them as written.
void SortByLetters(std::vector<TableRow>& rows) {
  // Maps the first 2 × rows letters of the usual sequence to their places; emplace keeps the first
  // place if a letter repeats.
  std::map<std::string, std::size_t> sequence;
  for (std::size_t i = 0; i < 2 * rows.size(); ++i)
    sequence.emplace(RegionLetter(static_cast<int>(i)), i);
  auto key = [&](const TableRow& row) {
    const auto it = sequence.find(row.letter);
    // Letters outside the sequence sort after all of it, ordered by their text; stable_sort keeps
    // region order among equal keys.
    return std::pair(it == sequence.end() ? sequence.size() : it->second, row.letter);
  };
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const TableRow& a, const TableRow& b) { return key(a) < key(b); });
}

// A note for a region the raster cannot show, placed by its coordinates written as Russian
// numbers.
std::string ThinNote(const ThinRegion& thin) {
  return "около точки (" + drill::RussianNumber(thin.x) + "; " + drill::RussianNumber(thin.y) +
         ") графики ограничивают узкую область, которую на рисунке не видно; "
         "строки в таблице у неё нет";
}

}  // namespace

// Both public Pascal factories judge against a target, so their tables build the exact reading.
std::unique_ptr<TableProgram> PascalTableProgram(const Program& program) {
  return std::make_unique<PascalTable>(program, true);
}
std::unique_ptr<TableProgram> PascalTableProgram(std::shared_ptr<const Program> program) {
  return std::make_unique<PascalTable>(std::move(program), true);
}
// Exactly one of program and error is set: the table when the text compiles, the compile error
// otherwise.
CppTable CppTableProgram(std::string_view text) {
  cpp::ProgramResult compiled = cpp::CompileProgram(text);
  CppTable table;
  if (compiled.program) {
    table.program = std::make_unique<CppProgramTable>(std::move(compiled.program));
  } else {
    table.error = compiled.error;
  }
  return table;
}
ScriptTable PythonTableProgram(std::string_view text) {
  python::ScriptResult script = python::CompileScript(text);
  ScriptTable table;
  if (script.script) {
    table.program = std::make_unique<PythonTable>(std::move(script.script));
  } else {
    table.error = script.error;
  }
  return table;
}

namespace {

// A Pascal target, borrowed, as the table and the point check ask it.
std::optional<drill::PascalMembership> MembershipOf(const pascal::CompiledExpression* target) {
  // The aliasing constructor with an empty owner gives a shared pointer that owns nothing, so the
  // membership borrows target and must not outlive it.
  if (target == nullptr) return std::nullopt;
  return std::make_optional<drill::PascalMembership>(
      std::shared_ptr<const pascal::CompiledExpression>(
          std::shared_ptr<const pascal::CompiledExpression>{}, target));
}

}  // namespace

// A Pascal target is wrapped as a membership; a null target gives no membership and a table
// without a correctness column.
Table MakeTable(const Program& program, const RegionMap& regions,
                const pascal::CompiledExpression* target) {
  const auto membership = MembershipOf(target);
  return MakeTable(program, regions, membership ? &*membership : nullptr);
}

Table MakeTable(const Program& program, const RegionMap& regions,
                const drill::Membership* target) {
  // The PascalTable is a temporary that borrows program, and builds an exact reading only when
  // there is a target.
  return MakeTable(PascalTable(program, target != nullptr), regions, target);
}

Table MakeTable(const TableProgram& program, const RegionMap& regions,
                const pascal::CompiledExpression* target) {
  const auto membership = MembershipOf(target);
  return MakeTable(program, regions, membership ? &*membership : nullptr);
}

Table MakeTable(const TableProgram& program, const RegionMap& regions,
                const drill::Membership* target) {
  // Steps in order: headings, samples for every region, rows in region order (the index r ties
  // samples to regions), then sorting by letter and the notes on thin regions.
  Table table;
  table.columns = TableColumns(program, target != nullptr);
  RegionSamples samples(program, regions.Regions().size(), target);
  SampleRegions(program, regions, samples);
  for (std::size_t r = 0; r < regions.Regions().size(); ++r)
    table.rows.push_back(samples.Row(r, regions.Regions()[r]));
  SortByLetters(table.rows);
  for (const ThinRegion& thin : regions.ThinRegions()) table.notes.push_back(ThinNote(thin));
  return table;
}

// Rows carry no heading for the letter column, so "Область" is written first; the correctness cell
// is added only for rows judged against a target.
std::string TableText(const Table& table) {
  std::string text = "Область";
  for (const std::string& c : table.columns) text += "\t" + c;
  text += "\n";
  for (const TableRow& row : table.rows) {
    text += row.letter;
    for (const std::string& c : row.cells) text += "\t" + c;
    text += "\t" + row.output;
    if (row.correct) text += *row.correct ? "\tда" : "\tнет";
    text += "\n";
  }
  return text;
}

// The same layout as TableText as an HTML table, every text cell escaped; the fixed "да"/"нет"
// need no escaping.
std::string TableHtml(const Table& table) {
  std::string html =
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n<tr><th>Область</th>";
  for (const std::string& c : table.columns) html += "<th>" + HtmlEscape(c) + "</th>";
  html += "</tr>\n";
  for (const TableRow& row : table.rows) {
    html += "<tr><td>" + HtmlEscape(row.letter) + "</td>";
    for (const std::string& c : row.cells) html += "<td>" + HtmlEscape(c) + "</td>";
    html += "<td>" + HtmlEscape(row.output) + "</td>";
    if (row.correct) html += std::string("<td>") + (*row.correct ? "да" : "нет") + "</td>";
    html += "</tr>\n";
  }
  html += "</table>\n";
  return html;
}

// A stop is described with its numeric code and the runtime message; text is the output with
// blanks trimmed.
std::string DescribeOutcome(const Outcome& outcome) {
  if (outcome.kind == Outcome::Kind::Runtime) {
    return "остановится с ошибкой " + std::to_string(static_cast<int>(outcome.error)) + " (" +
           pascal::RuntimeMessage(outcome.error) + ")";
  }
  const std::string text = TrimmedText(outcome.text);
  if (outcome.text.empty()) return "ничего не выведет";
  return "выведет '" + text + "'";
}

namespace {

// What a program prints, as a reply of exact arithmetic says it.
Outcome OutcomeOfReply(const drill::Reply& reply) {
  // A default Outcome, with no text, stands for a silent program; only a Runtime reply carries an
  // error.
  Outcome outcome;
  switch (reply.kind) {
    case drill::Reply::Kind::Yes:
      outcome.text = "принадлежит";
      break;
    case drill::Reply::Kind::No:
      outcome.text = "не принадлежит";
      break;
    case drill::Reply::Kind::Runtime:
      outcome.kind = Outcome::Kind::Runtime;
      outcome.error = reply.error;
      break;
    case drill::Reply::Kind::Silent:
      break;
    case drill::Reply::Kind::Output:
      outcome.text = reply.text;
      break;
  }
  return outcome;
}

}  // namespace

PointCheck CheckPoint(const Program& program, const pascal::CompiledExpression& target,
                      const exact::Rational& x, const exact::Rational& y) {
  // The target is non-null here, so MembershipOf always returns a value to dereference.
  return CheckPoint(program, *MembershipOf(&target), x, y);
}

PointCheck CheckPoint(const Program& program, const drill::Membership& target,
                      const exact::Rational& x, const exact::Rational& y) {
  // The point keeps both the exact values and their doubles dx and dy; the exact values decide the
  // truth and the program's answer, the doubles drive the compiled run.
  const exact::Point p = exact::Point::Of(x, y);
  const drill::Reply truth = target.Exact(p);
  // What the program says in exact arithmetic, made back into an Outcome so it can be classified
  // and described like a compiled run.
  const Outcome said = OutcomeOfReply(ProgramMembership(program).Exact(p));
  const Outcome compiled = program.Run(p.dx, p.dy);
  const bool inside = truth.kind == drill::Reply::Kind::Yes;
  const std::string belongs = inside ? "точка принадлежит области" : "точка не принадлежит области";
  PointCheck check;
  // The program fails unless it prints 'принадлежит' where the target says Yes or 'не принадлежит'
  // where it says No; a stop, silence or other text always counts as failing.
  check.fails =
      !((Classify(said) == OutputClass::Belongs && inside) ||
        (Classify(said) == OutputClass::NotBelongs && truth.kind == drill::Reply::Kind::No));
  std::string does = DescribeOutcome(said);
  // When the compiled run at the rounded doubles differs in class or trimmed text from the exact
  // answer, the sentence adds what the computer would actually print and why.
  if (Classify(compiled) != Classify(said) ||
      TrimmedText(compiled.text) != TrimmedText(said.text)) {
    does += " (скомпилированная программа при вводе " + exact::DecimalText(x) + " " +
            exact::DecimalText(y) + " " + DescribeOutcome(compiled) +
            " — лишь потому, что компьютер хранит эти числа с округлением)";
  }
  // fails means the student's claim is right, so the message starts with "верно"; otherwise it
  // says the program works correctly at this point.
  if (check.fails) {
    check.message = "верно: программа " + does + ", а " + belongs;
  } else {
    check.message =
        "неверно: программа " + does + ", и " + belongs + " — здесь программа работает правильно";
  }
  return check;
}

std::optional<exact::Rational> ReadTypedNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // Every comma becomes a point, so "1,7" parses as 17/10; the decimal parser alone decides what
  // text is a valid number.
  std::string number(text);
  for (char& c : number) {
    if (c == ',') c = '.';
  }
  const std::optional<exact::Rational> value = exact::ParseDecimal(number);
  // Numbers far beyond any picture, or with more decimals than anyone types, are not taken: their
  // exact text would not fit a sentence.
  if (!value || boost::multiprecision::abs(*value) >= exact::Rational(exact::PowerOfTen(15)) ||
      exact::DecimalPlaces(*value) > 20)
    return std::nullopt;
  return value;
}

// Exact readings are built only when conditions see x and y as read; otherwise readings_ stays
// empty and Exact runs the program as compiled.
ProgramMembership::ProgramMembership(const Program& program) : program_(program) {
  if (!program.DirectInput()) return;
  for (std::size_t c = 0; c < program.Conditions().size(); ++c) {
    const pascal::CompiledExpression* compiled = program.Compiled(c);
    // If any condition has no compiled expression, the readings collected so far are dropped, so
    // the program is read either wholly exactly or wholly as compiled.
    if (compiled == nullptr) {
      readings_.clear();
      return;
    }
    readings_.push_back(std::make_unique<exact::Evaluator>(drill::ExactReading(*compiled)));
  }
}

ProgramMembership::~ProgramMembership() = default;

namespace {

// Only 'принадлежит' maps to Yes and a stop to Runtime with its error; every other class keeps the
// default Answer.
pascal::Answer AnswerOfOutcome(const Outcome& outcome, OutputClass c) {
  pascal::Answer answer;
  if (c == OutputClass::Belongs) answer.kind = pascal::Answer::Kind::Yes;
  if (c == OutputClass::Runtime) {
    answer.kind = pascal::Answer::Kind::Runtime;
    answer.error = outcome.error;
  }
  return answer;
}

}  // namespace

// Runs the compiled program at the doubles, with no exact reading.
pascal::Answer ProgramMembership::At(double x, double y) const {
  const Outcome outcome = program_.Run(x, y);
  return AnswerOfOutcome(outcome, Classify(outcome));
}

drill::Reply ProgramMembership::Exact(const exact::Point& p) const {
  Outcome outcome;
  // Readings are empty either because the program is run as compiled or because it has no
  // conditions; only the first case takes the compiled run, while a program with no conditions
  // walks its ifs with an empty answer list.
  if (readings_.empty() && !program_.Conditions().empty()) {
    outcome = program_.Run(p.dx, p.dy);
  } else {
    // Each condition's exact answer at p replaces its evaluation, so the program's walk through
    // its ifs follows exact arithmetic.
    std::vector<pascal::Answer> answers(readings_.size());
    for (std::size_t c = 0; c < readings_.size(); ++c)
      answers[c] = drill::AnswerOf(readings_[c]->At(p));
    outcome = program_.RunWithAnswers(p.dx, p.dy, answers);
  }
  drill::Reply reply;
  switch (Classify(outcome)) {
    case OutputClass::Belongs:
      reply.kind = drill::Reply::Kind::Yes;
      break;
    case OutputClass::NotBelongs:
      reply.kind = drill::Reply::Kind::No;
      break;
    case OutputClass::Runtime:
      reply.kind = drill::Reply::Kind::Runtime;
      reply.error = outcome.error;
      break;
    case OutputClass::Nothing:
      reply.kind = drill::Reply::Kind::Silent;
      break;
    case OutputClass::Other:
      reply.kind = drill::Reply::Kind::Output;
      reply.text = TrimmedText(outcome.text);
      break;
  }
  return reply;
}

// Raw pointers into readings_; they stay valid only while this membership lives.
std::vector<const exact::Evaluator*> ProgramMembership::Readings() const {
  std::vector<const exact::Evaluator*> out;
  for (const auto& r : readings_) out.push_back(r.get());
  return out;
}

drill::Verdict CompareProgram(const Program& program, const drill::Membership& target,
                              const drill::ProbeShape& shape) {
  const ProgramMembership student(program);
  // the numbers written in the program's conditions are worth a closer look, as a condition's are
  drill::ProbeShape probe = shape;
  // Every number written in any condition's text is added to the probe numbers, next to any the
  // caller's shape already carried.
  for (const ProgramCondition& c : program.Conditions()) {
    for (std::string& v : drill::NumbersIn(c.text)) probe.numbers.push_back(std::move(v));
  }
  return drill::CompareRegions(target, student, probe);
}

Verdict JudgeProgram(const Program& program, const pascal::CompiledExpression& target,
                     const RegionMap& regions, const std::vector<std::string>& funcLines) {
  // The drill's probing, over the range the regions were cut in.
  const auto shared = std::shared_ptr<const pascal::CompiledExpression>(
      std::shared_ptr<const pascal::CompiledExpression>{}, &target);
  const drill::PascalMembership answer(shared);
  // The probe range is the regions' range rounded to an integer, with the function lines and no
  // extra numbers; CompareProgram then adds the numbers from the conditions.
  const drill::Verdict found = CompareProgram(
      program, answer, {static_cast<int>(std::lround(regions.Range())), funcLines, {}});
  Verdict verdict;
  verdict.correct = found.kind == drill::Verdict::Kind::Correct;
  for (const drill::Counterexample& e : found.examples) {
    Counterexample ce;
    // The kind is cast by numeric value, which relies on the drill's counterexample kinds listing
    // the same five values in the same order.
    ce.kind = static_cast<Counterexample::Kind>(e.kind);
    ce.x = e.x;
    ce.y = e.y;
    ce.xText = drill::DecimalX(e);
    ce.yText = drill::DecimalY(e);
    ce.error = e.error;
    // The text written there comes from the compiled program at the double point, trimmed.
    ce.written = TrimmedText(program.Run(e.x, e.y).text);
    ce.irrational = e.irrational;
    verdict.counterexamples.push_back(ce);
  }
  return verdict;
}

}  // namespace oblast::exam
