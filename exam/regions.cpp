#include "exam/regions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/lane_ops.h"
#include "plot/prepared_tree.h"
#include "plot/replace_text.h"
#include "plot/text_case.h"

namespace oblast::exam {

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// One function line sampled at the raster's columns (a y= line) or rows (an x= line).
struct Border {
  bool inverse = false;        // x = g(y)
  std::vector<double> values;  // NaN where the function is undefined
};

std::optional<Border> SampleLine(const std::string& line, double range, int n, double step) {
  std::string text =
      ReplaceText(TrimText(line), ",", ".", {.ReplaceAll = true, .IgnoreCase = true});
  text = std::string(TrimText(LowerCaseText(text)));
  if (text.empty()) return std::nullopt;
  Border border;
  if (text.size() >= 3 && text.starts_with("x=")) {
    border.inverse = true;
    text.erase(0, 2);
    if (text.find('x') != std::string::npos) return std::nullopt;
  } else if (text.size() >= 3 && text.starts_with("y=")) {
    text.erase(0, 2);
  }
  try {
    const auto tree = std::make_unique<TStrArray>();
    BuildTree(text, *tree, 1);
    PreparedTree prepared(*tree);
    border.values.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      // columns run left to right in x, rows top to bottom in y
      const double v = border.inverse ? range - (i + 0.5) * step : -range + (i + 0.5) * step;
      const double value = border.inverse ? prepared.Evaluate(0.0, v) : prepared.Evaluate(v, 0.0);
      border.values[static_cast<std::size_t>(i)] =
          IsFaultMark(value) || IsDomainMark(value) || !std::isfinite(value) ? kUndefined : value;
    }
  } catch (const EError&) {
    return std::nullopt;
  }
  return border;
}

// Does the graph pass between two neighbouring cells? Across the line's own variable (the
// column for y = f(x)) the sign of y − f(x) must change while f stays within reach: a jump
// larger than the square is a pole, not a crossing.
bool CutsAcross(double a, double b, double value, double limit) {
  if (std::isnan(a) || std::isnan(b)) return false;
  if (std::fabs(a - b) > limit) return false;
  return (value >= a) != (value >= b);
}
bool CutsAlong(double f, double v1, double v2) {
  if (std::isnan(f)) return false;
  return (v1 >= f) != (v2 >= f);
}

int Find(std::vector<int>& parent, int i) {
  while (parent[static_cast<std::size_t>(i)] != i) {
    parent[static_cast<std::size_t>(i)] =
        parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    i = parent[static_cast<std::size_t>(i)];
  }
  return i;
}

}  // namespace

std::string RegionLetter(int index) {
  std::string letter(1, static_cast<char>('A' + index % 26));
  if (index >= 26) letter += std::to_string(index / 26);
  return letter;
}

