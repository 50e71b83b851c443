/*
 * Maps the picture's pixels to plot coordinates, evaluates a student's condition over them and
 * compares that answer with the program's own fill, pixel by pixel. RefillCondition reproduces the
 * program's reading on a white copy of the built state. ComposePascalPicture then recolours every
 * fill pixel from the answers grid, counting and recording disagreements in a PascalComparison,
 * which PascalRings, FirstRuntimeError and FirstRuntimeMessage read afterwards. Every answers grid
 * is laid out row after row at the picture's width, matching PascalColumns and PascalRows. The
 * remaining functions build the Russian strip sentence and legend from a StudentReading and the
 * comparison, with the language's wording chosen by WordsOf.
 */
#include "core/pascal_picture.h"

#include <algorithm>

#include "core/core.h"
#include "core/fill_recolour.h"
#include "engine/errors.h"
#include "plot/build_pass.h"
#include "plot/pass_stop.h"
#include "plot/quiet_host.h"
#include "plot/region_fill.h"

namespace oblast::core {

namespace {

// Pixels per unit from the origin's distance to the left edge: OriginX 200 with XMin -10 gives 20.
// The ratio is positive only while XMin is below zero.
double PixelsPerUnit(const plot::PlotState& state) {
  return static_cast<double>(state.OriginX) / -state.XMin.Value();
}

// "в 1 точке", "в 3 точках", "в 11 точках", "в 21 точке".
std::string InPoints(int count) {
  // The singular "точке" is used when the last digit is 1, except for the teens: 1 and 21 give
  // "точке", while 11 and 111 give "точках".
  const bool one = count % 10 == 1 && count % 100 != 11;
  return "в " + std::to_string(count) + (one ? " точке" : " точках");
}

std::string KeyHint(const std::string& key, const char* what) {
  // An empty key gives no hint, so front ends without keys get the sentence alone.
  return key.empty() ? std::string() : " (" + key + " — " + what + ")";
}

}  // namespace

std::vector<double> PascalColumns(const plot::PlotState& state) {
  const double k = PixelsPerUnit(state);
  std::vector<double> xs(static_cast<std::size_t>(std::max(0, state.PicBmp.Width())));
  for (std::size_t j = 0; j < xs.size(); ++j) {
    // With OriginX 200 and k 20, column 0 is x = -10 and column 220 is x = 1.
    xs[j] = (static_cast<double>(j) - state.OriginX) / k;
  }
  return xs;
}

std::vector<double> PascalRows(const plot::PlotState& state) {
  const double k = PixelsPerUnit(state);
  // A negative size becomes an empty vector instead of wrapping to a huge unsigned count.
  std::vector<double> ys(static_cast<std::size_t>(std::max(0, state.PicBmp.Height())));
  for (std::size_t i = 0; i < ys.size(); ++i) {
    // Rows grow downwards while y grows upwards: with OriginY 150 and k 20, row 0 is y = 7.5 and
    // row 170 is y = -1.
    ys[i] = (state.OriginY - static_cast<double>(i)) / k;
  }
  return ys;
}

void PaintStudentAnswer(plot::PlotState& state, const StudentCondition& condition) {
  const std::vector<double> xs = PascalColumns(state);
  const std::vector<double> ys = PascalRows(state);
  // One answer per pixel; Grid writes row i at i * xs.size(), which equals the picture's width
  // here.
  std::vector<std::uint8_t> answers(xs.size() * ys.size());
  condition.Grid(xs, ys, answers);
  plot::Picture& picture = state.PicBmp;
  for (int i = 0; i < picture.Height(); ++i) {
    std::uint32_t* row = picture.Row(i);
    for (int j = 0; j < picture.Width(); ++j) {
      // Only white pixels take the answer, so grid, axes and graphs stay, and a No leaves the
      // pixel white.
      if (row[j] != plot::kWhite) continue;
      const auto kind = static_cast<StudentAnswer::Kind>(
          answers[static_cast<std::size_t>(i) * xs.size() + static_cast<std::size_t>(j)]);
      if (kind == StudentAnswer::Kind::Yes) row[j] = plot::kFillGrey;
      if (kind == StudentAnswer::Kind::Stops) row[j] = kPascalRuntimeRed;
    }
  }
}

std::optional<plot::Picture> RefillCondition(const plot::PlotState& built, const std::string& condition,
                                       plot::BuildHost& host, plot::Picture* everywhere) {
  // Filled on a white sheet: the fill reads each white pixel on its own, so the pixels the built
  // picture leaves to the fill come out as the pass fills them, and the others are read too.
  plot::PlotState own = built;
  // The copy is whitened so that the reading does not depend on what the built picture had already
  // filled.
  plot::Picture& picture = own.PicBmp;
  for (int i = 0; i < picture.Height(); ++i) {
    std::uint32_t* row = picture.Row(i);
    for (int j = 0; j < picture.Width(); ++j) row[j] = plot::kWhite;
  }
  try {
    // The text as the pass reads the condition field: lines joined with CR LF.
    plot::FillCondition(own, plot::ConditionFromField(condition), host);
  } catch (const engine::EError&) {
    // A condition the program cannot read fills nothing, as in the pass.
  } catch (const plot::PassStopped&) {
    // A host stop gives no picture at all. A condition the program cannot read is different: it
    // still returns the white sheet with the lines laid back.
    return std::nullopt;
  } catch (const std::exception&) {
    // Any other standard exception is treated like a stop.
    return std::nullopt;
  }
  // Copied before the lines are laid back, so everywhere holds the reading under the lines as
  // well.
  if (everywhere != nullptr) *everywhere = picture;
  // The lines as built over the reading.
  for (int i = 0; i < picture.Height(); ++i) {
    std::uint32_t* row = picture.Row(i);
    const std::uint32_t* drawn = built.PicBmp.Row(i);
    for (int j = 0; j < picture.Width(); ++j) {
      // Built pixels that are neither white nor fill grey are lines; they overwrite the reading,
      // while the built picture's own grey is dropped.
      if (drawn[j] != plot::kWhite && drawn[j] != plot::kFillGrey) row[j] = drawn[j];
    }
  }
  return picture;
}

std::optional<plot::Picture> RefillCondition(const plot::PlotState& built, const std::string& condition,
                                       plot::Picture* everywhere) {
  plot::QuietHost host;
  // Delegates with a local plot::QuietHost for callers that have no host of their own.
  return RefillCondition(built, condition, host, everywhere);
}

void EvaluatePascal(const pascal::CompiledExpression& compiled, std::span<const double> xs,
                    std::span<const double> ys, std::span<std::uint8_t> out) {
  pascal::EvaluateGrid(compiled, xs, ys, out);
}

PascalComparison ComposePascalPicture(const plot::Picture& built, const std::uint8_t* answers,
                                      plot::Picture& out, const plot::Picture* everywhere) {
  using Kind = pascal::Answer::Kind;
  const int width = built.Width();
  PascalComparison comparison;
  // RecolourFill calls the lambda once per white or grey pixel in reading order, and the lambda
  // updates comparison through the reference capture, so the counts and the first run-time pixel
  // are ready when it returns.
  RecolourFill(built, out, [&](int i, int j, std::uint32_t word) -> std::uint32_t {
    // Null answers turn every fill pixel white, leaving the lines alone and the comparison all
    // zero.
    if (answers == nullptr) return plot::kWhite;
    // The stride is the built picture's width, so answers must hold exactly one byte per pixel of
    // it.
    const auto kind = static_cast<Kind>(answers[static_cast<std::size_t>(i) * width + j]);
    const bool builtYes = word == plot::kFillGrey;
    if (kind == Kind::Runtime) {
      // The post-increment tests the count before it rises, so only the first run-time pixel in
      // reading order is recorded.
      if (comparison.runtime++ == 0) {
        comparison.firstRuntimeColumn = j;
        comparison.firstRuntimeRow = i;
      }
      return kPascalRuntimeRed;
    }
    // Agreement keeps the built colour: built grey with Pascal Yes stays grey, and built white
    // with No stays white.
    if ((kind == Kind::Yes) == builtYes) return builtYes ? plot::kFillGrey : plot::kWhite;
    if (kind == Kind::Yes) {
      ++comparison.pascalOnly;
      return kPascalOnlyBlue;
    }
    // Here the built pixel is grey and Pascal says No, so the pixel gets a green mark.
    ++comparison.pictureOnly;
    return kPictureOnlyGreen;
  });
  // Without the program's reading at every pixel, pixels under lines cannot be compared, so the
  // counts cover fill pixels only.
  if (answers == nullptr || everywhere == nullptr) return comparison;
  // Under the lines: the program's own reading there against Pascal's.
  for (int i = 0; i < built.Height(); ++i) {
    const std::uint32_t* drawn = built.Row(i);
    const std::uint32_t* own = everywhere->Row(i);
    for (int j = 0; j < width; ++j) {
      if (drawn[j] == plot::kWhite || drawn[j] == plot::kFillGrey) continue;
      const auto kind = static_cast<Kind>(answers[static_cast<std::size_t>(i) * width + j]);
      // Run-time pixels under lines are neither counted nor marked, and agreements are skipped;
      // grey in everywhere stands for the program's yes.
      if (kind == Kind::Runtime || (kind == Kind::Yes) == (own[j] == plot::kFillGrey)) continue;
      if (kind == Kind::Yes) {
        ++comparison.pascalOnly;
        // Under a line the mark is only recorded, not painted, so the line keeps its colour and
        // PascalRings adds the ring.
        comparison.underLines.push_back({j, i, kPascalOnlyBlue});
      } else {
        ++comparison.pictureOnly;
        comparison.underLines.push_back({j, i, kPictureOnlyGreen});
      }
    }
  }
  return comparison;
}

pascal::RuntimeError FirstRuntimeError(const pascal::CompiledExpression& compiled,
                                       std::span<const double> xs, std::span<const double> ys,
                                       const PascalComparison& comparison) {
  // The comparison keeps only the first run-time pixel, so its error is found by evaluating once
  // more at that point; xs and ys must be the same grid the answers came from.
  if (comparison.runtime == 0) return pascal::RuntimeError::None;
  return pascal::Evaluate(compiled, xs[static_cast<std::size_t>(comparison.firstRuntimeColumn)],
                          ys[static_cast<std::size_t>(comparison.firstRuntimeRow)])
      .error;
}

std::vector<Ring> PascalRings(const plot::Picture& pascalPicture, const PascalComparison& comparison) {
  std::vector<Ring> rings;
  // Above kMaxRings differences no ring is drawn at all, so 401 marks give an empty list; the
  // total includes the marks under lines.
  if (comparison.pascalOnly + comparison.pictureOnly > kMaxRings) return rings;
  for (int i = 0; i < pascalPicture.Height(); ++i) {
    const std::uint32_t* row = pascalPicture.Row(i);
    for (int j = 0; j < pascalPicture.Width(); ++j) {
      // Painted marks are found by colour, in reading order, and the under-line marks are appended
      // after them.
      if (row[j] == kPascalOnlyBlue || row[j] == kPictureOnlyGreen) rings.push_back({j, i, row[j]});
    }
  }
  rings.insert(rings.end(), comparison.underLines.begin(), comparison.underLines.end());
  return rings;
}

namespace {

// How the strip names the language: "Паскаль отвечает", "ответ Паскаля", "только в Паскале",
// "Паскаль остановится".
struct LanguageWords {
  std::string name;
  std::string of;
  std::string in;
  std::string stops;
};

// Pascal takes the case after the switch, so a value outside the enum also gets Pascal's words.
LanguageWords WordsOf(Language language) {
  switch (language) {
    case Language::python:
      return {"Python", "Python", "в Python", "Python остановится"};
    case Language::cpp:
      // For C++ the stop phrase names the program, not the language, as the one that stops.
      return {"C++", "C++", "в C++", "программа на C++ остановится"};
    case Language::pascal:
      break;
  }
  return {"Паскаль", "Паскаля", "в Паскале", "Паскаль остановится"};
}

}  // namespace

std::string FirstRuntimeMessage(const StudentCondition& condition, std::span<const double> xs,
                                std::span<const double> ys, const PascalComparison& comparison) {
  // Runs the condition again at the first run-time pixel to get its message; the result is empty
  // when the condition never stops.
  if (comparison.runtime == 0) return {};
  return condition
      .At(xs[static_cast<std::size_t>(comparison.firstRuntimeColumn)],
          ys[static_cast<std::size_t>(comparison.firstRuntimeRow)])
      .message;
}

std::string AnswerTitle(Language language) {
  return "Ответ " + WordsOf(language).of;
}

std::string StudentNotice(Language language, const StudentError& error) {
  return WordsOf(language).name + " не примет это условие, рисунок ничего не значит.\n" +
         PlaceText(error.line, error.column) + ": " + error.message;
}

std::string StudentSentence(Language language, const StudentReading& reading,
                            const PascalComparison* comparison, const std::string& firstRuntime,
                            const PascalKeys& keys) {
  const LanguageWords words = WordsOf(language);
  // The checks run in order: a compile fault first, then a blank condition (empty result), then
  // answers still being computed.
  if (reading.error) {
    return words.name + ": ошибка, " + PlaceText(reading.error->line, reading.error->column) +
           ": " + reading.error->message + KeyHint(keys.toFault, "к ошибке");
  }
  if (!reading.condition) return {};
  const std::string start = words.name + ": условие компилируется";
  if (comparison == nullptr) return start + ", ответ " + words.of + " проверяется…";
  // C++'s notes are g++'s warnings on a meaning the student hardly meant: said even where the
  // picture happens to agree.
  const bool noteAlways = language == Language::cpp && !reading.notes.empty();
  // Reads only the first note; every call below is guarded by a non-empty notes list.
  const auto note = [&](const char* lead) {
    const StudentError& first = reading.notes.front();
    return std::string(" ") + lead + ": " + PlaceText(first.line, first.column) + " — " +
           first.message + ".";
  };
  // Agreement means no differences and no stops; only C++'s notes are added then.
  if (comparison->Agree()) {
    return start + ", и " + words.name + " отвечает так же, как рисунок." +
           (noteAlways ? note("Внимание") : std::string());
  }
  std::vector<std::string> parts;
  // This count also includes the marks under lines when the comparison had the program's reading
  // everywhere.
  const int differ = comparison->pascalOnly + comparison->pictureOnly;
  if (differ > 0) parts.push_back(InPoints(differ) + " " + words.name + " отвечает не так, как рисунок");
  if (comparison->runtime > 0) {
    // When both parts are present the language has already been named, so the stop part drops its
    // subject: "…, а в 2 точках остановится: …".
    parts.push_back(InPoints(comparison->runtime) +
                    (differ > 0 ? " остановится: " : " " + words.stops + ": ") + firstRuntime);
  }
  // parts is never empty here, because disagreement means at least one of the counts is positive.
  std::string text = start + ", но " + parts.front() + (parts.size() > 1 ? ", а " + parts[1] : "") +
                     KeyHint(keys.show, "показать") + ".";
  // Where the two readings part, the first place that explains it.
  if (differ > 0 && !reading.notes.empty()) {
    text += note("Почему");
  } else if (noteAlways) {
    // A Pascal note with run-time stops alone adds nothing, while a C++ note is still given as a
    // warning.
    text += note("Внимание");
  }
  return text;
}

std::string StudentLegend(Language language, const StudentReading& reading,
                          const PascalComparison* comparison, const std::string& firstRuntime,
                          const PascalKeys& keys) {
  const LanguageWords words = WordsOf(language);
  // A compile fault reads the same as in the strip, keys included; apart from that case, the
  // legend does not use keys.
  if (reading.error) return StudentSentence(language, reading, comparison, firstRuntime, keys);
  const std::string title = AnswerTitle(language);
  if (!reading.condition) return title + ": условие пустое, закрашивать нечего.";
  if (comparison == nullptr) return title + " проверяется…";
  std::string text = title + ": серое — принадлежит";
  // Each colour is listed only when it occurs, with its count.
  if (comparison->pascalOnly > 0) {
    text += ", синее — принадлежит только " + words.in + " (" +
            std::to_string(comparison->pascalOnly) + ")";
  }
  if (comparison->pictureOnly > 0) {
    text += ", зелёное — только на рисунке (" + std::to_string(comparison->pictureOnly) + ")";
  }
  if (comparison->runtime > 0) {
    text += ", красное — " + words.stops + " (" + firstRuntime + ")";
  }
  if (comparison->Agree()) text += "; совпадает с рисунком";
  return text + ".";
}

std::string PascalSentence(const pascal::CompileResult& compiled,
                           const PascalComparison* comparison, pascal::RuntimeError firstRuntime,
                           const PascalKeys& keys) {
  // Converts the Pascal compile result and run-time error into the shared reading and message, so
  // the wording is exactly StudentSentence's.
  return StudentSentence(Language::pascal, StudentReadingOf(compiled), comparison,
                         pascal::RuntimeMessage(firstRuntime), keys);
}

std::string PascalLegend(const pascal::CompileResult& compiled, const PascalComparison* comparison,
                         pascal::RuntimeError firstRuntime, const PascalKeys& keys) {
  return StudentLegend(Language::pascal, StudentReadingOf(compiled), comparison,
                       pascal::RuntimeMessage(firstRuntime), keys);
}

}  // namespace oblast::core
