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

// What a cell of the raster holds while the square is cut: the index of its component, or one of
// these marks.
constexpr int kWall = -1;    // on a graph
constexpr int kBeyond = -2;  // beyond the square: graphs are drawn there, regions end at the frame

// One function line as the picture draws it: v = f(t), y = f(x) or, inverse, x = g(y).
class Graph {
 public:
  Graph(const engine::TStrArray& tree, bool inverse) : inverse_(inverse), prepared_(tree) {}
  bool Inverse() const { return inverse_; }
  double At(double t) {
    const double v = inverse_ ? prepared_.Evaluate(0.0, t) : prepared_.Evaluate(t, 0.0);
    return plot::IsFaultMark(v) || plot::IsDomainMark(v) || !std::isfinite(v) ? kUndefined : v;
  }
  // 1 on the upper (y = f(x)) or right (x = g(y)) side, 0 on the other, 2 where undefined.
  std::uint8_t Side(double x, double y) {
    const double v = At(inverse_ ? y : x);
    if (std::isnan(v)) return 2;
    return (inverse_ ? x : y) > v ? 1 : 0;
  }

 private:
  bool inverse_;
  plot::PreparedTree prepared_;
};

std::optional<Graph> ReadGraph(const std::string& line) {
  const plot::FunctionLine read = plot::ReadFunctionLine(line);
  if (read.empty || plot::InverseMentionsX(read)) return std::nullopt;
  const bool inverse = read.inverse;
  const std::string text = plot::LowerCaseText(read.Expression());
  try {
    const auto tree = std::make_unique<engine::TStrArray>();
    engine::BuildTree(text, *tree, 1);
    return Graph(*tree, inverse);
  } catch (const engine::EError&) {
    return std::nullopt;
  }
}

std::vector<Graph> ReadGraphs(const std::vector<std::string>& lines) {
  std::vector<Graph> graphs;
  for (const std::string& line : lines) {
    if (auto g = ReadGraph(line)) graphs.push_back(std::move(*g));
  }
  return graphs;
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

// A component of the free cells within the square: its size, deepest cell and bounding rows
// and columns.
struct Found {
  std::int64_t cells = 0;
  std::size_t deepest = 0;
  int depth = 0;
  int minR = 0, maxR = -1, minC = 0, maxC = -1;
};

// A sliver's way to the large component it belongs to: so many rings of cells away.
struct Link {
  int ring = kSliverReach;
  int to = -1;
};

// Components joined: a real region when one of them is large, else a thin region.
struct Group {
  std::int64_t cells = 0;
  std::size_t deepest = 0;
  int depth = 0;
  bool real = false;
  int index = -1;  // in the map's regions or thin regions
  int minR = 0, maxR = -1, minC = 0, maxC = -1;
};

// An end of a traced piece of graph, in cells from the raster's top left corner.
struct End {
  double u, w;
  std::size_t piece;
};

}  // namespace

// The steps of one cut of the square, in the order the constructor takes them. Every step works
// on the one raster of cells (`component_`), which holds marks and component indices in turn.
class RegionMap::Cut {
 public:
  Cut(RegionMap& map, std::vector<Graph> graphs)
      : map_(map),
        graphs_(std::move(graphs)),
        um_(static_cast<std::size_t>(map.m_)),
        extent_(map.range_ + map.pad_ * map.step_),
        component_(um_ * um_, 0) {}

  // The graphs, traced a little beyond the square and drawn as walls of cells; ends of pieces
  // that meet are joined; then everything beyond the square is set apart.
  void DrawWalls() {
    JoinMeetingEnds(DrawGraphs());
    MarkBeyond();
  }
  void MeasureDepth();
  void FindComponents();
  void JoinSlivers();
  void GatherGroups();
  void ListRegions();
  // The regions in reading order, and every cell labelled by its region (-1: none).
  std::vector<int> SortedLabels();

 private:
  std::vector<End> DrawGraphs();
  void JoinMeetingEnds(const std::vector<End>& ends);
  void MarkBeyond();
  void SurveyComponents(int count);
  Link NearestLarge(std::size_t s);
  std::vector<Link> BestLinkOfEachSet(const std::vector<Link>& link);
  void LinkLoneSets(std::vector<Link>& setLink);
  std::pair<double, double> PointOf(std::size_t gi) const;
  std::vector<int> ReadingOrder() const;

