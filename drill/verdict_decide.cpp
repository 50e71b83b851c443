// The deciding: which of the points found are told, the most telling first, and the verdict.
#include <algorithm>
#include <cmath>

#include "drill/verdict_probe.h"

namespace oblast::drill::probe {

Verdict Prober::Run() {
  ProbeLattice();
  // A difference over an area shows in the lattice: when five points well inside it are
  // certain, nothing the other probes find would be told before them.
  if (!candidates_.empty()) {
    SortCandidates();
    Verdict early = Tell();
    if (early.examples.size() >= kMaxCounterexamples) return early;
  }
  ProbeLines();
  ProbeGraphs();
  ProbeBoundaries();
  ProbeNumberLines();
  SortCandidates();
  Verdict verdict = Tell();
  if (verdict.examples.empty()) {
    // No decimal point shows a difference: an exact point on a boundary, then (last) a point
    // written out to all the digits of its doubles.
    const std::size_t before = candidates_.size();
    ProbeIrrational();
    if (candidates_.size() > before) {
      allowIrrational_ = true;
      SortCandidates();
      verdict = Tell();
    }
  }
  if (verdict.examples.empty() && !candidates_.empty()) {
    allowLong_ = true;
    verdict = Tell();
  }
  return verdict;
}

// The simplest decimal point near a candidate where the two still differ: fewest decimal
// places, then nearest the candidate (the middle of its part).
std::optional<std::pair<exact::Point, Diff>> Prober::Simplest(const Candidate& c) const {
  if (c.irrational) {
    if (!allowIrrational_) return std::nullopt;
    return std::pair{exact::Point::Of(c.irrational, c.x, c.y, c.dx, c.dy), c.diff};
  }
  const exact::Rational radius = exact::FromDouble(c.radius);
  for (int places = 0; places <= kMaxPlaces; ++places) {
    const exact::Rational unit(exact::Integer(1), exact::PowerOfTen(places));
    const exact::Rational rx = exact::RoundToPlaces(c.x, places);
    const exact::Rational ry = exact::RoundToPlaces(c.y, places);
    // The grid points of this many places nearest the candidate, nearest first.
    std::vector<std::pair<exact::Rational, exact::Point>> near;
    for (int a = -1; a <= 1; ++a) {
      for (int b = -1; b <= 1; ++b) {
        const exact::Rational x = rx + a * unit, y = ry + b * unit;
        const exact::Rational ex = boost::multiprecision::abs(x - c.x);
        const exact::Rational ey = boost::multiprecision::abs(y - c.y);
        if (!(x == c.x && y == c.y) && (ex > radius || ey > radius)) continue;
        if (!Inside(x, y)) continue;
        near.emplace_back(ex * ex + ey * ey, exact::Point::Of(x, y));
      }
    }
    std::sort(near.begin(), near.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, p] : near) {
      const Diff d = DiffAt(p);
      if (d != Diff::None) return std::pair{p, d};
    }
  }
  // The candidate itself, written out in full (a double is a finite decimal): told only when
  // no short decimal shows a difference.
  if (!allowLong_) return std::nullopt;
  const Diff d = DiffAt(exact::Point::Of(c.x, c.y));
  if (d == Diff::None || !exact::IsFiniteDecimal(c.x) || !exact::IsFiniteDecimal(c.y))
    return std::nullopt;
  return std::pair{exact::Point::Of(c.x, c.y), d};
}

void Prober::SortCandidates() {
  // Depth counts in quarters of the deepest: every point at least three quarters as deep as
  // the deepest is "well inside".
  int deepest = 1;
  for (const Candidate& c : candidates_) deepest = std::max(deepest, c.depthBucket);
  for (Candidate& c : candidates_) {
    c.bucket = std::min(3, 4 * c.depthBucket / deepest);
    // An exact point by the length of its text; of two as long, the one on x = 0 (y = 0).
    c.places = c.irrational ? 100 + 2 * static_cast<int>(c.xText.size() + c.yText.size()) +
                                  (exact::ParseDecimal(c.xText) ? 0 : 1)
                            : std::max(PlacesOf(c.x), PlacesOf(c.y));
  }
  std::stable_sort(candidates_.begin(), candidates_.end(),
                   [](const Candidate& a, const Candidate& b) {
                     if (a.cls != b.cls) return a.cls < b.cls;
                     if (a.bucket != b.bucket) return a.bucket > b.bucket;
                     if (a.places != b.places) return a.places < b.places;
                     // Nearer the middle of the picture, where the eye looks first.
                     const double da = std::abs(a.dx) + std::abs(a.dy);
                     const double db = std::abs(b.dx) + std::abs(b.dy);
                     if (da != db) return da < db;
                     if (a.dx != b.dx) return a.dx > b.dx;
                     return a.dy > b.dy;
                   });
}