RegionMap::RegionMap(const std::vector<std::string>& lines, double range, int raster,
                     const std::vector<LetterPlace>& places)
    : range_(range), n_(raster), step_(2 * range / raster) {
  std::vector<Border> borders;
  for (const std::string& line : lines) {
    if (auto b = SampleLine(line, range, n_, step_)) borders.push_back(std::move(*b));
  }
  const std::size_t total = static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_);
  const double limit = 2 * range;
  // cutRight: the edge to the right neighbour is a border; cutDown: the edge to the one below
  std::vector<std::uint8_t> cutRight(total, 0), cutDown(total, 0);
  std::vector<double> xs(static_cast<std::size_t>(n_)), ys(static_cast<std::size_t>(n_));
  for (int i = 0; i < n_; ++i) {
    xs[static_cast<std::size_t>(i)] = CellX(i);
    ys[static_cast<std::size_t>(i)] = CellY(i);
  }
  for (const Border& b : borders) {
    const auto& v = b.values;
    for (int r = 0; r < n_; ++r) {
      const auto ur = static_cast<std::size_t>(r);
      for (int c = 0; c < n_; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        const std::size_t k = Index(r, c);
        if (!b.inverse) {
          if (c + 1 < n_ && CutsAcross(v[uc], v[uc + 1], ys[ur], limit)) cutRight[k] = 1;
          if (r + 1 < n_ && CutsAlong(v[uc], ys[ur], ys[ur + 1])) cutDown[k] = 1;
        } else {
          if (c + 1 < n_ && CutsAlong(v[ur], xs[uc], xs[uc + 1])) cutRight[k] = 1;
          if (r + 1 < n_ && CutsAcross(v[ur], v[ur + 1], xs[uc], limit)) cutDown[k] = 1;
        }
      }
    }
  }

  std::vector<int> parent(total);
  std::iota(parent.begin(), parent.end(), 0);
  for (int r = 0; r < n_; ++r) {
    for (int c = 0; c < n_; ++c) {
      const int k = static_cast<int>(Index(r, c));
      if (c + 1 < n_ && !cutRight[static_cast<std::size_t>(k)]) {
        parent[static_cast<std::size_t>(Find(parent, k + 1))] = Find(parent, k);
      }
      if (r + 1 < n_ && !cutDown[static_cast<std::size_t>(k)]) {
        parent[static_cast<std::size_t>(Find(parent, k + n_))] = Find(parent, k);
      }
    }
  }

  // depth: 1 at a border or the square's edge, then one more per step inward
  depth_.assign(total, 0);
  for (int r = 0; r < n_; ++r) {
    for (int c = 0; c < n_; ++c) {
      const std::size_t k = Index(r, c);
      const bool edge = r == 0 || c == 0 || r + 1 == n_ || c + 1 == n_ || cutRight[k] ||
                        cutDown[k] || cutRight[k - 1] || cutDown[k - static_cast<std::size_t>(n_)];
      depth_[k] = edge ? 1 : std::numeric_limits<std::uint16_t>::max();
    }
  }
  for (int r = 1; r < n_; ++r) {
    for (int c = 1; c < n_; ++c) {
      const std::size_t k = Index(r, c);
      const int d = std::min(depth_[k - 1], depth_[k - static_cast<std::size_t>(n_)]) + 1;
      if (d < depth_[k]) depth_[k] = static_cast<std::uint16_t>(d);
    }
  }
  for (int r = n_ - 2; r >= 0; --r) {
    for (int c = n_ - 2; c >= 0; --c) {
      const std::size_t k = Index(r, c);
      const int d = std::min(depth_[k + 1], depth_[k + static_cast<std::size_t>(n_)]) + 1;
      if (d < depth_[k]) depth_[k] = static_cast<std::uint16_t>(d);
    }
  }

  // one candidate per component: its size and deepest cell
  struct Candidate {
    std::int64_t cells = 0;
    std::size_t deepest = 0;
    int depth = 0;
  };
  std::vector<int> root(total);
  std::vector<int> slot(total, -1);
  std::vector<Candidate> found;
  for (std::size_t k = 0; k < total; ++k) {
    const int rt = Find(parent, static_cast<int>(k));
    root[k] = rt;
    int& s = slot[static_cast<std::size_t>(rt)];
    if (s < 0) {
      s = static_cast<int>(found.size());
      found.push_back({});
    }
    Candidate& cand = found[static_cast<std::size_t>(s)];
    ++cand.cells;
    if (depth_[k] > cand.depth) {
      cand.depth = depth_[k];
      cand.deepest = k;
    }
  }
  // Slivers (a few cells where graphs touch or cross almost at one cell) get no letter.
  const std::int64_t minCells =
      std::max<std::int64_t>(16, static_cast<std::int64_t>(total / 40000));
  std::vector<int> kept;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i].cells >= minCells && found[i].depth >= 3) kept.push_back(static_cast<int>(i));
  }
  // Reading order: rows of points whose heights differ by less than a twentieth of the range,
  // top row first, each row left to right.
  std::vector<int> order = kept;
  auto px = [&](int i) {
    return CellX(static_cast<int>(found[static_cast<std::size_t>(i)].deepest %
                                  static_cast<std::size_t>(n_)));
  };
  auto py = [&](int i) {
    return CellY(static_cast<int>(found[static_cast<std::size_t>(i)].deepest /
                                  static_cast<std::size_t>(n_)));
  };
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return py(a) > py(b) || (py(a) == py(b) && px(a) < px(b)); });
  std::vector<int> reading;
  const double band = range / 20;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && py(order[i]) - py(order[j]) < band) ++j;
    std::vector<int> row(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(j));
    std::sort(row.begin(), row.end(), [&](int a, int b) { return px(a) < px(b); });
    reading.insert(reading.end(), row.begin(), row.end());
    i = j;
  }
  std::vector<int> regionOf(found.size(), -1);
  for (int i : reading) {
    regionOf[static_cast<std::size_t>(i)] = static_cast<int>(regions_.size());
    Region region;
    region.x = px(i);
    region.y = py(i);
    // A round point near the deepest cell reads better in a table: the roundest that lies in
    // the same component at least half as deep.
    const int deepest = found[static_cast<std::size_t>(i)].depth;
    for (double step : {1.0, 0.5, 0.25, 0.125, 0.0625}) {
      const double x = std::round(region.x / step) * step, y = std::round(region.y / step) * step;
      const int c = static_cast<int>(std::floor((x + range_) / step_));
      const int r = static_cast<int>(std::floor((range_ - y) / step_));
      if (c < 0 || r < 0 || c >= n_ || r >= n_) continue;
      const std::size_t k = Index(r, c);
      if (root[k] == root[found[static_cast<std::size_t>(i)].deepest] &&
          depth_[k] >= std::max(3, deepest / 2)) {
        region.x = x;
        region.y = y;
        break;
      }
    }
    region.cells = found[static_cast<std::size_t>(i)].cells;
    regions_.push_back(region);
  }
  label_.assign(total, -1);
  for (std::size_t k = 0; k < total; ++k)
    label_[k] = regionOf[static_cast<std::size_t>(slot[static_cast<std::size_t>(root[k])])];

  // letters: a task's places first, then the rest in reading order
  std::vector<std::string> given(regions_.size());
  std::vector<std::string> used;
  for (const LetterPlace& place : places) {
    const int r = RegionAt(place.x, place.y);
    if (r >= 0 && given[static_cast<std::size_t>(r)].empty()) {
      given[static_cast<std::size_t>(r)] = place.letter;
      used.push_back(place.letter);
    }
  }
  int next = 0;
  for (std::size_t i = 0; i < regions_.size(); ++i) {
    if (given[i].empty()) {
      while (std::find(used.begin(), used.end(), RegionLetter(next)) != used.end()) ++next;
      given[i] = RegionLetter(next++);
    }
    regions_[i].letter = given[i];
  }
}

int RegionMap::RegionAt(double x, double y) const {
  const int c = static_cast<int>(std::floor((x + range_) / step_));
  const int r = static_cast<int>(std::floor((range_ - y) / step_));
  if (c < 0 || r < 0 || c >= n_ || r >= n_) return -1;
  return label_[Index(r, c)];
}

}  // namespace oblast::exam
