#include "exam/regions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_set>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/lane_ops.h"
#include "plot/prepared_tree.h"
#include "plot/function_line.h"
#include "plot/text_case.h"
#include "worksheet/graph_trace.h"

namespace oblast::exam {

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// A region narrower than this (its deepest cell so many cells from a border) is too thin to
// show on a printed picture.
constexpr int kThinDepth = 4;
// Raster slivers are looked for beside a real region this many cells of graph away.
constexpr int kSliverReach = 12;
// Ends of two graphs closer than this (cells) meet: the halves of a circle at (±r; 0).
constexpr double kEndsMeet = 2.5;

// One function line as the picture draws it: v = f(t), y = f(x) or, inverse, x = g(y).
class Graph {
 public:
  Graph(const TStrArray& tree, bool inverse) : inverse_(inverse), prepared_(tree) {}
  bool Inverse() const { return inverse_; }
  double At(double t) {
    const double v = inverse_ ? prepared_.Evaluate(0.0, t) : prepared_.Evaluate(t, 0.0);
    return IsFaultMark(v) || IsDomainMark(v) || !std::isfinite(v) ? kUndefined : v;
  }
  // 1 on the upper (y = f(x)) or right (x = g(y)) side, 0 on the other, 2 where undefined.
  std::uint8_t Side(double x, double y) {
    const double v = At(inverse_ ? y : x);
    if (std::isnan(v)) return 2;
    return (inverse_ ? x : y) > v ? 1 : 0;
  }

 private:
  bool inverse_;
  PreparedTree prepared_;
};

std::optional<Graph> ReadGraph(const std::string& line) {
  const FunctionLine read = ReadFunctionLine(line);
  if (read.empty || InverseMentionsX(read)) return std::nullopt;
  const bool inverse = read.inverse;
  const std::string text = LowerCaseText(read.Expression());
  try {
    const auto tree = std::make_unique<TStrArray>();
    BuildTree(text, *tree, 1);
    return Graph(*tree, inverse);
  } catch (const EError&) {
    return std::nullopt;
  }
}

// Every cell a segment passes through (both cells where it runs along their common side, so
// that a graph drawn this way is a wall without gaps between 4-neighbours). u is the column,
// w the row, in cells from the raster's top left corner.
template <typename Mark>
void DrawSegment(double u0, double w0, double u1, double w1, int m, Mark&& mark) {
  const double top = m - 1e-9;
  u0 = std::clamp(u0, 0.0, top);
  w0 = std::clamp(w0, 0.0, top);
  u1 = std::clamp(u1, 0.0, top);
  w1 = std::clamp(w1, 0.0, top);
  int c = static_cast<int>(u0), r = static_cast<int>(w0);
  const int cEnd = static_cast<int>(u1), rEnd = static_cast<int>(w1);
  mark(r, c);
  const double du = u1 - u0, dw = w1 - w0;
  const int stepC = du > 0 ? 1 : -1, stepR = dw > 0 ? 1 : -1;
  constexpr double kFar = std::numeric_limits<double>::infinity();
  double nextC = du != 0 ? (du > 0 ? c + 1 - u0 : u0 - c) / std::fabs(du) : kFar;
  double nextR = dw != 0 ? (dw > 0 ? r + 1 - w0 : w0 - r) / std::fabs(dw) : kFar;
  const double deltaC = du != 0 ? 1 / std::fabs(du) : kFar;
  const double deltaR = dw != 0 ? 1 / std::fabs(dw) : kFar;
  for (int left = std::abs(cEnd - c) + std::abs(rEnd - r); left > 0; --left) {
    if ((nextC < nextR && c != cEnd) || r == rEnd) {
      c += stepC;
      nextC += deltaC;
    } else {
      r += stepR;
      nextR += deltaR;
    }
    mark(r, c);
  }
}

}  // namespace

std::string RegionLetter(int index) {
  std::string letter(1, static_cast<char>('A' + index % 26));
  if (index >= 26) letter += std::to_string(index / 26);
  return letter;
}

