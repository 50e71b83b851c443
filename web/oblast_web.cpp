// The browser edition's bindings: the page calls these through embind. They hold one session
// (the last build's picture and inputs) and answer with plain values: strings, numbers, arrays
// and views of pixel bytes in the module's memory, RGBA, ready for a canvas's ImageData.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/drill_judgement.h"
#include "core/exam_sheet.h"
#include "core/pascal_picture.h"
#include "core/task_worksheet.h"

namespace oblast::web {

using emscripten::val;

namespace {

struct Session {
  plot::PlotState state;
  core::Inputs inputs;  // the last build's, the fields' texts as typed (lines joined with LF)
  std::vector<std::string> messages;
  std::vector<std::uint8_t> rgba;        // the built picture
  std::vector<std::uint8_t> pascalRgba;  // the picture of Pascal's answer
  std::vector<std::uint8_t> overlayRgba;  // the drill's hatching and tints, transparent elsewhere
  core::PascalComparison comparison;
  std::vector<core::Ring> rings;  // the marked pixels of Pascal's picture that get a ring
  pascal::CompileResult compiled;
  std::vector<core::FunctionFault> functionFaults;  // function lines Pascal refuses
  pascal::RuntimeError firstRuntime = pascal::RuntimeError::None;
  // The student's language; in another than Pascal, its reading of the condition and where the
  // program first stops.
  core::Language language = core::Language::pascal;
  core::StudentReading student;
  std::string firstStop;
  std::vector<exam::LetterPlace> examLetters;  // where the posed task puts the letters
  std::string examTask;  // the posed task's id; empty: the student's own program
};

Session& TheSession() {
  static Session session;
  return session;
}

void ToRgba(const plot::Picture& picture, std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(picture.Width()) * picture.Height() * 4);
  std::size_t k = 0;
  for (int i = 0; i < picture.Height(); ++i) {
    const std::uint32_t* row = picture.Row(i);
    for (int j = 0; j < picture.Width(); ++j) {
      out[k++] = static_cast<std::uint8_t>(row[j] >> 16);
      out[k++] = static_cast<std::uint8_t>(row[j] >> 8);
      out[k++] = static_cast<std::uint8_t>(row[j]);
      out[k++] = 255;
    }
  }
}

val Bytes(const std::vector<std::uint8_t>& bytes) {
  return val(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

val Strings(const std::vector<std::string>& texts) {
  val out = val::array();
  for (const std::string& text : texts) out.call<void>("push", text);
  return out;
}

// The student's language's reading of the last build (Pascal's, or the chosen language's):
// compiled, evaluated at every pixel, composed into its picture and compared with the built one.
void ReadAsStudent(Session& s) {
  core::PascalReading reading = core::ReadInPascal(s.inputs.texts);
  s.functionFaults = std::move(reading.functions);
  const bool pascal = s.language == core::Language::pascal;
  s.compiled = pascal ? std::move(reading.condition) : pascal::CompileResult{};
  s.student = !pascal && !reading.conditionBlank
                  ? core::ReadStudentCondition(s.language, s.inputs.texts.condition)
                  : core::StudentReading{};
  s.firstRuntime = pascal::RuntimeError::None;
  s.firstStop.clear();
  const bool compiles = pascal ? s.compiled.expression != nullptr : s.student.condition != nullptr;
  std::vector<std::uint8_t> answers;
  std::vector<double> xs, ys;
  if (compiles) {
    xs = core::PascalColumns(s.state);
    ys = core::PascalRows(s.state);
    answers.assign(xs.size() * ys.size(), 0);
    if (pascal) core::EvaluatePascal(*s.compiled.expression, xs, ys, answers);
    else s.student.condition->Grid(xs, ys, answers);
  }
  // Compared with the program's own fill, which the pass skips after a faulty function line.
  // Its reading at every pixel is what the comparison counts under the lines too.
  std::optional<plot::Picture> own;
  plot::Picture everywhere;
  if (compiles) own = core::RefillCondition(s.state, s.inputs.texts.condition, &everywhere);
  plot::Picture picture;
  s.comparison = core::ComposePascalPicture(own ? *own : s.state.PicBmp,
                                            answers.empty() ? nullptr : answers.data(), picture,
                                            own ? &everywhere : nullptr);
  if (pascal && compiles) {
    s.firstRuntime = core::FirstRuntimeError(*s.compiled.expression, xs, ys, s.comparison);
  }
  if (!pascal && compiles) {
    s.firstStop = core::FirstRuntimeMessage(*s.student.condition, xs, ys, s.comparison);
  }
  s.rings = core::PascalRings(picture, s.comparison);
  ToRgba(picture, s.pascalRgba);
}

}  // namespace

// Builds the picture. sizeItem 0..3 (100..400), scalePosition −4..4 (range 1..20); the
// condition read in `language` ("pascal", "python", "cpp"; Pascal for any other name).
val Build(const std::string& funcs, const std::string& condition, int sizeItem,
          int scalePosition, const std::string& language) {
  Session& s = TheSession();
  s.language = core::LanguageNamed(language).value_or(core::Language::pascal);
  s.messages.clear();
  s.inputs.texts = {funcs, condition};
  s.inputs.sizeItem = std::clamp(sizeItem, 0, 3);
  s.inputs.scalePosition = std::clamp(scalePosition, -4, 4);
  // Nothing to pump (a build runs to its end); every message box kept in order for the page.
  core::Build(s.inputs, s.state, s.messages);
  ToRgba(s.state.PicBmp, s.rgba);
  ReadAsStudent(s);
  s.overlayRgba.clear();
  val out = val::object();
  out.set("messages", Strings(s.messages));
  out.set("size", s.state.PicBmp.Width());
  return out;
}

// Milliseconds of the build pass alone, the median of `count` runs on the last inputs.
double MedianBuildMs(int count) {
  Session& s = TheSession();
  std::vector<double> times;
  for (int i = 0; i < std::max(1, count); ++i) {
    std::vector<std::string> messages;
    plot::PlotState state = s.state;
    const auto start = std::chrono::steady_clock::now();
    core::Build(s.inputs, state, messages);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              start)
                        .count());
  }
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

val Pixels() { return Bytes(TheSession().rgba); }
val PascalPixels() { return Bytes(TheSession().pascalRgba); }
val OverlayPixels() { return Bytes(TheSession().overlayRgba); }

// The strip's line about the student's language, as the window writes it after a build.
val PascalVerdict() {
  const Session& s = TheSession();
  val out = val::object();
  const bool pascal = s.language == core::Language::pascal;
  std::optional<core::StudentError> error = s.student.error;
  if (pascal && s.compiled.error) {
    error = core::StudentError{s.compiled.error->line, s.compiled.error->column,
                               s.compiled.error->message};
  }
  if (error) {
    out.set("line", error->line);
    out.set("column", error->column);
    out.set("field", std::string("cond"));
    // The picture fades behind these words: it stands for no program in the language.
    out.set("notice", core::StudentNotice(s.language, *error));
  }
  // A function line Pascal refuses names itself: before a verdict that only says all is well,
  // after a fault of the condition.
  const std::string functions = core::FunctionFaultSentence(s.functionFaults);
  if (!s.functionFaults.empty() && !error) {
    out.set("line", s.functionFaults.front().line);
    out.set("column", s.functionFaults.front().column);
    out.set("field", std::string("funcs"));
  }
  const auto joined = [](const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    return first + "  •  " + second;
  };
  const std::string text =
      pascal ? core::PascalSentence(s.compiled, &s.comparison, s.firstRuntime)
             : core::StudentSentence(s.language, s.student, &s.comparison, s.firstStop);
  out.set("text", error ? joined(text, functions) : joined(functions, text));
  // The legend of the picture of the language's answer.
  const std::string legend =
      pascal ? core::PascalLegend(s.compiled, &s.comparison, s.firstRuntime)
             : core::StudentLegend(s.language, s.student, &s.comparison, s.firstStop);
  out.set("legend", joined(legend, functions));
  out.set("language", std::string(core::LanguageTitle(s.language)));
  // A few marked pixels alone are easy to miss: the page rings each of them.
  val rings = val::array();
  for (const core::Ring& r : s.rings) {
    val ring = val::object();
    ring.set("column", r.column);
    ring.set("row", r.row);
    ring.set("colour", static_cast<int>(r.colour));
    rings.call<void>("push", ring);
  }
  out.set("rings", rings);
  return out;
}

// The point under a pixel of the picture, as the fill and Pascal's picture place it.
val PixelPoint(int column, int row) {
  const Session& s = TheSession();
  const double k = static_cast<double>(s.state.OriginX) / -s.state.XMin.Value();
  val out = val::object();
  out.set("x", (column - s.state.OriginX) / k);
  out.set("y", (s.state.OriginY - row) / k);
  return out;
}

// ---- A point explained ----

namespace {

const char* ResultText(ExplainStep::Result result) {
  switch (result) {
    case ExplainStep::Result::True: return "да";
    case ExplainStep::Result::False: return "нет";
    case ExplainStep::Result::Skipped: return "пропущено";
    case ExplainStep::Result::Error: return "ошибка";
  }
  return "";
}

val ReadingValue(const Reading& reading) {
  val out = val::object();
  out.set("faulty", reading.faulty);
  out.set("fault", reading.fault);
  val steps = val::array();
  for (const ExplainStep& step : reading.steps) {
    val v = val::object();
    v.set("op", step.op);
    v.set("text", step.text);
    v.set("depth", step.depth);
    v.set("logical", step.logical);
    v.set("left", step.left ? val(*step.left) : val::null());
    v.set("right", step.right ? val(*step.right) : val::null());
    v.set("result", std::string(ResultText(step.result)));
    v.set("error", step.error);
    steps.call<void>("push", v);
  }
  out.set("steps", steps);
  out.set("belongs", reading.belongs);
  out.set("answerError", reading.answerError);
  return out;
}

}  // namespace

// The condition of the last build at a pixel, in both readings.
val ExplainPixel(int column, int row) {
  const Session& s = TheSession();
  const double k = static_cast<double>(s.state.OriginX) / -s.state.XMin.Value();
  const double x = (column - s.state.OriginX) / k;
  const double y = (s.state.OriginY - row) / k;
  val out = val::object();
  out.set("x", x);
  out.set("y", y);
  out.set("xText", drill::RussianNumber(x));
  out.set("yText", drill::RussianNumber(y));
  out.set("language", std::string(core::LanguageTitle(s.language)));
  try {
    const core::PointExplained at = core::ExplainPoint(s.inputs.texts.condition, x, y);
    out.set("own", ReadingValue(at.own));
    if (s.language == core::Language::pascal) {
      out.set("pascal", ReadingValue(at.pascal));
      const std::optional<Difference>& d = at.difference;
      out.set("differOwn", d ? d->ownStep : -1);
      out.set("differPascal", d ? d->pascalStep : -1);
    } else if (s.student.condition) {
      // Another language answers at the point as a whole.
      const core::StudentAnswer a = s.student.condition->At(x, y);
      using Kind = core::StudentAnswer::Kind;
      out.set("student", a.kind == Kind::Stops ? "остановится: " + a.message
                         : a.kind == Kind::Yes ? std::string("принадлежит")
                                               : std::string("не принадлежит"));
    }
  } catch (const std::exception& e) {
    out.set("error", std::string(e.what()));
  }
  return out;
}

// ---- The drill ----

namespace {

// A teacher's tasks, from a task file opened on the device or a task's link.
std::vector<drill::Task>& OwnTasks() {
  static std::vector<drill::Task> tasks;
  return tasks;
}

// A task by id: a teacher's first, then the bank's.
const drill::Task* FindTask(const std::string& id) {
  for (const drill::Task& task : OwnTasks()) {
    if (task.id == id) return &task;
  }
  return drill::FindBankTask(id);
}

val TaskValue(const drill::Task& task) {
  val v = val::object();
  v.set("id", task.id);
  v.set("title", task.title);
  v.set("text", task.text);
  v.set("funcs", Strings(task.funcs));
  v.set("range", task.range);
  v.set("size", task.size);
  return v;
}

}  // namespace

val BankTasks() {
  val out = val::array();
  for (const drill::Task& task : drill::Bank()) out.call<void>("push", TaskValue(task));
  return out;
}

// A task file's text (the window's format) read as a teacher's tasks, in place of the last ones:
// the tasks without their answers, or the file's fault in one sentence.
val OpenTasks(const std::string& text, const std::string& fileName) {
  val out = val::object();
  try {
    OwnTasks() = drill::ParseTasks(text, fileName);
    val list = val::array();
    for (const drill::Task& task : OwnTasks()) list.call<void>("push", TaskValue(task));
    out.set("tasks", list);
    // What would mislead later, said while the teacher can mend the file.
    out.set("findings", core::TaskFileFindings(fileName, OwnTasks()));
  } catch (const drill::TaskFileError& e) {
    out.set("error", std::string(e.what()));
  }
  return out;
}

// Judges the last build's condition against a bank task's answer; the overlay gets the task's
// region hatched and, after a wrong answer, the missing part tinted orange and the extra blue.
val JudgeTask(const std::string& id) {
  Session& s = TheSession();
  val out = val::object();
  const drill::Task* task = FindTask(id);
  if (!task) {
    out.set("kind", std::string("none"));
    return out;
  }
  // Pascal's compile of the condition (made once, at the build) is handed on.
  const core::DrillJudgement judged =
      s.language == core::Language::pascal
          ? core::JudgeDrillAt(*task, s.inputs.texts.condition, s.compiled, s.state)
          : core::JudgeDrillAt(*task, s.inputs.texts.condition, s.language, s.state);
  const int size = judged.size;
  s.overlayRgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
  auto put = [&](std::size_t k, std::uint32_t argb) {
    s.overlayRgba[k * 4 + 0] = static_cast<std::uint8_t>(argb >> 16);
    s.overlayRgba[k * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
    s.overlayRgba[k * 4 + 2] = static_cast<std::uint8_t>(argb);
    s.overlayRgba[k * 4 + 3] = static_cast<std::uint8_t>(argb >> 24);
  };
  // The tints of the missing and the extra parts, the task's region hatched above them, as the
  // window draws them.
  for (std::size_t k = 0; k < judged.tint.size(); ++k) {
    if (judged.tint[k] == core::DrillTint::Missing) put(k, core::kDrillMissingTint);
    if (judged.tint[k] == core::DrillTint::Extra) put(k, core::kDrillExtraTint);
  }
  for (std::size_t k = 0; k < judged.hatch.size(); ++k) {
    if (judged.hatch[k]) put(k, core::kDrillHatch);
  }
  using Kind = core::DrillJudgement::Kind;
  static constexpr const char* kKinds[] = {"empty", "error", "correct", "wrong"};
  out.set("kind", std::string(kKinds[static_cast<int>(judged.kind)]));
  out.set("text", judged.headline);
  if (judged.kind == Kind::CompileError || judged.kind == Kind::Wrong) {
    out.set("answer", task->answer);
  }
  if (judged.kind == Kind::Wrong) {
    out.set("detail", judged.detail);
    out.set("markX", judged.markX);
    out.set("markY", judged.markY);
    out.set("caption", judged.caption);
  }
  return out;
}

// ---- The exam's program ----

namespace {

std::vector<std::uint8_t>& ExamRgba() {
  static std::vector<std::uint8_t> rgba;
  return rgba;
}

}  // namespace

// The bank's tasks that pose a program, with the program as the exam prints it in `language`
// ("pascal", "python", "cpp"; Pascal's text where the language cannot write it).
val ExamTasks(const std::string& language) {
  const core::Language lang = core::LanguageNamed(language).value_or(core::Language::pascal);
  val out = val::array();
  for (const drill::Task& task : drill::Bank()) {
    const exam::TaskExam posed = core::PosedExam(task);
    if (posed.program.empty()) continue;
    val v = val::object();
    v.set("id", task.id);
    v.set("title", task.title);
    v.set("program", core::ExamProgramIn(lang, posed.program).value_or(posed.program));
    out.call<void>("push", v);
  }
  return out;
}

// A program in `language` over the last build's picture: its map (what it prints at each pixel,
// the grid, axes and graphs on top; with `outputsShown` false the regions white, the graphs alone
// cutting the square, until the student's table is checked), the regions' letters and the table.
// With a task id, the task's answer is the region and its letter places are used.
val Exam(const std::string& source, bool outputsShown, const std::string& language) {
  const Session& s = TheSession();
  const core::Language lang = core::LanguageNamed(language).value_or(core::Language::pascal);
  val out = val::object();
  // Pascal's program runs on its own fast path; another language's through its table reading.
  std::shared_ptr<const exam::Program> program;
  std::unique_ptr<exam::TableProgram> script;
  std::optional<core::StudentError> fault;
  if (lang == core::Language::pascal) {
    exam::ProgramResult compiled = exam::CompileProgram(source);
    program = std::move(compiled.program);
    if (compiled.error) {
      fault = core::StudentError{compiled.error->line, compiled.error->column,
                                 compiled.error->message};
    }
  } else {
    core::TableReading reading = core::ReadTableProgram(lang, source);
    script = std::move(reading.program);
    fault = std::move(reading.error);
  }
  out.set("ok", program != nullptr || script != nullptr);
  if (!program && !script) {
    const core::StudentError error = fault.value_or(core::StudentError{});
    out.set("line", error.line);
    out.set("column", error.column);
    out.set("error", "Программа не компилируется: " + core::PlaceText(error.line, error.column) + ": " +
                         error.message);
    return out;
  }
  const plot::Picture& built = s.state.PicBmp;
  const int size = built.Width();
  const double range = -s.state.XMin.Value();
  std::vector<exam::OutputClass> classes;
  if (outputsShown) {
    classes = program ? exam::MapClasses(*program, size, range)
                      : exam::MapClasses(*script, size, range);
  }
  ToRgba(core::ExamMap(built, classes), ExamRgba());

  const exam::RegionMap regions = core::ExamRegions(s.inputs, s.examLetters);
  val letters = val::array();
  for (const core::LetterAt& at : core::LettersAt(regions, size, range)) {
    val v = val::object();
    v.set("letter", at.letter);
    v.set("column", at.column);
    v.set("row", at.row);
    letters.call<void>("push", v);
  }
  out.set("letters", letters);
  const exam::Table table =
      program ? exam::MakeTable(*program, regions) : exam::MakeTable(*script, regions);
  out.set("columns", Strings(table.columns));
  val rows = val::array();
  for (const exam::TableRow& row : table.rows) {
    val v = val::object();
    v.set("letter", row.letter);
    v.set("x", row.x);
    v.set("y", row.y);
    v.set("cells", Strings(row.cells));
    v.set("output", row.output);
    rows.call<void>("push", v);
  }
  out.set("rows", rows);
  out.set("text", exam::TableText(table));
  val legend = val::array();
  for (const core::LegendEntry& entry : core::ExamLegend()) {
    val v = val::object();
    v.set("colour", static_cast<int>(entry.colour));
    v.set("name", entry.name);
    legend.call<void>("push", v);
  }
  out.set("legend", legend);
  return out;
}

val ExamPixels() { return Bytes(ExamRgba()); }

// The letter places of a bank task's exam, for the regions of the next Exam call.
void SetExamTask(const std::string& id) {
  Session& s = TheSession();
  s.examLetters.clear();
  s.examTask = id;
  if (const drill::Task* task = drill::FindBankTask(id)) {
    s.examLetters = core::PosedExam(*task).letters;
  }
}

// A point the student proposes where the program (in `language`: "pascal", "python", "cpp";
// Pascal for any other name) errs, against the posed task's answer, or the condition on the
// picture for the student's own program.
val ExamPointIn(const std::string& source, const std::string& xText, const std::string& yText,
                const std::string& language) {
  const Session& s = TheSession();
  const drill::Task* task = s.examTask.empty() ? nullptr : FindTask(s.examTask);
  const core::ProposedPoint point = core::JudgeProposedPoint(
      core::LanguageNamed(language).value_or(core::Language::pascal), source,
      task ? task->answer : s.inputs.texts.condition, xText, yText);
  val out = val::object();
  out.set("judged", point.judged);
  out.set("fails", point.fails);
  out.set("message", point.message);
  return out;
}

// The same for a Pascal program (the call without a language).
val ExamPoint(const std::string& source, const std::string& xText, const std::string& yText) {
  return ExamPointIn(source, xText, yText, "pascal");
}

// ---- The worksheet ----

namespace {

// The words measured by the page's own font: measure(text, pixels, italic) gives
// [advance, ascent, descent] in CSS pixels.
class PageTextMeasure : public TextMeasure {
 public:
  explicit PageTextMeasure(val measure) : measure_(std::move(measure)) {}
  double Ascent(int pixels, bool italic) const override { return Measure("x", pixels, italic, 1); }
  double Descent(int pixels, bool italic) const override {
    return Measure("x", pixels, italic, 2);
  }
  double Advance(const std::string& text, int pixels, bool italic) const override {
    return Measure(text, pixels, italic, 0);
  }

 private:
  double Measure(const std::string& text, int pixels, bool italic, int which) const {
    return measure_(text, pixels, italic)[which].as<double>();
  }
  val measure_;
};

}  // namespace

// The vector worksheet of what is shown, as the window saves it: during a task (`taskId`) its
// graphs and its answer's region hatched, else the last build's graphs and condition's region
// filled grey; each graph labelled where there is room. Empty before the first build.
std::string WorksheetSvgOf(const std::string& taskId, val measure) {
  const Session& s = TheSession();
  const int size = s.state.PicBmp.Width();
  if (size <= 0) return {};
  const drill::Task* task = taskId.empty() ? nullptr : FindTask(taskId);
  const Worksheet sheet = task != nullptr ? core::WorksheetOf(*task, size) : core::WorksheetOf(s.inputs);
  const WorksheetStyle style{.hatch = task != nullptr, .labels = true};
  return core::WorksheetSvgText(sheet, style, PageTextMeasure(std::move(measure)));
}

val Defaults() {
  val out = val::object();
  std::vector<std::string> funcs(plot::kDefaultFuncLines.begin(), plot::kDefaultFuncLines.end());
  out.set("funcs", Strings(funcs));
  out.set("condition", std::string(plot::kDefaultCondition));
  out.set("sizeItem", plot::kDefaultSizeItem);
  out.set("scalePosition", plot::kDefaultScalePosition);
  return out;
}

}  // namespace oblast::web

EMSCRIPTEN_BINDINGS(oblast) {
  using namespace oblast::web;
  emscripten::function("build", &Build);
  emscripten::function("medianBuildMs", &MedianBuildMs);
  emscripten::function("pixels", &Pixels);
  emscripten::function("pascalPixels", &PascalPixels);
  emscripten::function("overlayPixels", &OverlayPixels);
  emscripten::function("pascalVerdict", &PascalVerdict);
  emscripten::function("pixelPoint", &PixelPoint);
  emscripten::function("explainPixel", &ExplainPixel);
  emscripten::function("bankTasks", &BankTasks);
  emscripten::function("judgeTask", &JudgeTask);
  emscripten::function("openTasks", &OpenTasks);
  emscripten::function("defaults", &Defaults);
  emscripten::function("examTasks", &ExamTasks);
  emscripten::function("exam", &Exam);
  emscripten::function("examPixels", &ExamPixels);
  emscripten::function("setExamTask", &SetExamTask);
  emscripten::function("examPoint", &ExamPoint);
  emscripten::function("examPoint", &ExamPointIn);  // with the language as a fourth argument
  emscripten::function("worksheetSvg", &WorksheetSvgOf);
}