  bool Wall(std::size_t k) const { return component_[k] == kWall; }
  void Mark(int r, int c) {
    component_[static_cast<std::size_t>(r) * um_ + static_cast<std::size_t>(c)] = kWall;
  }
  double ToU(double x) const { return (x + extent_) / map_.step_; }
  double ToW(double y) const { return (extent_ - y) / map_.step_; }
  double CellX(std::size_t k) const {
    return -extent_ + (static_cast<double>(k % um_) + 0.5) * map_.step_;
  }
  double CellY(std::size_t k) const {
    return extent_ - (static_cast<double>(k / um_) + 0.5) * map_.step_;
  }
  bool Small(std::size_t i) const;
  std::vector<std::uint8_t> SidesAt(std::size_t k);
  const std::vector<std::uint8_t>& SidesOf(std::size_t i);
  int Find(int a);
  void Unite(int a, int b);

  RegionMap& map_;
  std::vector<Graph> graphs_;
  std::size_t um_;  // cells on a side of the raster
  double extent_;   // the raster's half side
  // A cell's component, kWall on a graph, kBeyond outside the square (one array for all: the
  // raster is large).
  std::vector<int> component_;
  std::vector<int> parent_;  // union-find: over runs of cells, then over components
  std::vector<Found> found_;
  std::vector<std::vector<std::uint8_t>> sides_;  // of each component, once asked
  std::vector<int> group_;                        // each component's group (its root)
  std::vector<Group> groups_;                     // by root
};

std::vector<End> RegionMap::Cut::DrawGraphs() {
  const int m = map_.m_;
  std::vector<End> ends;
  std::size_t pieceCount = 0;
  GraphTraceOptions options;
  options.samples = m + 1;         // a sample every cell
  options.jumpFraction = 1.0 / m;  // no step longer than a cell, however steep
  options.maxDepth = 48;
  auto mark = [this](int r, int c) { Mark(r, c); };
  for (Graph& graph : graphs_) {
    const Function1 f = [&graph](double t) { return graph.At(t); };
    for (const Polyline& piece : TraceGraph(f, -extent_, extent_, -extent_, extent_, options)) {
      std::vector<std::pair<double, double>> uw;
      uw.reserve(piece.size());
      for (const PointD& p : piece) {
        const double x = graph.Inverse() ? p.y : p.x, y = graph.Inverse() ? p.x : p.y;
        uw.emplace_back(ToU(x), ToW(y));
      }
      for (std::size_t i = 0; i + 1 < uw.size(); ++i)
        DrawSegment(uw[i].first, uw[i].second, uw[i + 1].first, uw[i + 1].second, m, mark);
      if (uw.size() == 1)
        DrawSegment(uw[0].first, uw[0].second, uw[0].first, uw[0].second, m, mark);
      // ends inside the raster (not on its edge): where a graph stops being defined or jumps
      for (const auto& [u, w] : {uw.front(), uw.back()}) {
        if (u > 0.5 && w > 0.5 && u < m - 0.5 && w < m - 0.5) ends.push_back({u, w, pieceCount});
      }
      ++pieceCount;
    }
  }
  return ends;
}

void RegionMap::Cut::JoinMeetingEnds(const std::vector<End>& ends) {
  auto mark = [this](int r, int c) { Mark(r, c); };
  for (std::size_t i = 0; i < ends.size(); ++i) {
    for (std::size_t j = i + 1; j < ends.size(); ++j) {
      if (ends[i].piece != ends[j].piece &&
          std::hypot(ends[i].u - ends[j].u, ends[i].w - ends[j].w) <= kEndsMeet)
        DrawSegment(ends[i].u, ends[i].w, ends[j].u, ends[j].w, map_.m_, mark);
    }
  }
}

// The walls beyond the square have done their work (a graph that touches the frame from inside
// closes at it); the regions are the connected parts of the square itself, so that two areas
// meeting only at the frame or beyond it stay two.
void RegionMap::Cut::MarkBeyond() {
  const int n = map_.n_, pad = map_.pad_;
  for (int r = -pad; r < n + pad; ++r) {
    for (int c = -pad; c < n + pad; ++c) {
      if (r < 0 || c < 0 || r >= n || c >= n) component_[map_.Index(r, c)] = kBeyond;
    }
  }
}