RegionMap::RegionMap(const std::vector<std::string>& lines, double range, int raster,
                     const std::vector<LetterPlace>& places)
    : range_(range),
      n_(raster),
      pad_(std::max(2, raster / 100)),
      m_(raster + 2 * std::max(2, raster / 100)),
      step_(2 * range / raster) {
  const auto um = static_cast<std::size_t>(m_);
  const std::size_t total = um * um;
  const double extent = range_ + pad_ * step_;  // the raster's half side
  auto toU = [&](double x) { return (x + extent) / step_; };
  auto toW = [&](double y) { return (extent - y) / step_; };

  // The graphs, traced and drawn as walls of cells.
  std::vector<Graph> graphs;
  for (const std::string& line : lines) {
    if (auto g = ReadGraph(line)) graphs.push_back(std::move(*g));
  }
  // A cell's component, -1 on a graph (one array for both: the raster is large).
  std::vector<int> component(total, 0);
  auto wall = [&](std::size_t k) { return component[k] < 0; };
  auto mark = [&](int r, int c) {
    component[static_cast<std::size_t>(r) * um + static_cast<std::size_t>(c)] = -1;
  };
  struct End {
    double u, w;
    std::size_t piece;
  };
  std::vector<End> ends;
  std::size_t pieceCount = 0;
  GraphTraceOptions options;
  options.samples = m_ + 1;         // a sample every cell
  options.jumpFraction = 1.0 / m_;  // no step longer than a cell, however steep
  options.maxDepth = 48;
  for (Graph& graph : graphs) {
    const Function1 f = [&graph](double t) { return graph.At(t); };
    for (const Polyline& piece : TraceGraph(f, -extent, extent, -extent, extent, options)) {
      std::vector<std::pair<double, double>> uw;
      uw.reserve(piece.size());
      for (const PointD& p : piece) {
        const double x = graph.Inverse() ? p.y : p.x, y = graph.Inverse() ? p.x : p.y;
        uw.emplace_back(toU(x), toW(y));
      }
      for (std::size_t i = 0; i + 1 < uw.size(); ++i)
        DrawSegment(uw[i].first, uw[i].second, uw[i + 1].first, uw[i + 1].second, m_, mark);
      if (uw.size() == 1)
        DrawSegment(uw[0].first, uw[0].second, uw[0].first, uw[0].second, m_, mark);
      // ends inside the raster (not on its edge): where a graph stops being defined or jumps
      for (const auto& [u, w] : {uw.front(), uw.back()}) {
        if (u > 0.5 && w > 0.5 && u < m_ - 0.5 && w < m_ - 0.5) ends.push_back({u, w, pieceCount});
      }
      ++pieceCount;
    }
  }
  for (std::size_t i = 0; i < ends.size(); ++i) {
    for (std::size_t j = i + 1; j < ends.size(); ++j) {
      if (ends[i].piece != ends[j].piece &&
          std::hypot(ends[i].u - ends[j].u, ends[i].w - ends[j].w) <= kEndsMeet)
        DrawSegment(ends[i].u, ends[i].w, ends[j].u, ends[j].w, m_, mark);
    }
  }

  // Depth within the square: 0 on a graph, 1 beside one or at the square's edge, one more per
  // step inward (two passes of the city-block distance). Cells beyond the square stay 0.
  depth_.assign(total, 0);
  constexpr int kDeep = std::numeric_limits<std::uint16_t>::max();
  for (int r = 0; r < n_; ++r) {
    for (int c = 0; c < n_; ++c) {
      const std::size_t k = Index(r, c);
      if (wall(k)) continue;
      const bool edge = r == 0 || c == 0 || r + 1 == n_ || c + 1 == n_ || wall(k - 1) ||
                        wall(k + 1) || wall(k - um) || wall(k + um);
      depth_[k] = static_cast<std::uint16_t>(
          edge ? 1 : std::min(kDeep, std::min(depth_[k - 1], depth_[k - um]) + 1));
    }
  }
  for (int r = n_ - 1; r-- > 0;) {
    for (int c = n_ - 1; c-- > 0;) {
      const std::size_t k = Index(r, c);
      const int d = std::min(depth_[k + 1], depth_[k + um]) + 1;
      if (d < depth_[k]) depth_[k] = static_cast<std::uint16_t>(d);
    }
  }

  // Components of the free cells (4-neighbours): runs of a row, joined to the runs above them
  // through union-find over runs.
  std::vector<int> parent;
  auto find = [&](int a) {
    while (parent[static_cast<std::size_t>(a)] != a) {
      parent[static_cast<std::size_t>(a)] =
          parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(a)])];
      a = parent[static_cast<std::size_t>(a)];
    }
    return a;
  };
  auto unite = [&](int a, int b) {
    a = find(a);
    b = find(b);
    if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
  };
  for (std::size_t r = 0; r < um; ++r) {
    int lastAbove = -1;
    for (std::size_t c = 0; c < um; ++c) {
      const std::size_t k = r * um + c;
      if (wall(k)) continue;
      if (c == 0 || wall(k - 1)) {
        parent.push_back(static_cast<int>(parent.size()));
        lastAbove = -1;
      }
      const int run = static_cast<int>(parent.size()) - 1;
      component[k] = run;
      if (r > 0 && !wall(k - um) && component[k - um] != lastAbove) {
        lastAbove = component[k - um];
        unite(lastAbove, run);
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
  // Each component within the square: its size, deepest cell and bounding rows and columns.
  struct Found {
    std::int64_t cells = 0;
    std::size_t deepest = 0;
    int depth = 0;
    int minR = 0, maxR = -1, minC = 0, maxC = -1;
  };
  std::vector<Found> found(static_cast<std::size_t>(components));
  for (std::size_t k = 0; k < total; ++k) {
    if (component[k] < 0) continue;
    component[k] = compact[static_cast<std::size_t>(component[k])];
    const int r = static_cast<int>(k / um) - pad_, c = static_cast<int>(k % um) - pad_;
    if (r < 0 || c < 0 || r >= n_ || c >= n_) continue;
    Found& f = found[static_cast<std::size_t>(component[k])];
    if (f.cells++ == 0) {
      f.minR = f.maxR = r;
      f.minC = f.maxC = c;
    }
    f.maxR = r;
    f.minC = std::min(f.minC, c);
    f.maxC = std::max(f.maxC, c);
    if (depth_[k] > f.depth) {
      f.depth = depth_[k];
      f.deepest = k;
    }
  }
  const std::int64_t minCells =
      std::max<std::int64_t>(16, static_cast<std::int64_t>(n_) * n_ / 10000);
  auto small = [&](std::size_t i) {
    return found[i].cells > 0 && (found[i].depth < kThinDepth || found[i].cells < minCells);
  };
  auto cellX = [&](std::size_t k) { return -extent + (static_cast<double>(k % um) + 0.5) * step_; };
  auto cellY = [&](std::size_t k) { return extent - (static_cast<double>(k / um) + 0.5) * step_; };

  // Which side of every graph a component lies on, read at its deepest cell.
  std::vector<std::vector<std::uint8_t>> sides(found.size());
  auto sidesOf = [&](std::size_t i) -> const std::vector<std::uint8_t>& {
    if (sides[i].empty()) {
      sides[i].push_back(0);  // not empty once known, also without graphs
      for (Graph& g : graphs)
        sides[i].push_back(g.Side(cellX(found[i].deepest), cellY(found[i].deepest)));
    }
    return sides[i];
  };

  // A small component lying on the same side of every graph as a large one a few cells of graph
  // away is a sliver of it that the raster cut off. Small components on the same sides near each
  // other are pieces of one; each such set of pieces joins the nearest such large component
  // (one link a set, so that slivers never join two regions). A set with none near it joins the
  // large component on the same sides whose deepest cell is nearest (the thin end of a wedge
  // where two lines cross at a small angle, cut into pieces for a long way); a set whose sides
  // no large component shares is a real thin region.
  std::vector<int> group(found.size());
  for (std::size_t i = 0; i < group.size(); ++i) group[i] = static_cast<int>(i);
  parent = group;
  struct Link {
    int ring = kSliverReach;
    int to = -1;
  };
  std::vector<Link> link(found.size());
  for (std::size_t s = 0; s < found.size(); ++s) {
    if (!small(s)) continue;
    std::vector<std::size_t> frontier;
    for (int r = found[s].minR; r <= found[s].maxR; ++r) {
      for (int c = found[s].minC; c <= found[s].maxC; ++c) {
        if (component[Index(r, c)] == static_cast<int>(s)) frontier.push_back(Index(r, c));
      }
    }
    std::unordered_set<std::size_t> seen(frontier.begin(), frontier.end());
    // The sides of a neighbour are read where it is met: a region around a pole lies on both
    // sides of the graph's branches. Once per neighbour.
    std::vector<std::pair<std::size_t, bool>> met;
    auto sameSides = [&](std::size_t other, std::size_t at) {
      for (const auto& [o, same] : met)
        if (o == other) return same;
      std::vector<std::uint8_t> here{0};
      for (Graph& g : graphs) here.push_back(g.Side(cellX(at), cellY(at)));
      met.emplace_back(other, here == sidesOf(s));
      return met.back().second;
    };
    for (int ring = 0; ring < kSliverReach && link[s].to < 0 && !frontier.empty(); ++ring) {
      std::vector<std::size_t> next;
      for (std::size_t k : frontier) {
        const std::size_t r = k / um, c = k % um;
        const std::size_t around[] = {c > 0 ? k - 1 : k, c + 1 < um ? k + 1 : k, r > 0 ? k - um : k,
                                      r + 1 < um ? k + um : k};
        for (std::size_t a : around) {
          if (!seen.insert(a).second) continue;
          if (wall(a)) {
            next.push_back(a);
            continue;
          }
          const auto other = static_cast<std::size_t>(component[a]);
          if (found[other].cells == 0 || !sameSides(other, a)) continue;
          if (small(other)) {
            unite(static_cast<int>(s), static_cast<int>(other));
          } else if (link[s].to < 0 ||
                     found[other].cells > found[static_cast<std::size_t>(link[s].to)].cells) {
            link[s] = {ring, static_cast<int>(other)};
          }
        }
      }
      frontier = std::move(next);
    }
  }
  std::vector<Link> setLink(found.size());
  for (std::size_t s = 0; s < found.size(); ++s) {
    if (!small(s) || link[s].to < 0) continue;
    Link& best = setLink[static_cast<std::size_t>(find(static_cast<int>(s)))];
    if (best.to < 0 || link[s].ring < best.ring ||
        (link[s].ring == best.ring && found[static_cast<std::size_t>(link[s].to)].cells >
                                          found[static_cast<std::size_t>(best.to)].cells))
      best = link[s];
  }
  for (std::size_t s = 0; s < found.size(); ++s) {
    if (!small(s) || find(static_cast<int>(s)) != static_cast<int>(s)) continue;
    if (setLink[s].to >= 0) continue;
    // no large component near any piece: the nearest on the same sides, if there is one
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t o = 0; o < found.size(); ++o) {
      if (found[o].cells == 0 || small(o) || sidesOf(o) != sidesOf(s)) continue;
      const double d = std::hypot(cellX(found[o].deepest) - cellX(found[s].deepest),
                                  cellY(found[o].deepest) - cellY(found[s].deepest));
      if (d < nearest) {
        nearest = d;
        setLink[s].to = static_cast<int>(o);
      }
    }
  }
  for (std::size_t s = 0; s < found.size(); ++s) {
    if (setLink[s].to >= 0) unite(static_cast<int>(s), setLink[s].to);
  }

  // Groups: a real region when one of its components is large, else a thin region.
  struct Group {
    std::int64_t cells = 0;
    std::size_t deepest = 0;
    int depth = 0;
    bool real = false;
    int index = -1;  // in regions_ or thin_
    int minR = 0, maxR = -1, minC = 0, maxC = -1;
  };
  std::vector<Group> groups(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    group[i] = find(static_cast<int>(i));
    Group& g = groups[static_cast<std::size_t>(group[i])];
    g.cells += found[i].cells;
    if (found[i].cells > 0 && found[i].depth > g.depth) {
      g.depth = found[i].depth;
      g.deepest = found[i].deepest;
    }
    if (found[i].cells > 0 && !small(i)) g.real = true;
    if (found[i].cells == 0) continue;
    if (g.maxR < 0) {
      g.minR = found[i].minR;
      g.minC = found[i].minC;
    }
    g.minR = std::min(g.minR, found[i].minR);
    g.maxR = std::max(g.maxR, found[i].maxR);
    g.minC = std::min(g.minC, found[i].minC);
    g.maxC = std::max(g.maxC, found[i].maxC);
  }
  // A point well inside a group, as short a decimal as it allows: the coarsest of the steps
  // 1, 0.5, 0.25, 0.2, 0.1, … that has a point in the group at least half as deep as its
  // deepest cell; of those the deepest, then the nearest to the deepest cell.
  auto pointOf = [&](std::size_t gi) {
    const Group& g = groups[gi];
    const double gx = cellX(g.deepest), gy = cellY(g.deepest);
    const int need = std::max({1, std::min(3, g.depth), g.depth / 2});
    static constexpr int kSteps[][2] = {
        {1, 1},     {5, 10},    {25, 100},  {2, 10},    {1, 10},     {5, 100},
        {25, 1000}, {2, 100},   {1, 100},   {5, 1000},  {25, 10000}, {2, 1000},
        {1, 1000},  {5, 10000}, {2, 10000}, {1, 10000}, {5, 100000}, {1, 100000}};
    const double x0 = -range_ + g.minC * step_, x1 = -range_ + (g.maxC + 1) * step_;
    const double y0 = range_ - (g.maxR + 1) * step_, y1 = range_ - g.minR * step_;
    for (const auto& [num, den] : kSteps) {
      const double s = static_cast<double>(num) / den;
      double bestX = 0, bestY = 0, bestDistance = 0;
      int bestDepth = -1;
      for (auto j = static_cast<long long>(std::ceil(y0 / s)); j * s <= y1; ++j) {
        const double y = static_cast<double>(j * num) / den + 0.0;
        const int r = static_cast<int>(std::floor((range_ - y) / step_));
        if (r < 0 || r >= n_) continue;
        for (auto i = static_cast<long long>(std::ceil(x0 / s)); i * s <= x1; ++i) {
          const double x = static_cast<double>(i * num) / den + 0.0;
          const int c = static_cast<int>(std::floor((x + range_) / step_));
          if (c < 0 || c >= n_) continue;
          const std::size_t k = Index(r, c);
          if (component[k] < 0 ||
              group[static_cast<std::size_t>(component[k])] != static_cast<int>(gi))
            continue;
          const int d = depth_[k];
          const double distance = std::hypot(x - gx, y - gy);
          if (d >= need && (d > bestDepth || (d == bestDepth && distance < bestDistance))) {
            bestDepth = d;
            bestDistance = distance;
            bestX = x;
            bestY = y;
          }
        }
      }
      if (bestDepth >= 0) return std::pair(bestX, bestY);
      if (s <= step_ / 4) break;
    }
    return std::pair(gx, gy);
  };

  std::vector<std::size_t> thinPiece;  // the largest piece of each thin region
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (group[i] != static_cast<int>(i) || groups[i].cells == 0) continue;
    const auto [x, y] = pointOf(i);
    if (groups[i].real) {
      groups[i].index = static_cast<int>(regions_.size());
      Region region;
      region.x = x;
      region.y = y;
      region.cells = groups[i].cells;
      regions_.push_back(region);
    } else {
      // The pieces of one thin region that the raster cut apart lie on the same sides of all
      // graphs: one entry for them, at the largest piece.
      std::size_t t = 0;
      while (t < thin_.size() && sidesOf(thinPiece[t]) != sidesOf(i)) ++t;
      if (t == thin_.size()) {
        thin_.push_back({x, y, 0});
        thinPiece.push_back(i);
      } else if (groups[i].cells > groups[thinPiece[t]].cells) {
        thin_[t].x = x;
        thin_[t].y = y;
        thinPiece[t] = i;
      }
      thin_[t].cells += groups[i].cells;
    }
  }
  // Reading order: rows of points whose heights differ by less than a twentieth of the range,
  // top row first, each row left to right.
  std::vector<std::size_t> sorted(regions_.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
  std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
    return regions_[a].y > regions_[b].y ||
           (regions_[a].y == regions_[b].y && regions_[a].x < regions_[b].x);
  });
  std::vector<std::size_t> reading;
  const double band = range_ / 20;
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i + 1;
    while (j < sorted.size() && regions_[sorted[i]].y - regions_[sorted[j]].y < band) ++j;
    std::vector<std::size_t> row(sorted.begin() + static_cast<std::ptrdiff_t>(i),
                                 sorted.begin() + static_cast<std::ptrdiff_t>(j));
    std::stable_sort(row.begin(), row.end(),
                     [&](std::size_t a, std::size_t b) { return regions_[a].x < regions_[b].x; });
    reading.insert(reading.end(), row.begin(), row.end());
    i = j;
  }
  std::vector<int> renumber(regions_.size());
  std::vector<Region> ordered;
  for (std::size_t i : reading) {
    renumber[i] = static_cast<int>(ordered.size());
    ordered.push_back(regions_[i]);
  }
  regions_ = std::move(ordered);

  for (int& k : component) {
    if (k < 0) continue;
    const Group& g = groups[static_cast<std::size_t>(group[static_cast<std::size_t>(k)])];
    k = g.real ? renumber[static_cast<std::size_t>(g.index)] : -1;
  }
  label_ = std::move(component);
  PlaceLetters(places);
}