namespace {

int Places(const exact::Point& p) {
  if (p.irrational) return 100;
  return std::max(PlacesOf(p.x), PlacesOf(p.y));
}

}  // namespace

Verdict Prober::Tell() {
  Verdict verdict;
  // Different parts of the difference rather than five neighbours of one point.
  const double apart = range_ / 4.0;
  auto nearChosen = [&](double x, double y) {
    for (const Counterexample& e : verdict.examples) {
      if (std::hypot(e.x - x, e.y - y) < apart) return true;
    }
    return false;
  };
  std::size_t next = 0;
  while (verdict.examples.size() < kMaxCounterexamples && next < candidates_.size()) {
    // One standing (class and depth) at a time: a candidate of each part, made as simple as
    // it goes; the simplest are told first.
    const Candidate& lead = candidates_[next];
    const Class cls = lead.cls;
    const int bucket = lead.bucket;
    std::vector<const Candidate*> tried;
    std::vector<std::pair<const Candidate*, std::pair<exact::Point, Diff>>> simple;
    for (; next < candidates_.size(); ++next) {
      const Candidate& c = candidates_[next];
      if (c.cls != cls || c.bucket != bucket) break;
      if (nearChosen(c.dx, c.dy) || tried.size() >= kSimplify) continue;
      bool near = false;
      for (const Candidate* t : tried) {
        if (std::hypot(t->dx - c.dx, t->dy - c.dy) < apart) near = true;
      }
      if (near) continue;
      tried.push_back(&c);
      if (auto s = Simplest(c)) simple.emplace_back(&c, std::move(*s));
    }
    std::stable_sort(simple.begin(), simple.end(), [](const auto& a, const auto& b) {
      return Places(a.second.first) < Places(b.second.first);
    });
    for (const auto& [c, found] : simple) {
      const auto& [p, diff] = found;
      if (verdict.examples.size() >= kMaxCounterexamples) break;
      if (nearChosen(p.dx, p.dy)) continue;
      const Reply s = student_.Exact(p);
      Counterexample e;
      e.kind = KindOf(diff);
      e.x = p.dx;
      e.y = p.dy;
      if (p.irrational) {
        e.xText = c->xText;
        e.yText = c->yText;
        e.irrational = p.irrational;
      } else {
        e.xText = exact::DecimalText(p.x);
        e.yText = exact::DecimalText(p.y);
      }
      e.error = diff == Diff::Runtime ? s.error : pascal::RuntimeError::None;
      if (diff == Diff::Output) e.written = s.text;
      verdict.examples.push_back(std::move(e));
    }
  }
  verdict.kind = verdict.examples.empty() ? Verdict::Kind::Correct : Verdict::Kind::Wrong;
  if (rounding_) {
    verdict.notes.push_back(RoundingNote(rounding_->first, rounding_->second, InexactNumbers(),
                                         verdict.kind == Verdict::Kind::Wrong));
  }
  return verdict;
}

// The decimals of either text that a computer stores inexactly (0.2, 1.1).
std::vector<std::string> Prober::InexactNumbers() const {
  std::vector<std::string> out;
  for (const Membership* m : {&target_, &student_}) {
    for (const exact::Evaluator* reading : m->Readings()) {
      for (const exact::Node& n : reading->Tree().nodes) {
        if (n.op != exact::Op::Const || n.type != exact::Type::Real ||
            !exact::IsFiniteDecimal(n.value) ||
            exact::FromDouble(exact::ToDouble(n.value)) == n.value)
          continue;
        const std::string text =
            RussianDecimal(exact::DecimalText(boost::multiprecision::abs(n.value)));
        if (std::find(out.begin(), out.end(), text) == out.end() && out.size() < 3)
          out.push_back(text);
      }
    }
  }
  return out;
}

}  // namespace oblast::drill::probe
