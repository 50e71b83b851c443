#pragma once

#include <string>
#include <vector>

#include "plot/build_pass.h"
#include "plot/plot_state.h"
#include "worksheet/geometry.h"
#include "worksheet/region_trace.h"

namespace oblast {

// One function line of the worksheet: its equation as typed and its graph in picture units
// (x, y), in pieces, broken where the function is undefined or jumps.
struct WorksheetGraph {
  std::string label;
  std::vector<Polyline> pieces;
};

// What a worksheet picture shows, in the units of the picture's own axes: built from the same
// inputs as a Build and read as the Build reads them (the 6-byte reals of the engine, the
// condition rewritten with <= drawn as <).
struct Worksheet {
  int size = 200;    // side of the square picture, in pixels of the window's picture
  double range = 5;  // the axes run from -range to range
  std::vector<WorksheetGraph> graphs;
  // The region's outline: closed loops (even-odd rule), or none when the condition is empty,
  // malformed or true nowhere.
  std::vector<Polyline> outline;
  // The message boxes the Build shows for these inputs, in order.
  std::vector<std::string> messages;
};

struct WorksheetDetail {
  int cellsPerPixel = 4;  // grid cells of the region's outline along a pixel of the field
  int refineSteps = 10;   // halvings of a cell's edge for each outline point
  int graphSamples = 2000;
};

// A malformed line ends the graphs and leaves out the region, and a malformed condition the
// region, each with the Build's message. A point where a function or the condition fails
// (division by zero, a logarithm of a negative number, ...) is outside the graph or the region.
Worksheet PrepareWorksheet(const plot::PlotState& state, const plot::BuildInputs& inputs,
                           const WorksheetDetail& detail = {});

// The region's outline traced from a membership of its own, in place of the condition's (a
// task's answer as Pascal reads it), with the detail PrepareWorksheet uses.
void TraceWorksheetRegion(Worksheet& sheet, const RowMembership& rows, const PointMembership& point,
                          const WorksheetDetail& detail = {});

// The region of a condition as the region fill reads it: the condition as typed, rewritten,
// parsed and evaluated at 6-byte reals; a point belongs where its value is exactly 1, and not
// where it fails. `valid` is false for an empty or malformed condition (then `message` is the
// Build's message for it, or empty when the Build shows none) and both tests say false.
struct ConditionMembership {
  bool valid = false;
  std::string message;
  RowMembership rows;
  PointMembership point;
};
ConditionMembership MakeConditionMembership(const std::string& conditionAsTyped);

// A task as a class's worksheet prints it (worksheet/class_sheet.h).
struct SheetTask {
  std::string title;
  std::string text;
  Worksheet picture;  // at the size it is printed, a point a pixel
  std::string answer;
};

}  // namespace oblast