void RegionMap::PlaceLetters(const std::vector<LetterPlace>& places) {
  std::vector<std::string> given(regions_.size());
  std::vector<std::string> used;
  for (Region& region : regions_) {
    region.labelX = region.x;
    region.labelY = region.y;
  }
  for (const LetterPlace& place : places) {
    const int r = RegionNear(place.x, place.y);
    if (r < 0 || !given[static_cast<std::size_t>(r)].empty() ||
        std::find(used.begin(), used.end(), place.letter) != used.end())
      continue;
    given[static_cast<std::size_t>(r)] = place.letter;
    used.push_back(place.letter);
    regions_[static_cast<std::size_t>(r)].labelX = place.x;
    regions_[static_cast<std::size_t>(r)].labelY = place.y;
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
  const double c = std::floor((x + range_) / step_);
  const double r = std::floor((range_ - y) / step_);
  if (!(c >= 0 && r >= 0 && c < n_ && r < n_)) return -1;
  return label_[Index(static_cast<int>(r), static_cast<int>(c))];
}

int RegionMap::RegionNear(double x, double y) const {
  const int at = RegionAt(x, y);
  if (at >= 0) return at;
  const double fc = std::floor((x + range_) / step_);
  const double fr = std::floor((range_ - y) / step_);
  if (!(fc >= -1 && fr >= -1 && fc <= n_ && fr <= n_)) return -1;
  const int c0 = static_cast<int>(fc), r0 = static_cast<int>(fr);
  int best = -1;
  int bestDistance = std::numeric_limits<int>::max();
  constexpr int kReach = 4;
  for (int r = r0 - kReach; r <= r0 + kReach; ++r) {
    for (int c = c0 - kReach; c <= c0 + kReach; ++c) {
      if (r < 0 || c < 0 || r >= n_ || c >= n_ || label_[Index(r, c)] < 0) continue;
      const int distance = (r - r0) * (r - r0) + (c - c0) * (c - c0);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = label_[Index(r, c)];
      }
    }
  }
  return best;
}

}  // namespace oblast::exam