// Depth within the square: 0 on a graph, 1 beside one or at the square's edge, one more per
// step inward (two passes of the city-block distance). Cells beyond the square stay 0.
void RegionMap::Cut::MeasureDepth() {
  const int n = map_.n_;
  std::vector<std::uint16_t>& depth = map_.depth_;
  depth.assign(um_ * um_, 0);
  constexpr int kDeep = std::numeric_limits<std::uint16_t>::max();
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const std::size_t k = map_.Index(r, c);
      if (Wall(k)) continue;
      const bool edge = r == 0 || c == 0 || r + 1 == n || c + 1 == n || Wall(k - 1) ||
                        Wall(k + 1) || Wall(k - um_) || Wall(k + um_);
      depth[k] = static_cast<std::uint16_t>(
          edge ? 1 : std::min(kDeep, std::min(depth[k - 1], depth[k - um_]) + 1));
    }
  }
  for (int r = n - 1; r-- > 0;) {
    for (int c = n - 1; c-- > 0;) {
      const std::size_t k = map_.Index(r, c);
      const int d = std::min(depth[k + 1], depth[k + um_]) + 1;
      if (d < depth[k]) depth[k] = static_cast<std::uint16_t>(d);
    }
  }
}

int RegionMap::Cut::Find(int a) {
  while (parent_[static_cast<std::size_t>(a)] != a) {
    parent_[static_cast<std::size_t>(a)] =
        parent_[static_cast<std::size_t>(parent_[static_cast<std::size_t>(a)])];
    a = parent_[static_cast<std::size_t>(a)];
  }
  return a;
}

void RegionMap::Cut::Unite(int a, int b) {
  a = Find(a);
  b = Find(b);
  if (a != b) parent_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
}

// Components of the free cells of the square (4-neighbours): runs of a row, joined to the runs
// above them through union-find over runs, then numbered from 0.
void RegionMap::Cut::FindComponents() {
  const int n = map_.n_;
  parent_.clear();
  for (int r = 0; r < n; ++r) {
    int lastAbove = -1;
    for (int c = 0; c < n; ++c) {
      const std::size_t k = map_.Index(r, c);
      if (Wall(k)) continue;
      if (c == 0 || Wall(k - 1)) {
        parent_.push_back(static_cast<int>(parent_.size()));
        lastAbove = -1;
      }
      const int run = static_cast<int>(parent_.size()) - 1;
      component_[k] = run;
      if (r > 0 && !Wall(k - um_) && component_[k - um_] != lastAbove) {
        lastAbove = component_[k - um_];
        Unite(lastAbove, run);
      }
    }
  }
  std::vector<int> compact(parent_.size(), -1);
  int count = 0;
  for (std::size_t run = 0; run < parent_.size(); ++run) {
    const int root = Find(static_cast<int>(run));
    if (compact[static_cast<std::size_t>(root)] < 0)
      compact[static_cast<std::size_t>(root)] = count++;
    compact[run] = compact[static_cast<std::size_t>(root)];
  }
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      int& k = component_[map_.Index(r, c)];
      if (k >= 0) k = compact[static_cast<std::size_t>(k)];
    }
  }
  SurveyComponents(count);
}

void RegionMap::Cut::SurveyComponents(int count) {
  found_.assign(static_cast<std::size_t>(count), Found{});
  sides_.assign(found_.size(), {});
  for (int r = 0; r < map_.n_; ++r) {
    for (int c = 0; c < map_.n_; ++c) {
      const std::size_t k = map_.Index(r, c);
      if (component_[k] < 0) continue;
      Found& f = found_[static_cast<std::size_t>(component_[k])];
      if (f.cells++ == 0) {
        f.minR = f.maxR = r;
        f.minC = f.maxC = c;
      }
      f.maxR = r;
      f.minC = std::min(f.minC, c);
      f.maxC = std::max(f.maxC, c);
      if (map_.depth_[k] > f.depth) {
        f.depth = map_.depth_[k];
        f.deepest = k;
      }
    }
  }
}

