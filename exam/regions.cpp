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
#include "plot/function_line.h"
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
  const FunctionLine read = ReadFunctionLine(line);
  if (read.empty || InverseMentionsX(read)) return std::nullopt;
  Border border;
  border.inverse = read.inverse;
  const std::string text = LowerCaseText(read.Expression());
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
  const auto un = static_cast<std::size_t>(n_);
  const double limit = 2 * range;
  // Each cell's signature: bit b set when the cell lies on the upper (y = f(x)) or right
  // (x = g(y)) side of border b. Two neighbours are cut apart when their signatures differ in a
  // bit whose border really passes between them: across a y= line's columns only where f is
  // defined on both and does not jump by more than the square (a pole), likewise for x= rows.
  if (borders.size() > 64) borders.resize(64);
  std::vector<double> xs(un), ys(un);
  for (int i = 0; i < n_; ++i) {
    xs[static_cast<std::size_t>(i)] = CellX(i);
    ys[static_cast<std::size_t>(i)] = CellY(i);
  }
  std::vector<std::uint64_t> rightMask(un, 0), downMask(un, 0);  // per column / per row
  for (std::size_t b = 0; b < borders.size(); ++b) {
    const std::uint64_t bit = std::uint64_t{1} << b;
    const auto& v = borders[b].values;
    for (std::size_t i = 0; i + 1 < un; ++i) {
      const bool continuous =
          !std::isnan(v[i]) && !std::isnan(v[i + 1]) && std::fabs(v[i] - v[i + 1]) <= limit;
      if (!borders[b].inverse) {
        if (continuous) rightMask[i] |= bit;
        downMask[i] |= bit;
      } else {
        if (continuous) downMask[i] |= bit;
        rightMask[i] |= bit;
      }
    }
  }
  std::vector<std::uint64_t> sig(total, 0);
  for (std::size_t b = 0; b < borders.size(); ++b) {
    const std::uint64_t bit = std::uint64_t{1} << b;
    const auto& v = borders[b].values;
    for (std::size_t r = 0; r < un; ++r) {
      std::uint64_t* row = sig.data() + r * un;
      if (!borders[b].inverse) {
        const double y = ys[r];
        for (std::size_t c = 0; c < un; ++c) row[c] |= y >= v[c] ? bit : 0;  // NaN: below
      } else {
        const double g = v[r];
        for (std::size_t c = 0; c < un; ++c) row[c] |= xs[c] >= g ? bit : 0;
      }
    }
  }
  // k is the cell r * un + c; the edge to its right (column c) or below it (row r)
  auto cutRight = [&](std::size_t k, std::size_t c) {
    return ((sig[k] ^ sig[k + 1]) & rightMask[c]) != 0;
  };
  auto cutDown = [&](std::size_t k, std::size_t r) {
    return ((sig[k] ^ sig[k + un]) & downMask[r]) != 0;
  };

  // components: runs of a row joined left to right, runs of neighbouring rows joined through
  // every uncut edge between them (union-find over runs, not cells)
  std::vector<int> component(total);
  std::vector<int> parent;
  auto find = [&](int a) {
    while (parent[static_cast<std::size_t>(a)] != a) {
      parent[static_cast<std::size_t>(a)] =
          parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(a)])];
      a = parent[static_cast<std::size_t>(a)];
    }
    return a;
  };
  for (std::size_t r = 0; r < un; ++r) {
    int lastAbove = -1, lastHere = -1;
    for (std::size_t c = 0; c < un; ++c) {
      const std::size_t k = r * un + c;
      if (c == 0 || cutRight(k - 1, c - 1)) {
        parent.push_back(static_cast<int>(parent.size()));
        lastAbove = -1;
      }
      const int run = static_cast<int>(parent.size()) - 1;
      component[k] = run;
      if (r > 0 && !cutDown(k - un, r - 1)) {
        const int above = component[k - un];
        if (above != lastAbove || run != lastHere) {
          const int a = find(above), b = find(run);
          if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
          lastAbove = above;
          lastHere = run;
        }
      }
    }
  }
  std::vector<int> compact(parent.size(), -1);
  int components = 0;
  for (std::size_t run = 0; run < parent.size(); ++run) {
    const int root = find(static_cast<int>(run));
    if (compact[static_cast<std::size_t>(root)] < 0)
      compact[static_cast<std::size_t>(root)] = components++;
    compact[run] = compact[static_cast<std::size_t>(root)];
  }
  for (std::size_t k = 0; k < total; ++k)
    component[k] = compact[static_cast<std::size_t>(component[k])];

  // depth: 1 at a border or the square's edge, then one more per step inward
  depth_.assign(total, 0);
  for (std::size_t r = 0; r < un; ++r) {
    for (std::size_t c = 0; c < un; ++c) {
      const std::size_t k = r * un + c;
      const bool edge = r == 0 || c == 0 || r + 1 == un || c + 1 == un || cutRight(k, c) ||
                        cutDown(k, r) || cutRight(k - 1, c - 1) || cutDown(k - un, r - 1);
      depth_[k] = edge ? 1 : std::numeric_limits<std::uint16_t>::max();
    }
  }
  for (std::size_t r = 1; r < un; ++r) {
    for (std::size_t c = 1; c < un; ++c) {
      const std::size_t k = r * un + c;
      const int d = std::min(depth_[k - 1], depth_[k - un]) + 1;
      if (d < depth_[k]) depth_[k] = static_cast<std::uint16_t>(d);
    }
  }
  for (std::size_t r = un - 1; r-- > 0;) {
    for (std::size_t c = un - 1; c-- > 0;) {
      const std::size_t k = r * un + c;
      const int d = std::min(depth_[k + 1], depth_[k + un]) + 1;
      if (d < depth_[k]) depth_[k] = static_cast<std::uint16_t>(d);
    }
  }

  // one candidate per component: its size and deepest cell
  struct Candidate {
    std::int64_t cells = 0;
    std::size_t deepest = 0;
    int depth = 0;
  };
  std::vector<Candidate> found(static_cast<std::size_t>(components));
  for (std::size_t k = 0; k < total; ++k) {
    Candidate& cand = found[static_cast<std::size_t>(component[k])];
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
      // + 0.0: no "-0" for a point on an axis
      const double x = std::round(region.x / step) * step + 0.0,
                   y = std::round(region.y / step) * step + 0.0;
      const int c = static_cast<int>(std::floor((x + range_) / step_));
      const int r = static_cast<int>(std::floor((range_ - y) / step_));
      if (c < 0 || r < 0 || c >= n_ || r >= n_) continue;
      const std::size_t k = Index(r, c);
      if (component[k] == i && depth_[k] >= std::max(3, deepest / 2)) {
        region.x = x;
        region.y = y;
        break;
      }
    }
    region.cells = found[static_cast<std::size_t>(i)].cells;
    region.labelX = region.x;
    region.labelY = region.y;
    regions_.push_back(region);
  }
  label_.assign(total, -1);
  for (std::size_t k = 0; k < total; ++k)
    label_[k] = regionOf[static_cast<std::size_t>(component[k])];

  // letters: a task's places first, then the rest in reading order
  std::vector<std::string> given(regions_.size());
  std::vector<std::string> used;
  for (const LetterPlace& place : places) {
    const int r = RegionAt(place.x, place.y);
    if (r >= 0 && given[static_cast<std::size_t>(r)].empty()) {
      given[static_cast<std::size_t>(r)] = place.letter;
      used.push_back(place.letter);
      regions_[static_cast<std::size_t>(r)].labelX = place.x;
      regions_[static_cast<std::size_t>(r)].labelY = place.y;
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
