#pragma once

// Inside the verdict: the probing of two regions over the square, point by point in exact
// arithmetic, and the choice of the counterexamples told. Not for front ends: drill/verdict.h
// is the verdict's interface.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drill/verdict.h"
#include "exact/poly.h"

namespace oblast::drill::probe {

// The difference at one point, from the two replies.
enum class Diff : std::uint8_t { None, Missing, Extra, Runtime, Silent, Output };

// A point where the task's own answer stops is outside its region, as the picture leaves it
// white: the student's condition must say no there (or stop as well).
Diff Classify(Reply::Kind target, Reply::Kind student);
Counterexample::Kind KindOf(Diff d);

// The decimal places a coordinate needs, 99 when it is not a short decimal.
int PlacesOf(const exact::Rational& v);

// Where the compiled program's answers over an n x n grid (row by row) stand for the exact
// ones: not `stops`, and the same at every neighbour (the eight around, those inside the grid).
std::vector<std::uint8_t> SureAnswers(const std::vector<std::uint8_t>& answers, int n,
                                      std::uint8_t stops);

// The order of telling: a point well inside a difference, then a point of a thin sliver, then
// a point of a boundary alone.
enum class Class : std::uint8_t { Area = 0, Sliver = 1, Boundary = 2 };

// A point where the two differ, exactly.
struct Candidate {
  Class cls;
  int depthBucket;  // larger is deeper inside its part
  exact::Rational x, y;
  double dx, dy;
  double radius;  // how far around it the same difference surely extends (lattice steps)
  Diff diff;
  // An exact point that is no decimal (0; sqrt(3)), with its coordinates in Pascal notation.
  std::shared_ptr<const exact::Irrational> irrational;
  std::string xText, yText;
  int bucket = 0;  // the depth in quarters of the deepest (SortCandidates)
  int places = 0;  // the decimal places the point needs
};

// A function line of the task for probing: `y=EXPR`, `x=EXPR` or a bare expression of x.
struct Graph {
  std::shared_ptr<const pascal::CompiledExpression> expr;
  std::shared_ptr<const exact::Evaluator> exact;
  bool ofY;  // x = g(y)
};

// The note on a point of a boundary where the compiled programs print differently only because
// decimals are stored inexactly (verdict_words.cpp). After a wrong verdict it never says the
// answer is accepted: there it means only that at this point the condition is right.
std::string RoundingNote(const exact::Point& p, bool targetSaysYes,
                         const std::vector<std::string>& inexact, bool wrong);

// A boundary y = f(x) (or x = f(y)) that is no polynomial: a comparison with y (x) alone on
// one side; side is the other side's node.
struct Curve {
  const exact::Expr* expr;
  int side;
  bool ofY;
};

class Prober {
 public:
  Prober(const Membership& target, const Membership& student, const ProbeShape& shape);
  Verdict Run();

 private:
  // ---- probing (verdict_probe.cpp)
  int N() const { return static_cast<int>(lattice_.size()); }
  Reply::Kind& T(int i, int j) { return t_[static_cast<std::size_t>(i) * N() + j]; }
  Reply::Kind& S(int i, int j) { return s_[static_cast<std::size_t>(i) * N() + j]; }
  Diff DiffAt(double x, double y) const;
  Diff DiffAt(const exact::Point& p) const;
  bool Inside(double x, double y) const;
  bool Inside(const exact::Rational& x, const exact::Rational& y) const;
  void AddCandidate(Class cls, int depth, double x, double y, double radius, Diff diff);
  void AddCandidate(Class cls, const exact::Point& p, Diff diff);

  void ProbeLattice();
  void ClassifyLattice(const std::vector<Diff>& diff);
  void ProbeLines();
  void Found(double x, double y, bool horizontal, double fixed, double lo, double hi, double v);
  void Probe(const exact::Point& p);
  void ProbeDouble(double x, double y);
  void ProbeAround(double x, double y);
  void ProbeGraphs();
  void Intersect(const Graph& g, const Graph& h);
  void CollectBoundaries();
  void AddCurve(const exact::Expr& e, const exact::Node& n);
  void ProbeBoundaries();
  void ProbeNumberLines();
  // Exact points on the boundaries that have no decimal coordinates (0; sqrt(3)).
  void ProbeIrrational();
  void ProbeIrrationalLine(const exact::Poly& g, const exact::Rational& v, bool freeIsY);
  void ProbeCurve(const Curve& c, const exact::Rational& v);
  void ProbeRationalPoint(const exact::Poly& g, const exact::Rational& v,
                          const exact::Rational& root, bool freeIsY);
  std::optional<std::pair<exact::Expr, double>> ReadCoordinate(const std::string& text);

  // ---- deciding (verdict_decide.cpp)
  std::optional<std::pair<exact::Point, Diff>> Simplest(const Candidate& c) const;
  void SortCandidates();
  Verdict Tell();
  std::vector<std::string> InexactNumbers() const;

  // A disagreement narrower than this part of the range along a line is a boundary, not a part.
  static constexpr double kSliverWidth = 1e-6;
  // Halvings of a lattice cell: a difference thinner than 2^-32 of a cell (some 10^-11 of
  // the square) is not looked for by halving; points exactly on the boundaries are probed on
  // their own.
  static constexpr int kBisections = 32;
  // Enough disagreements along lines to choose from; a condition that disagrees in every cell
  // is shown wrong by the first of them as well.
  static constexpr int kMaxFound = 256;
  static constexpr int kMaxPlaces = 12;
  static constexpr int kSimplify = 12;
  static constexpr int kMaxComparisons = 64;
  static constexpr std::size_t kMaxFixed = 96;
  int found_ = 0;

  const Membership& target_;
  const Membership& student_;
  int range_;
  double step_ = 1;
  std::vector<double> lattice_;
  std::vector<Graph> graphs_;
  std::vector<exact::Rational> fixed_;  // whole numbers and the numbers written
  std::vector<exact::Rational> lines_;  // the numbers written that are not whole
  std::vector<exact::Rational> dense_;  // lines a tenth (or a hundredth) apart
  std::vector<exact::Poly> boundaries_;
  std::vector<Curve> curves_;
  std::vector<Reply::Kind> t_, s_;
  std::vector<Candidate> candidates_;
  std::optional<std::pair<exact::Point, bool>> rounding_;
  bool allowLong_ = false;
  bool allowIrrational_ = false;
  int readings_ = 0;  // exact coordinates read (ReadCoordinate)
};

}  // namespace oblast::drill::probe