bool RegionMap::Cut::Small(std::size_t i) const {
  const std::int64_t minCells =
      std::max<std::int64_t>(16, static_cast<std::int64_t>(map_.n_) * map_.n_ / 10000);
  return found_[i].cells > 0 && (found_[i].depth < kThinDepth || found_[i].cells < minCells);
}

// Which side of every graph a cell lies on (a leading 0, so that the list is never empty).
std::vector<std::uint8_t> RegionMap::Cut::SidesAt(std::size_t k) {
  std::vector<std::uint8_t> sides{0};
  for (Graph& g : graphs_) sides.push_back(g.Side(CellX(k), CellY(k)));
  return sides;
}

// Which side of every graph a component lies on, read at its deepest cell.
const std::vector<std::uint8_t>& RegionMap::Cut::SidesOf(std::size_t i) {
  if (sides_[i].empty()) sides_[i] = SidesAt(found_[i].deepest);
  return sides_[i];
}

// A small component lying on the same side of every graph as a large one a few cells of graph
// away is a sliver of it that the raster cut off. Small components on the same sides near each
// other are pieces of one; each such set of pieces joins the nearest such large component
// (one link a set, so that slivers never join two regions). A set with none near it joins the
// large component on the same sides whose deepest cell is nearest (the thin end of a wedge
// where two lines cross at a small angle, cut into pieces for a long way); a set whose sides
// no large component shares is a real thin region.
void RegionMap::Cut::JoinSlivers() {
  parent_.resize(found_.size());
  for (std::size_t i = 0; i < parent_.size(); ++i) parent_[i] = static_cast<int>(i);
  std::vector<Link> link(found_.size());
  for (std::size_t s = 0; s < found_.size(); ++s) {
    if (Small(s)) link[s] = NearestLarge(s);
  }
  std::vector<Link> setLink = BestLinkOfEachSet(link);
  LinkLoneSets(setLink);
  for (std::size_t s = 0; s < found_.size(); ++s) {
    if (setLink[s].to >= 0) Unite(static_cast<int>(s), setLink[s].to);
  }
}

// Rings of cells around the small component s, crossing graphs only (never the frame): small
// components on its sides that it meets are united with it; of the large ones on its sides, the
// largest in the first ring that has one is its link.
Link RegionMap::Cut::NearestLarge(std::size_t s) {
  const Found& here = found_[s];
  std::vector<std::size_t> frontier;
  for (int r = here.minR; r <= here.maxR; ++r) {
    for (int c = here.minC; c <= here.maxC; ++c) {
      const std::size_t k = map_.Index(r, c);
      if (component_[k] == static_cast<int>(s)) frontier.push_back(k);
    }
  }
  std::unordered_set<std::size_t> seen(frontier.begin(), frontier.end());
  // The sides of a neighbour are read where it is met: a region around a pole lies on both
  // sides of the graph's branches. Once per neighbour.
  std::vector<std::pair<std::size_t, bool>> met;
  auto sameSides = [&](std::size_t other, std::size_t at) {
    for (const auto& [o, same] : met)
      if (o == other) return same;
    met.emplace_back(other, SidesAt(at) == SidesOf(s));
    return met.back().second;
  };
  Link link;
  for (int ring = 0; ring < kSliverReach && link.to < 0 && !frontier.empty(); ++ring) {
    std::vector<std::size_t> next;
    for (std::size_t k : frontier) {
      // the square lies inside the raster by at least two cells, so these never leave it
      for (std::size_t a : {k - 1, k + 1, k - um_, k + um_}) {
        if (!seen.insert(a).second || component_[a] == kBeyond) continue;
        if (Wall(a)) {
          next.push_back(a);
          continue;
        }
        const auto other = static_cast<std::size_t>(component_[a]);
        if (!sameSides(other, a)) continue;
        if (Small(other)) {
          Unite(static_cast<int>(s), static_cast<int>(other));
        } else if (link.to < 0 ||
                   found_[other].cells > found_[static_cast<std::size_t>(link.to)].cells) {
          link = {ring, static_cast<int>(other)};
        }
      }
    }
    frontier = std::move(next);
  }
  return link;
}

