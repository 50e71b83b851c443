#pragma once

#include <cstdint>
#include <vector>

#include "engine/calc_tree.h"
#include "plot/postfix_ops.h"

namespace oblast::plot {

// The postfix list of the region condition made ready for the fill, which evaluates it at up to
// 160,000 pixels. The tokens are classified once; each step of the list is run only as often as
// its inputs change: once when it depends on neither x nor y, once per column for x alone, once
// per row for y alone, and per pixel only when it mixes both. A row's pixels are evaluated
// together, step by step across the row.
//
// Every value is computed exactly as EvalPostfix computes it. A failure does not throw here: a
// pixel's result is either a value, the domain mark (square root of a negative number), the
// arithmetic mark (division by zero, invalid operation, overflow: the fill skips the pixel for
// either) or the fault mark (any other error, the first one in the list's order), and the fill
// then runs EvalPostfix at that pixel, which raises the very same error.
class PreparedCondition {
 public:
  explicit PreparedCondition(const engine::PostfixList& list);

  // The x of every column (6-byte reals); computes everything that depends on x alone.
  void BeginFill(const std::vector<double>& xs);
  // Evaluates the row at y for every column given to BeginFill; returns the result lane of
  // column j as Result()[j * ResultStride()].
  void EvaluateRow(double y);
  const double* Result() const { return result_.ptr; }
  int ResultStride() const { return result_.vector ? 1 : 0; }

  static bool IsDomainMark(double v);
  static bool IsFaultMark(double v);
  static bool IsArithmeticMark(double v);

  // Where a step's value is kept: once for the fill, per column, per row or per pixel.
  enum class Level : std::uint8_t { Fill, Column, Row, Pixel };

 private:
  struct Ref {
    bool vector = false;
    double* ptr = nullptr;
  };
  enum class StepKind : std::uint8_t {
    Binary,
    Function,
    FirstFault,
    FaultIfValue,
    ArithmeticIfValue
  };
  struct Step {
    StepKind kind;
    BinaryOp binary;
    FunctionOp function;
    // Operands and result, as places in the storage below (resolved to Refs in BeginFill).
    int a, b, out;
  };
  // A place: a scalar slot (fill or row level) or a vector (column table or pixel buffer).
  struct Place {
    Level level;
    int index;
  };
  // A value on the stack while the list is read: its place and what it depends on.
  struct StackEntry {
    int place;
    unsigned deps;  // bit 0: x, bit 1: y
  };
  // How the list ended: whole, or failed by itself (as an arithmetic error: a number too large).
  struct ListEnd {
    bool fault = false;
    bool arithmetic = false;
  };

  ListEnd ReadList(const engine::PostfixList& list, std::vector<StackEntry>& stack);
  void SetResult(const std::vector<StackEntry>& stack, ListEnd end);
  int NewPlace(Level level);
  int PlaceFor(unsigned deps, std::size_t depth);
  void AddStep(unsigned deps, Step step);
  int Constant(double value);
  void Run(const std::vector<Step>& steps, int lanes);
  Ref RefOf(int place) const;

  std::vector<Place> places_;
  std::vector<Step> fillSteps_, columnSteps_, rowSteps_, pixelSteps_;
  std::vector<double> scalars_;  // fill and row levels
  int columnTables_ = 0;
  int pixelBuffers_ = 0;
  std::vector<double> columnStore_;
  std::vector<double> pixelStore_;
  std::vector<Ref> refs_;
  std::vector<int> pixelPlaceAtDepth_;  // while the list is read
  int lanes_ = 0;
  int resultPlace_ = -1;
  int yPlace_ = -1;
  int xPlace_ = -1;
  Ref result_;
};

}  // namespace oblast::plot
