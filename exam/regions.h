#pragma once

// The square −R…R cut by the graphs of the function lines into connected regions, as a person
// sees them on the picture: every graph is traced as a polyline with adaptive steps (continuous
// however steep, broken only where the function jumps or stops being defined, a pole never a
// wall) and drawn without gaps on a raster much finer than the screen; the ends of half-graphs
// that meet (a circle's two halves at (±r; 0)) are closed. The graphs are traced a little beyond
// the frame, so that a graph touching it from inside closes there; the regions are the connected
// parts of the square itself: two areas that meet only at a point of the frame or beyond it are
// two (the four corners outside a circle that touches the frame are four regions).
// Raster slivers beside a real region are merged into it; regions too thin to show on a printed
// picture are kept apart, without a letter. The rest are lettered A, B, C, … in reading order of a
// point well inside each, or as a task or the student places the letters.
//
// The graphs are read as the picture draws them (the program's own reading), so the borders are
// where the lines on the screen are. The window's map and letters, the command line's table and
// the exam's verdict all take their regions from here.

#include <cstdint>
#include <string>
#include <vector>

namespace oblast::exam {

struct Region {
  std::string letter;  // "A", "B", …, "Z", "A1", …
  // A point well inside, as short a decimal as the region allows (0.5, -1.25).
  double x = 0;
  double y = 0;
  std::int64_t cells = 0;  // raster cells in the region (within the square)
  // Where the letter is drawn: the place given for it, else (x, y).
  double labelX = 0;
  double labelY = 0;
};

// A real region too thin or too small for a printed picture: no letter, no row of the table.
struct ThinRegion {
  double x = 0;  // a point of it
  double y = 0;
  std::int64_t cells = 0;
};

// Where a task (or the student) wants a letter: the region holding (x, y) gets it.
struct LetterPlace {
  std::string letter;
  double x = 0;
  double y = 0;
};

class RegionMap {
 public:
  // lines: the function list as typed ("y=f(x)", "x=g(y)" or a bare f(x)); lines that are
  // empty or do not parse draw no border. raster: cells on a side of the square.
  RegionMap(const std::vector<std::string>& lines, double range, int raster = 1000,
            const std::vector<LetterPlace>& places = {});

  const std::vector<Region>& Regions() const { return regions_; }
  const std::vector<ThinRegion>& ThinRegions() const { return thin_; }
  double Range() const { return range_; }
  int Raster() const { return n_; }

  // Region index at (x, y), or -1 (outside the square, on a graph, in a thin region).
  int RegionAt(double x, double y) const;
  // The same, or where (x, y) lies on a graph the region nearest to it within a few cells.
  int RegionNear(double x, double y) const;
  // Letters again, without cutting again: the region of each place (RegionNear) gets its letter
  // (the first place of a region wins, places outside every region are skipped), the others
  // the next free letters in reading order.
  void PlaceLetters(const std::vector<LetterPlace>& places);

  // Raster cells of the square: row 0 at the top, column 0 at the left. The region index of a
  // cell (-1 on a graph or in a thin region) and how many cells it lies from the nearest graph
  // or the square's edge (0 on a graph, 1 beside one).
  int CellRegion(int row, int column) const { return label_[Index(row, column)]; }
  int CellDepth(int row, int column) const { return depth_[Index(row, column)]; }
  double CellX(int column) const { return -range_ + (column + 0.5) * step_; }
  double CellY(int row) const { return range_ - (row + 0.5) * step_; }

 private:
  class Cut;  // the steps of the cut
  // The raster reaches `pad_` cells beyond the square on every side.
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row + pad_) * static_cast<std::size_t>(m_) +
           static_cast<std::size_t>(column + pad_);
  }
  double range_;
  int n_;    // cells on a side of the square
  int pad_;  // cells beyond each edge
  int m_;    // cells on a side of the whole raster
  double step_;
  std::vector<int> label_;
  std::vector<std::uint16_t> depth_;
  std::vector<Region> regions_;
  std::vector<ThinRegion> thin_;
};

std::string RegionLetter(int index);

}  // namespace oblast::exam