// For each set of small components (by its root): the nearest link of its pieces, of equally
// near ones the largest.
std::vector<Link> RegionMap::Cut::BestLinkOfEachSet(const std::vector<Link>& link) {
  std::vector<Link> setLink(found_.size());
  for (std::size_t s = 0; s < found_.size(); ++s) {
    if (!Small(s) || link[s].to < 0) continue;
    Link& best = setLink[static_cast<std::size_t>(Find(static_cast<int>(s)))];
    if (best.to < 0 || link[s].ring < best.ring ||
        (link[s].ring == best.ring && found_[static_cast<std::size_t>(link[s].to)].cells >
                                          found_[static_cast<std::size_t>(best.to)].cells))
      best = link[s];
  }
  return setLink;
}

// A set with no large component near any piece: the large component on the same sides whose
// deepest cell is nearest, if there is one.
void RegionMap::Cut::LinkLoneSets(std::vector<Link>& setLink) {
  for (std::size_t s = 0; s < found_.size(); ++s) {
    if (!Small(s) || Find(static_cast<int>(s)) != static_cast<int>(s)) continue;
    if (setLink[s].to >= 0) continue;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t o = 0; o < found_.size(); ++o) {
      if (found_[o].cells == 0 || Small(o) || SidesOf(o) != SidesOf(s)) continue;
      const double d = std::hypot(CellX(found_[o].deepest) - CellX(found_[s].deepest),
                                  CellY(found_[o].deepest) - CellY(found_[s].deepest));
      if (d < nearest) {
        nearest = d;
        setLink[s].to = static_cast<int>(o);
      }
    }
  }
}

// The components joined by the slivers' links, gathered by their roots.
void RegionMap::Cut::GatherGroups() {
  group_.resize(found_.size());
  groups_.assign(found_.size(), Group{});
  for (std::size_t i = 0; i < found_.size(); ++i) {
    group_[i] = Find(static_cast<int>(i));
    const Found& f = found_[i];
    if (f.cells == 0) continue;
    Group& g = groups_[static_cast<std::size_t>(group_[i])];
    g.cells += f.cells;
    if (f.depth > g.depth) {
      g.depth = f.depth;
      g.deepest = f.deepest;
    }
    if (!Small(i)) g.real = true;
    if (g.maxR < 0) {
      g.minR = f.minR;
      g.minC = f.minC;
    }
    g.minR = std::min(g.minR, f.minR);
    g.maxR = std::max(g.maxR, f.maxR);
    g.minC = std::min(g.minC, f.minC);
    g.maxC = std::max(g.maxC, f.maxC);
  }
}

// A point well inside a group, as short a decimal as it allows: the coarsest of the steps
// 1, 0.5, 0.25, 0.2, 0.1, … that has a point in the group at least half as deep as its
// deepest cell; of those the deepest, then the nearest to the deepest cell.
std::pair<double, double> RegionMap::Cut::PointOf(std::size_t gi) const {
  const Group& g = groups_[gi];
  const double range = map_.range_, step = map_.step_;
  const double gx = CellX(g.deepest), gy = CellY(g.deepest);
  const int need = std::max({1, std::min(3, g.depth), g.depth / 2});
  static constexpr int kSteps[][2] = {
      {1, 1},     {5, 10},    {25, 100},  {2, 10},    {1, 10},     {5, 100},
      {25, 1000}, {2, 100},   {1, 100},   {5, 1000},  {25, 10000}, {2, 1000},
      {1, 1000},  {5, 10000}, {2, 10000}, {1, 10000}, {5, 100000}, {1, 100000}};
  const double x0 = -range + g.minC * step, x1 = -range + (g.maxC + 1) * step;
  const double y0 = range - (g.maxR + 1) * step, y1 = range - g.minR * step;
  for (const auto& [num, den] : kSteps) {
    const double s = static_cast<double>(num) / den;
    double bestX = 0, bestY = 0, bestDistance = 0;
    int bestDepth = -1;
    for (auto j = static_cast<long long>(std::ceil(y0 / s)); j * s <= y1; ++j) {
      const double y = static_cast<double>(j * num) / den + 0.0;
      const int r = static_cast<int>(std::floor((range - y) / step));
      if (r < 0 || r >= map_.n_) continue;
      for (auto i = static_cast<long long>(std::ceil(x0 / s)); i * s <= x1; ++i) {
        const double x = static_cast<double>(i * num) / den + 0.0;
        const int c = static_cast<int>(std::floor((x + range) / step));
        if (c < 0 || c >= map_.n_) continue;
        const std::size_t k = map_.Index(r, c);
        if (component_[k] < 0 ||
            group_[static_cast<std::size_t>(component_[k])] != static_cast<int>(gi))
          continue;
        const int d = map_.depth_[k];
        const double distance = std::hypot(x - gx, y - gy);
        if (d >= need && (d > bestDepth || (d == bestDepth && distance < bestDistance))) {
          bestDepth = d;
          bestDistance = distance;
          bestX = x;
          bestY = y;
        }
      }
    }
    if (bestDepth >= 0) return {bestX, bestY};
    if (s <= step / 4) break;
  }
  return {gx, gy};
}

