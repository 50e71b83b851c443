#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/colours.h"
#include "core/language.h"
#include "pascal/pascal.h"
#include "plot/build_host.h"
#include "plot/picture.h"
#include "plot/plot_state.h"

namespace oblast::core {

// The points of the picture's pixels as a compiled program sees them: column j is
// x = (j - O) / k, row i is y = (O - i) / k, in double, with O the origin and k pixels a unit.
std::vector<double> PascalColumns(const plot::PlotState& state);
std::vector<double> PascalRows(const plot::PlotState& state);

// Pascal's answer at every point of a grid (a part of the picture's PascalColumns and
// PascalRows): out[i * xs.size() + j] is the Answer::Kind at (xs[j], ys[i]).
void EvaluatePascal(const pascal::CompiledExpression& compiled, std::span<const double> xs,
                    std::span<const double> ys, std::span<std::uint8_t> out);

// The picture of a build without a condition filled as the student's program answers (in the
// student's language): every pixel still white becomes grey where it says "принадлежит" and red
// where it stops.
void PaintStudentAnswer(plot::PlotState& state, const StudentCondition& condition);

// The program's own reading of the condition field's text over a built picture, the fill taken
// away: the same pixels as the pass fills when the function list is sound, and the fill that the
// pass skips after a faulty function line. A condition the program cannot read fills nothing, as
// in the pass. Null when the host stops it (a pass that takes longer than its front end waits).
// `everywhere`, when given, gets the same reading at every pixel, those under the axes, grid and
// graphs too (grey where it says "принадлежит", white elsewhere): what a click there explains.
std::optional<plot::Picture> RefillCondition(const plot::PlotState& built, const std::string& condition,
                                       plot::BuildHost& host, plot::Picture* everywhere = nullptr);
// The same for a front end that waits until it ends (the page): no host, no stop.
std::optional<plot::Picture> RefillCondition(const plot::PlotState& built, const std::string& condition,
                                       plot::Picture* everywhere = nullptr);


// A marked pixel of Pascal's picture.
struct Ring {
  int column = 0;
  int row = 0;
  std::uint32_t colour = 0;  // the marked pixel's, kPascalOnlyBlue or kPictureOnlyGreen
};

// How the two readings compare at the picture's pixels: those the fill may touch, and, given the
// program's own reading everywhere, those under the axes, grid and graphs as well, so that the
// count agrees with what a click on any pixel explains.
struct PascalComparison {
  int pascalOnly = 0;   // Pascal says "принадлежит", the program's own reading does not
  int pictureOnly = 0;  // the program's own reading says "принадлежит", Pascal does not
  int runtime = 0;      // the program stops with a run-time error there (pixels the fill may touch)
  int firstRuntimeColumn = -1;  // the first such pixel in reading order
  int firstRuntimeRow = -1;
  // The differing pixels under a line of the picture, which keep the line's colour.
  std::vector<Ring> underLines;
  bool Agree() const { return pascalOnly == 0 && pictureOnly == 0 && runtime == 0; }
};

// Pascal's picture from the built one: grid, axes, arrows and graphs stay as built, the fill is
// taken away, and every pixel the fill may touch (white or grey in the built picture) becomes
// grey where Pascal's answer is "принадлежит", red where the program stops, and white otherwise;
// where the answer differs from the built picture's fill the pixel is marked blue or green.
// `answers` holds one Answer::Kind a pixel, row after row, as EvaluateGrid writes them; null
// answers (a condition that does not compile) leave the picture without a fill or marks.
// `everywhere` is the program's own reading at every pixel (RefillCondition); without it the
// pixels under lines are not compared.
PascalComparison ComposePascalPicture(const plot::Picture& built, const std::uint8_t* answers,
                                      plot::Picture& out, const plot::Picture* everywhere = nullptr);

// The run-time error the program stops with at the first pixel where it stops (None when it
// never does), for the strip's words; xs and ys are the picture's PascalColumns and PascalRows.
pascal::RuntimeError FirstRuntimeError(const pascal::CompiledExpression& compiled,
                                       std::span<const double> xs, std::span<const double> ys,
                                       const PascalComparison& comparison);

// A few marked pixels alone are easy to miss: each blue or green pixel of Pascal's picture, and
// each differing pixel under a line, gets a ring while there are at most kMaxRings of them.
inline constexpr int kMaxRings = 400;
std::vector<Ring> PascalRings(const plot::Picture& pascalPicture, const PascalComparison& comparison);

// What the strip says of Pascal's reading of the condition. A front end with keys for the two
// actions names them ("F8", "F6"): the sentence then says which key goes to the fault and which
// shows Pascal's picture.
struct PascalKeys {
  std::string toFault;
  std::string show;
};
// The verdict in the student's language: "Паскаль: условие компилируется, и Паскаль отвечает так
// же, как рисунок." ("Python: …, и Python отвечает…", "C++: …"), the points where the two part or
// where the program stops (`firstRuntime`: the message it stops with first), or the language's
// error with its place; empty for a blank condition (no condition and no error). `comparison` is
// null while the answers are still being computed. Pascal's notes explain a difference; C++'s
// (g++'s warnings) are said in any case.
std::string StudentSentence(Language language, const StudentReading& reading,
                            const PascalComparison* comparison, const std::string& firstRuntime,
                            const PascalKeys& keys = {});
// The legend of the language's picture: what its colours mean, with the count of each mark.
std::string StudentLegend(Language language, const StudentReading& reading,
                          const PascalComparison* comparison, const std::string& firstRuntime,
                          const PascalKeys& keys = {});
// "Ответ Паскаля", "Ответ Python", "Ответ C++": the title of the language's picture.
std::string AnswerTitle(Language language);
// The notice the picture fades behind when the language refuses the condition.
std::string StudentNotice(Language language, const StudentError& error);
// The message the program stops with at the first pixel where it stops (empty when it never
// does); xs and ys are the picture's PascalColumns and PascalRows.
std::string FirstRuntimeMessage(const StudentCondition& condition, std::span<const double> xs,
                                std::span<const double> ys, const PascalComparison& comparison);

// Pascal's verdict, as StudentSentence says it for a condition Pascal compiled.
std::string PascalSentence(const pascal::CompileResult& compiled,
                           const PascalComparison* comparison, pascal::RuntimeError firstRuntime,
                           const PascalKeys& keys = {});
std::string PascalLegend(const pascal::CompileResult& compiled, const PascalComparison* comparison,
                         pascal::RuntimeError firstRuntime, const PascalKeys& keys = {});

}  // namespace oblast::core
