#pragma once

// The square −R…R cut by the graphs of the function lines into connected regions, on a raster
// much finer than the screen, lettered A, B, C, … in reading order of a point well inside each.
// The graphs are read as the picture draws them (the program's own reading), so the borders are
// where the lines on the screen are.

#include <cstdint>
#include <string>
#include <vector>

namespace oblast::exam {

struct Region {
  std::string letter;  // "A", "B", …, "Z", "A1", …
  double x = 0;        // a point well inside: as far from the borders as the raster finds
  double y = 0;
  std::int64_t cells = 0;  // raster cells in the region
  // Where the letter is drawn: the task's place for it when the task gives one, else (x, y).
  double labelX = 0;
  double labelY = 0;
};

// Where a task wants the letters: the region holding (x, y) gets this letter.
struct LetterPlace {
  std::string letter;
  double x = 0;
  double y = 0;
};

class RegionMap {
 public:
  // lines: the function list as typed ("y=f(x)", "x=g(y)" or a bare f(x)); lines that are
  // empty or do not parse draw no border. raster: cells on a side.
  RegionMap(const std::vector<std::string>& lines, double range, int raster = 1000,
            const std::vector<LetterPlace>& places = {});

  const std::vector<Region>& Regions() const { return regions_; }
  double Range() const { return range_; }
  int Raster() const { return n_; }
  // Region index at (x, y), or -1 (outside the square, a sliver too small to letter).
  int RegionAt(double x, double y) const;
  // Region index of a raster cell and how many cells it lies from the region's border
  // (1: it touches a border).
  int CellRegion(int row, int column) const { return label_[Index(row, column)]; }
  int CellDepth(int row, int column) const { return depth_[Index(row, column)]; }
  double CellX(int column) const { return -range_ + (column + 0.5) * step_; }
  double CellY(int row) const { return range_ - (row + 0.5) * step_; }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(n_) +
           static_cast<std::size_t>(column);
  }
  double range_;
  int n_;
  double step_;
  std::vector<int> label_;
  std::vector<std::uint16_t> depth_;
  std::vector<Region> regions_;
};

std::string RegionLetter(int index);

}  // namespace oblast::exam