// Each group a region of the map or a thin region, with its point.
void RegionMap::Cut::ListRegions() {
  std::vector<std::size_t> thinPiece;  // the largest piece of each thin region
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    Group& group = groups_[i];
    if (group_[i] != static_cast<int>(i) || group.cells == 0) continue;
    const auto [x, y] = PointOf(i);
    if (group.real) {
      group.index = static_cast<int>(map_.regions_.size());
      Region region;
      region.x = x;
      region.y = y;
      region.cells = group.cells;
      map_.regions_.push_back(region);
      continue;
    }
    // The pieces of one thin region that the raster cut apart lie on the same sides of all
    // graphs: one entry for them, at the largest piece.
    std::vector<ThinRegion>& thin = map_.thin_;
    std::size_t t = 0;
    while (t < thin.size() && SidesOf(thinPiece[t]) != SidesOf(i)) ++t;
    if (t == thin.size()) {
      thin.push_back({x, y, 0});
      thinPiece.push_back(i);
    } else if (group.cells > groups_[thinPiece[t]].cells) {
      thin[t].x = x;
      thin[t].y = y;
      thinPiece[t] = i;
    }
    thin[t].cells += group.cells;
  }
}

// Reading order of the regions' points: rows of points whose heights differ by less than a
// twentieth of the range, top row first, each row left to right. The regions' indices in it.
std::vector<int> RegionMap::Cut::ReadingOrder() const {
  const std::vector<Region>& regions = map_.regions_;
  std::vector<std::size_t> sorted(regions.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
  std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
    return regions[a].y > regions[b].y || (regions[a].y == regions[b].y && regions[a].x < regions[b].x);
  });
  std::vector<int> place(regions.size());
  int next = 0;
  const double band = map_.range_ / 20;
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i + 1;
    while (j < sorted.size() && regions[sorted[i]].y - regions[sorted[j]].y < band) ++j;
    std::vector<std::size_t> row(sorted.begin() + static_cast<std::ptrdiff_t>(i),
                                 sorted.begin() + static_cast<std::ptrdiff_t>(j));
    std::stable_sort(row.begin(), row.end(),
                     [&](std::size_t a, std::size_t b) { return regions[a].x < regions[b].x; });
    for (std::size_t r : row) place[r] = next++;
    i = j;
  }
  return place;
}

std::vector<int> RegionMap::Cut::SortedLabels() {
  const std::vector<int> place = ReadingOrder();
  std::vector<Region> ordered(map_.regions_.size());
  for (std::size_t i = 0; i < place.size(); ++i)
    ordered[static_cast<std::size_t>(place[i])] = map_.regions_[i];
  map_.regions_ = std::move(ordered);
  for (int& k : component_) {
    if (k < 0) {
      k = -1;
      continue;
    }
    const Group& g = groups_[static_cast<std::size_t>(group_[static_cast<std::size_t>(k)])];
    k = g.real ? place[static_cast<std::size_t>(g.index)] : -1;
  }
  return std::move(component_);
}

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
  Cut cut(*this, ReadGraphs(lines));
  cut.DrawWalls();
  cut.MeasureDepth();
  cut.FindComponents();
  cut.JoinSlivers();
  cut.GatherGroups();
  cut.ListRegions();
  label_ = cut.SortedLabels();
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
