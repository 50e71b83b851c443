#pragma once

// The core: everything a front end shows, computed from a session's inputs, without Qt, threads
// or files. The window's features, the command line and the browser edition are thin over it.
// Every answer is a value; every input is what a pass read (the texts of the two fields as
// typed, the size and the range), never a field read again afterwards.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drill/task.h"
#include "drill/task_check.h"
#include "drill/verdict.h"
#include "exam/output_class.h"
#include "exam/regions.h"
#include "core/language.h"
#include "explain/point_explain.h"
#include "pascal/pascal.h"
#include "plot/build_host.h"
#include "plot/build_pass.h"
#include "plot/defaults.h"
#include "plot/plot_state.h"
#include "plot/view_choices.h"
#include "worksheet/worksheet_content.h"

namespace oblast::core {

// A session's inputs: the texts of the two fields, the size group's item and the scale bar's
// position. The defaults are the worked example every run starts from.
struct Inputs {
  plot::FieldTexts texts = DefaultTexts();
  int sizeItem = plot::kDefaultSizeItem;            // 0..3: a side of 100, 200, 300 or 400 pixels
  int scalePosition = plot::kDefaultScalePosition;  // -4..4: the range 1, 2, 3, 4, 5, 7, 10, 15 or 20
  Language language = Language::pascal;       // the student's language of the condition

  int Size() const;   // the picture's side in pixels
  int Range() const;  // the square -Range()..Range()
  static plot::FieldTexts DefaultTexts();
  bool operator==(const Inputs&) const = default;
};

// A drill task's inputs: its function lines, an empty condition, its size and range (the
// default ones where the task's are not among the window's choices).
Inputs TaskInputs(const drill::Task& task);

// A picture of the size and range of `inputs`, not yet drawn.
plot::PlotState StateFor(const Inputs& inputs);

// The Build: the pass over the inputs, hosted by a front end (the window pumps its events,
// paints and shows boxes; the command line prints the boxes' texts).
plot::PassEnd Build(const Inputs& inputs, plot::PlotState& state, plot::BuildHost& host);

// The Build with nobody to host it, the texts of the boxes it would show kept in `messages`.
plot::PassEnd Build(const Inputs& inputs, plot::PlotState& state, std::vector<std::string>& messages);

// The Build with nobody to host it: the picture and the texts of the boxes it would show.
struct Drawn {
  plot::Picture picture;
  std::vector<std::string> messages;
};
Drawn Draw(const Inputs& inputs);

// A function line that Pascal would refuse as a real expression.
struct FunctionFault {
  int line = 1;        // in the function list, from 1
  std::string text;    // the line as typed, trimmed
  int column = 1;      // of the fault in that line, in characters, from 1
  std::string message;
};

// "строка 2, столбец 5": a place in a field as the strip and the notices write it.
std::string PlaceText(int line, int column);
// The notice the picture fades behind when Pascal refuses the condition: a picture of a condition
// that no program compiles stands for nothing.
std::string PascalNotice(const pascal::CompileError& error);
// The strip's words on the first function line Pascal refuses, and how many more there are;
// empty when Pascal takes every line.
std::string FunctionFaultSentence(const std::vector<FunctionFault>& faults);

// Pascal's reading of the inputs: the condition compiled as `if CONDITION then` (nothing when
// it is blank) and every function line compiled as a real expression of its variable.
struct PascalReading {
  bool conditionBlank = true;
  pascal::CompileResult condition;
  std::vector<FunctionFault> functions;
};
PascalReading ReadInPascal(const plot::FieldTexts& texts);
// The condition alone, compiled as `if CONDITION then` (a blank one is Pascal's error; ReadInPascal
// leaves it uncompiled): a session compiles it once and hands the result on (JudgeDrillAt, the
// picture of Pascal's answer).
pascal::CompileResult CompileCondition(std::string_view condition);
std::vector<FunctionFault> FunctionFaults(std::string_view functionList);

// The condition at one point part by part, in the program's own reading and in the student's
// language's (Pascal's unless another is asked for).
struct PointExplained {
  Reading own;
  Reading pascal;  // the student's language's reading
  std::optional<Difference> difference;
};
// The window's picture gives the two readings their own forms of a pixel's point: the 6-byte
// reals of the fill and the doubles of the language's picture.
PointExplained ExplainPoint(std::string_view condition, engine::Real6 x, engine::Real6 y, double pascalX,
                            double pascalY, Language language = Language::pascal);
PointExplained ExplainPoint(std::string_view condition, double x, double y);

// The drill's verdict on a condition against a task's answer, over the task's square and graphs
// and through the numbers either condition writes: a compile error, right, or wrong with its
// counterexamples. A blank condition does not compile; a task whose answer does not compile
// throws std::invalid_argument.
drill::Verdict JudgeDrill(std::string_view condition, const drill::Task& task);

// What the check of a task file's tasks finds (drill::CheckTask), as a front end says it when
// the file is opened: "Файл «tasks.json» открыт, но в нём стоит исправить:" and each finding
// after an empty line; empty when nothing is found.
std::string TaskFileFindings(std::string_view fileName, const std::vector<drill::Task>& tasks);

// The exam's regions: the inputs' square cut by their function lines, lettered.
exam::RegionMap ExamRegions(const Inputs& inputs, const std::vector<exam::LetterPlace>& letters = {});

// The exam's map: the built picture with every pixel the fill may touch (white or grey) in the
// colour of what the program writes there, classes[i * size + j] as exam::MapClasses gives them;
// grid, axes, arrows and graphs stay as built. No classes (the outputs kept hidden): those
// pixels white, so the graphs alone cut the square.
plot::Picture ExamMap(const plot::Picture& built, const std::vector<exam::OutputClass>& classes);

// The worksheet picture's geometry (graphs, the region's outline) at the inputs' size and range.
Worksheet WorksheetOf(const Inputs& inputs, const WorksheetDetail& detail = {});
// The worksheet geometry of a drill task (size 0: the task's own): the graphs of its function
// lines as a Build draws them, and its region as Pascal reads the answer, the region that
// RenderWorksheet (core/task_worksheet.h) hatches.
Worksheet WorksheetOf(const drill::Task& task, int size = 0);

}  // namespace oblast::core
