#pragma once

// The worksheet picture as a list of strokes, fills and words in page units, laid out without
// any toolkit: the desktop paints the list with Qt (window, PNG, PDF), and the SVG file is
// written from it here, one writer for the desktop and the browser edition alike.

#include <string>
#include <variant>
#include <vector>

#include "worksheet/geometry.h"
#include "worksheet/worksheet_content.h"

namespace oblast {

struct WorksheetStyle {
  bool hatch = false;   // the region hatched (as exam sheets draw it) instead of filled grey
  bool labels = false;  // each graph labelled with its equation where there is room
};

// Picture units (the axes' x, y) to page units: the page is the square 0..size, y downwards,
// with the origin in the middle, as the window's picture has it.
struct PageMapping {
  double size = 200;
  double range = 5;
  PointD ToPage(PointD p) const {
    const double k = size / (2 * range);
    return {size / 2 + p.x * k, size / 2 - p.y * k};
  }
  std::vector<Polyline> ToPage(const std::vector<Polyline>& lines) const;
};

// The spacing of the hatch lines for a page of this side.
double HatchSpacingFor(double pageSize);

// A box on the page: left, top, width, height (y downwards).
struct BoxD {
  double x = 0, y = 0, w = 0, h = 0;
  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
  bool Intersects(const BoxD& o) const {
    return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
  }
  BoxD Grown(double dx, double dy) const { return {x - dx, y - dy, w + 2 * dx, h + 2 * dy}; }
};

// The font of the picture's words, measured by whoever sets them: Qt's metrics on the desktop,
// the browser's in the page. Sizes are whole pixels.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual double Ascent(int pixels, bool italic) const = 0;
  virtual double Descent(int pixels, bool italic) const = 0;
  virtual double Advance(const std::string& text, int pixels, bool italic) const = 0;
};

inline constexpr const char* kWorksheetFontFamily = "Liberation Sans";

enum class LineCap { flat, square, round };

// Lines (each open or each closed) drawn with one pen and one fill; colours as #rrggbb, empty
// for none. A closed set is filled by the even-odd rule.
struct DrawnPath {
  std::vector<Polyline> lines;
  bool closed = false;
  std::string fill;
  std::string stroke;
  double strokeWidth = 1;
  LineCap cap = LineCap::flat;
};

// A word: its left end and baseline, black.
struct DrawnText {
  std::string text;
  double x = 0;
  double baseline = 0;
  int pixels = 10;
  bool italic = false;
};

struct WorksheetDrawing {
  int size = 200;
  std::vector<std::variant<DrawnPath, DrawnText>> items;  // in painting order
};

// The whole worksheet picture on the page 0..sheet.size: white ground, the region, the grid (a
// line a unit), the axes with arrows, letters and unit numbers, the graphs, and their labels.
WorksheetDrawing DrawWorksheet(const Worksheet& sheet, const WorksheetStyle& style,
                               const TextMeasure& measure);

// The drawing as an SVG document, one page unit a user unit (and a point of print).
std::string DrawingSvg(const WorksheetDrawing& drawing);

}  // namespace oblast
