#include "worksheet/worksheet_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "worksheet/hatch.h"

namespace oblast {

namespace {

constexpr const char* kPaper = "#ffffff";
constexpr const char* kRegionGrey = "#c8c8c8";
constexpr const char* kGridColour = "#b4b4b4";
constexpr const char* kOutlineColour = "#303030";
constexpr const char* kInkColour = "#000000";

double FontPixelsFor(double pageSize) {
  return std::clamp(pageSize / 25, 7.0, 12.0);
}

// The numbers stand every `step` units, so that neighbours do not touch.
int NumberStep(double unitPixels, double fontPixels) {
  for (const int step : {1, 2, 5, 10, 20}) {
    if (step * unitPixels >= 2.4 * fontPixels) return step;
  }
  return 20;
}

std::string NumberText(int n) {
  // A true minus sign, as in print.
  return n < 0 ? "\u2212" + std::to_string(-n) : std::to_string(n);
}

// The parameter interval of the segment p→q inside the box (Liang–Barsky), if it meets it.
std::optional<std::pair<double, double>> InsideBox(PointD p, PointD q, const BoxD& r) {
  double t0 = 0;
  double t1 = 1;
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  const double ps[4] = {-dx, dx, -dy, dy};
  const double qs[4] = {p.x - r.x, r.Right() - p.x, p.y - r.y, r.Bottom() - p.y};
  for (int i = 0; i < 4; ++i) {
    if (ps[i] == 0) {
      if (qs[i] < 0) return std::nullopt;
    } else {
      const double t = qs[i] / ps[i];
      if (ps[i] < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
      if (t0 > t1) return std::nullopt;
    }
  }
  return std::pair{t0, t1};
}

// The parts of the segment a→b outside every box.
std::vector<Segment> OutsideBoxes(PointD a, PointD b, const std::vector<BoxD>& boxes) {
  std::vector<std::pair<double, double>> cut;
  for (const BoxD& r : boxes) {
    if (const auto inside = InsideBox(a, b, r)) cut.push_back(*inside);
  }
  std::sort(cut.begin(), cut.end());
  std::vector<Segment> kept;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  auto at = [&](double t) { return PointD{a.x + t * dx, a.y + t * dy}; };
  double from = 0;
  for (const auto& [t0, t1] : cut) {
    if (t0 > from) kept.emplace_back(at(from), at(t0));
    from = std::max(from, t1);
  }
  if (from < 1) kept.emplace_back(at(from), b);
  return kept;
}

// The room a word keeps from a graph's line: half the widest pen and a pixel.
constexpr double kInkClearance = 1.5;

// The font of the picture's words at one size, upright and italic.
struct Font {
  const TextMeasure& measure;
  int pixels;
  bool italic;
  double Height() const { return measure.Ascent(pixels, italic) + measure.Descent(pixels, italic); }
  double Width(const std::string& text) const { return measure.Advance(text, pixels, italic); }
};

// Where the words of the picture go: the axis letters, the unit numbers and the graphs' labels,
// each in a box that touches no graph, no other word and no edge of the page. A box is tried in
// a few places in turn and the first free one is kept.
class TextLayout {
 public:
  TextLayout(double size, const std::vector<std::vector<Polyline>>& graphs)
      : size_(size), graphs_(graphs) {}

  // Inside the page with a margin; a viewer without the picture's font sets the words in a
  // somewhat wider one, so a word keeps room for that towards the right-hand edge.
  bool OnPage(const BoxD& r) const {
    constexpr double kMargin = 2;
    return r.x >= kMargin && r.y >= 1 && r.Bottom() <= size_ - 1 &&
           r.Right() + 0.15 * r.w <= size_ - kMargin;
  }

  bool ClearOfWords(const BoxD& r) const {
    return std::none_of(taken_.begin(), taken_.end(),
                        [&](const BoxD& other) { return other.Intersects(r); });
  }

  // No graph comes within `clearance` of the box; graph `own` only within `ownClearance`.
  bool ClearOfGraphs(const BoxD& r, double clearance, std::size_t own = SIZE_MAX,
                     double ownClearance = 0) const {
    for (std::size_t g = 0; g < graphs_.size(); ++g) {
      const double c = g == own ? ownClearance : clearance;
      const BoxD grown = r.Grown(c, c);
      for (const Polyline& piece : graphs_[g]) {
        for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
          if (InsideBox(piece[i], piece[i + 1], grown)) return false;
        }
      }
    }
    return true;
  }

  void Take(const BoxD& r) { taken_.push_back(r); }
  bool Free(const BoxD& r) const { return OnPage(r) && ClearOfWords(r); }

 private:
  double size_;
  const std::vector<std::vector<Polyline>>& graphs_;
  std::vector<BoxD> taken_;
};

// A word chosen before anything is painted, so that the region's hatching can leave its box
// clear.
struct PlacedWord {
  BoxD box;
  std::string text;
  bool italic = false;
};

// An axis letter: the first of its places that is free and clear of the graphs; when every one
// meets a graph, the first that is free at all; none free: its first place.
// A unit number keeps its place under the axis (left of it) whether a graph passes there or
// not, as on a printed sheet; only where that place is taken (the letter beside an arrow) or
// off the page does it take the next free one; none free: no number.
std::optional<BoxD> ChooseWordPlace(TextLayout& layout, const std::vector<BoxD>& places,
                                    bool letter) {
  std::optional<BoxD> chosen;
  if (letter) {
    for (const BoxD& r : places) {
      if (layout.Free(r) && layout.ClearOfGraphs(r, kInkClearance)) {
        chosen = r;
        break;
      }
    }
  }
  if (!chosen) {
    for (const BoxD& r : places) {
      if (layout.Free(r)) {
        chosen = r;
        break;
      }
    }
  }
  if (!chosen && letter && !places.empty()) chosen = places.front();
  if (chosen) layout.Take(*chosen);
  return chosen;
}

// The places of a unit number of w × h at a tick, best first: under the x axis (left of the y
// axis), centred on the tick. Only a tick at the page's edge needs another: across the axis
// beside the tick, inwards, clear of the arrow head (`arrowRoom` wide) and of its letter.
std::vector<BoxD> NumberPlaces(PointD tick, double w, double h, bool onXAxis, double arrowRoom) {
  constexpr double kNear = 1;    // from the axis
  constexpr double kBeside = 4;  // from the tick
  const double x = tick.x;
  const double y = tick.y;
  if (onXAxis) {
    return {{x - w / 2, y + kNear, w, h}, {x + kBeside, y - kNear - h, w, h},
            {x - arrowRoom - w, y - kNear - h, w, h}};
  }
  const double left = x - 3 - w;
  return {{left, y - h / 2, w, h}, {left, y - kBeside - h, w, h},
          {left - kBeside, y + kBeside, w, h}};
}

// Points along a graph's pieces at these fractions of its visible length.
std::vector<PointD> PointsAlong(const std::vector<Polyline>& pieces,
                                std::initializer_list<double> fractions) {
  double total = 0;
  for (const Polyline& piece : pieces) {
    for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
      total += std::hypot(piece[i + 1].x - piece[i].x, piece[i + 1].y - piece[i].y);
    }
  }
  std::vector<PointD> points;
  if (total <= 0) return points;
  for (const double f : fractions) {
    double left = f * total;
    for (const Polyline& piece : pieces) {
      for (std::size_t i = 0; i + 1 < piece.size() && left >= 0; ++i) {
        const PointD a = piece[i];
        const PointD b = piece[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (left <= length && length > 0) {
          const double t = left / length;
          points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
        left -= length;
      }
    }
  }
  return points;
}

DrawnText TextIn(const BoxD& box, const std::string& text, const Font& font) {
  return {text, box.x, box.y + font.measure.Ascent(font.pixels, font.italic), font.pixels,
          font.italic};
}

DrawnPath Box(const BoxD& r, const char* fill) {
  return {{{{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}}},
          true,
          fill,
          ""};
}

// Each graph's label beside a point of the graph: a few points along it are tried, at each the
// four corners around the point; the label must keep clear of the other graphs by a gap (so it
// is not read as theirs), of its own graph, of every word placed before and, if at all possible,
// of the axes. A graph without such a place goes unlabelled. On a white box of its own.
void DrawLabels(WorksheetDrawing& drawing, const Worksheet& sheet,
                const std::vector<std::vector<Polyline>>& pageGraphs, TextLayout& layout,
                const Font& font, double fontPixels) {
  const double size = sheet.size;
  const double middle = size / 2;
  const double gap = fontPixels / 3;
  const BoxD xAxis{0, middle - 1.5, size, 3};
  const BoxD yAxis{middle - 1.5, 0, 3, size};
  for (std::size_t g = 0; g < sheet.graphs.size(); ++g) {
    const std::string& text = sheet.graphs[g].label;
    const double w = font.Width(text) + 2;
    const double h = font.Height();
    const std::vector<PointD> anchors =
        PointsAlong(pageGraphs[g], {0.8, 0.2, 0.65, 0.35, 0.5, 0.9, 0.1, 0.72, 0.28});
    std::optional<BoxD> chosen;
    for (const bool avoidAxes : {true, false}) {
      for (const PointD& p : anchors) {
        for (const BoxD& r : {BoxD{p.x + gap, p.y - gap - h, w, h}, BoxD{p.x - gap - w, p.y - gap - h, w, h},
                              BoxD{p.x + gap, p.y + gap, w, h}, BoxD{p.x - gap - w, p.y + gap, w, h}}) {
          if (!layout.Free(r)) continue;
          if (avoidAxes && (r.Intersects(xAxis) || r.Intersects(yAxis))) continue;
          if (!layout.ClearOfGraphs(r, gap, g, kInkClearance)) continue;
          chosen = r;
          break;
        }
        if (chosen) break;
      }
      if (chosen) break;
    }
    if (!chosen) continue;
    layout.Take(*chosen);
    drawing.items.push_back(Box(*chosen, kPaper));
    drawing.items.push_back(TextIn(chosen->Grown(-1, 0), text, font));
  }
}

// The region, filled grey, or hatched (no hatch line inside the boxes kept clear, where words
// stand) with its outline drawn thin.
void DrawRegion(WorksheetDrawing& drawing, const std::vector<Polyline>& pageLoops, bool hatch,
                double hatchSpacing, const std::vector<BoxD>& keepClear) {
  if (pageLoops.empty()) return;
  if (!hatch) {
    drawing.items.push_back(DrawnPath{pageLoops, true, kRegionGrey, ""});
    return;
  }
  DrawnPath lines{{}, false, "", kOutlineColour, 0.6, LineCap::flat};
  for (const auto& [a, b] : HatchSegments(pageLoops, hatchSpacing)) {
    for (const auto& [from, to] : OutsideBoxes(a, b, keepClear)) lines.lines.push_back({from, to});
  }
  if (!lines.lines.empty()) drawing.items.push_back(std::move(lines));
  drawing.items.push_back(DrawnPath{pageLoops, true, "", kOutlineColour, 0.6, LineCap::flat});
}

// The page's measures: its side, a unit and the middle in pixels, the arrows' size.
struct PageMeasures {
  double size;
  double range;
  double unit;
  double middle;
  double arrow;
};

// The grid: a line a unit, as the window draws it.
void DrawGrid(WorksheetDrawing& drawing, const PageMeasures& page) {
  DrawnPath grid{{}, false, "", kGridColour, 0.5, LineCap::square};
  const int units = static_cast<int>(std::floor(page.range + 1e-9));
  for (int i = -units; i <= units; ++i) {
    const double at = page.middle + i * page.unit;
    grid.lines.push_back({{at, 0}, {at, page.size}});
    grid.lines.push_back({{0, at}, {page.size, at}});
  }
  drawing.items.push_back(std::move(grid));
}

// The axes with their arrows.
void DrawAxes(WorksheetDrawing& drawing, const PageMeasures& page) {
  const double size = page.size, middle = page.middle, arrow = page.arrow;
  drawing.items.push_back(DrawnPath{{{{0, middle}, {size - arrow, middle}},
                                     {{middle, size}, {middle, arrow}}},
                                    false,
                                    "",
                                    kInkColour,
                                    1.0,
                                    LineCap::square});
  drawing.items.push_back(DrawnPath{
      {{{size, middle}, {size - arrow * 1.6, middle - arrow / 2}, {size - arrow * 1.6, middle + arrow / 2}},
       {{middle, 0}, {middle - arrow / 2, arrow * 1.6}, {middle + arrow / 2, arrow * 1.6}}},
      true,
      kInkColour,
      ""});
}

}  // namespace

std::vector<Polyline> PageMapping::ToPage(const std::vector<Polyline>& lines) const {
  std::vector<Polyline> out;
  out.reserve(lines.size());
  for (const Polyline& line : lines) {
    Polyline mapped;
    mapped.reserve(line.size());
    for (const PointD& p : line) mapped.push_back(ToPage(p));
    out.push_back(std::move(mapped));
  }
  return out;
}

double HatchSpacingFor(double pageSize) {
  return std::max(3.0, pageSize / 40);
}

WorksheetDrawing DrawWorksheet(const Worksheet& sheet, const WorksheetStyle& style,
                               const TextMeasure& measure) {
  WorksheetDrawing drawing;
  drawing.size = sheet.size;
  const double size = sheet.size;
  const PageMapping map{size, sheet.range};
  const PageMeasures page{size, sheet.range, size / (2 * sheet.range), size / 2,
                          std::max(4.0, size / 40)};
  const double fontPixels = FontPixelsFor(size);
  const int pixels = static_cast<int>(std::lround(fontPixels));
  const Font font{measure, pixels, false};
  const Font italic{measure, pixels, true};

  std::vector<std::vector<Polyline>> pageGraphs;
  for (const WorksheetGraph& graph : sheet.graphs) pageGraphs.push_back(map.ToPage(graph.pieces));
  const double arrow = page.arrow;
  const double unit = page.unit;
  const double middle = page.middle;
  TextLayout layout(size, pageGraphs);

  // The words of the axes are placed first: the arrow heads and the letters beside them, 0 at
  // the origin, then the unit numbers nearest the origin first, both ends alike.
  std::vector<PlacedWord> words;
  auto place = [&](const std::string& text, const std::vector<BoxD>& places, bool letter) {
    if (const auto box = ChooseWordPlace(layout, places, letter)) {
      words.push_back({*box, text, letter});
    }
  };
  layout.Take({size - arrow * 1.6, middle - arrow / 2, arrow * 1.6, arrow});
  layout.Take({middle - arrow / 2, 0, arrow, arrow * 1.6});
  {
    // x under the arrow or above it; y right of the arrow or left of it.
    const double h = italic.Height();
    const double xw = italic.Width("x");
    const double yw = italic.Width("y");
    place("x",
          {{size - arrow - xw - 1, middle + arrow / 2 + 1, xw, h},
           {size - arrow - xw - 1, middle - arrow / 2 - 1 - h, xw, h}},
          true);
    const double top = std::max(1.0, arrow - measure.Ascent(pixels, true) / 2);
    place("y", {{middle + arrow / 2 + 2, top, yw, h}, {middle - arrow / 2 - 2 - yw, top, yw, h}},
          true);
  }
  {
    const double h = font.Height();
    // 0 in the corner below and left of the origin, else in another corner.
    const double zw = font.Width("0");
    place("0",
          {{middle - 3 - zw, middle + 1, zw, h}, {middle - 3 - zw, middle - 1 - h, zw, h},
           {middle + 3, middle + 1, zw, h}, {middle + 3, middle - 1 - h, zw, h}},
          false);
    const int step = NumberStep(unit, fontPixels);
    const int last = static_cast<int>(std::floor(sheet.range + 1e-9));
    for (int n = step; n <= last; n += step) {
      for (const int v : {-n, n}) {
        const std::string text = NumberText(v);
        const double w = font.Width(text);
        place(text, NumberPlaces({middle + v * unit, middle}, w, h, true, arrow * 1.6 + 2), false);
        place(text, NumberPlaces({middle, middle - v * unit}, w, h, false, arrow * 1.6 + 2), false);
      }
    }
  }

  drawing.items.push_back(Box({0, 0, size, size}, kPaper));
  {
    // No hatch line crosses a word of the axes.
    std::vector<BoxD> boxes;
    for (const PlacedWord& w : words) boxes.push_back(w.box.Grown(1, 0));
    DrawRegion(drawing, map.ToPage(sheet.outline), style.hatch, HatchSpacingFor(size), boxes);
  }
  DrawGrid(drawing, page);
  DrawAxes(drawing, page);
  for (const std::vector<Polyline>& pieces : pageGraphs) {
    drawing.items.push_back(
        DrawnPath{pieces, false, "", kInkColour, std::max(1.0, size / 250), LineCap::round});
  }
  for (const PlacedWord& w : words) drawing.items.push_back(TextIn(w.box, w.text, w.italic ? italic : font));
  if (style.labels) DrawLabels(drawing, sheet, pageGraphs, layout, font, fontPixels);
  return drawing;
}

namespace {

// A number as the file keeps it: six significant digits, '.' whatever the locale.
void AppendNumber(std::string& out, double value) {
  char buffer[32];
  if (value == 0) value = 0;  // no "-0"
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  out.append(buffer, end.ptr);
}

void AppendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

const char* CapName(LineCap cap) {
  switch (cap) {
    case LineCap::round: return "round";
    case LineCap::square: return "square";
    case LineCap::flat: break;
  }
  return "butt";
}

void AppendPath(std::string& out, const DrawnPath& path) {
  out += "<g fill=\"";
  out += path.fill.empty() ? "none" : path.fill;
  out += "\" stroke=\"";
  out += path.stroke.empty() ? "none" : path.stroke;
  out += '"';
  if (!path.stroke.empty()) {
    out += " stroke-width=\"";
    AppendNumber(out, path.strokeWidth);
    out += "\" stroke-linecap=\"";
    out += CapName(path.cap);
    out += "\" stroke-linejoin=\"";
    out += path.cap == LineCap::round ? "round" : "bevel";
    out += '"';
  }
  if (path.closed) out += " fill-rule=\"evenodd\"";
  out += ">\n<path d=\"";
  bool first = true;
  for (const Polyline& line : path.lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (!first) out += ' ';
      first = false;
      out += i == 0 ? 'M' : 'L';
      AppendNumber(out, line[i].x);
      out += ',';
      AppendNumber(out, line[i].y);
    }
    if (path.closed && !line.empty()) out += " Z";
  }
  out += "\"/>\n</g>\n";
}

void AppendText(std::string& out, const DrawnText& text) {
  out += "<text x=\"";
  AppendNumber(out, text.x);
  out += "\" y=\"";
  AppendNumber(out, text.baseline);
  out += "\" font-family=\"";
  out += kWorksheetFontFamily;
  out += "\" font-size=\"" + std::to_string(text.pixels) + "\" font-style=\"";
  out += text.italic ? "italic" : "normal";
  out += "\" fill=\"#000000\" xml:space=\"preserve\">";
  AppendEscaped(out, text.text);
  out += "</text>\n";
}

}  // namespace

std::string DrawingSvg(const WorksheetDrawing& drawing) {
  const std::string side = std::to_string(drawing.size);
  // A unit a point, as the PDF has it.
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + side +
      "pt\" height=\"" + side + "pt\" viewBox=\"0 0 " + side + " " + side +
      "\">\n<title>oblast</title>\n";
  for (const auto& item : drawing.items) {
    if (const auto* path = std::get_if<DrawnPath>(&item)) {
      AppendPath(out, *path);
    } else {
      AppendText(out, std::get<DrawnText>(item));
    }
  }
  out += "</svg>\n";
  return out;
}

}  // namespace oblast
