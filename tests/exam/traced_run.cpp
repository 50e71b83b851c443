/*
 * Rewrites an exam program so that each of its conditions reports its own truth while it runs,
 * runs the result under Free Pascal, and splits those reports from the program's real output.
 * Traced wraps every condition as `T(n, …)` and puts the function `T` before the main `begin`.
 * RunTraced feeds the point to the compiled program and collects the `#n=0/1;` markers into
 * numbered cells. PointsInside picks test points of one region that lie away from its edges.
 */
#include "tests/exam/traced_run.h"

#include <regex>

namespace oblast::exam::testing {

std::string Num(double v) {
  char buffer[40];
  // Seventeen significant digits are enough for the printed decimal to read back as the same
  // double.
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

std::string Traced(const std::string& source, const Program& program) {
  std::string out = source;
  const auto& conditions = program.Conditions();
  // Conditions are wrapped from last to first, and each one gets its `)` before its `T(`, so no
  // insertion moves a begin or end offset that is still to be used.
  for (std::size_t i = conditions.size(); i-- > 0;) {
    out.insert(conditions[i].end, 1, ')');  // a char: GCC 12 warns falsely (-Wrestrict) on ")"
    std::string call = "T(";  // appended: GCC 12 at -O3 warns falsely on "T(" + ...
    call += std::to_string(i + 1);
    call += ',';
    out.insert(conditions[i].begin, call);
  }
  const std::size_t main = out.find("\nbegin");
  out.insert(main + 1,
             "function T(i: integer; b: boolean): boolean;\n"
             "begin write('#', i, '=', ord(b), ';'); T := b end;\n");
  return out;
}

TracedRun RunTraced(const FpcProgram& fpc, double x, double y) {
  const FpcRun run = fpc.Run({Num(x) + " " + Num(y)});
  TracedRun out;
  out.status = run.status;
  static const std::regex marker("#(\\d+)=([01]);");
  std::string rest = run.out;
  std::smatch m;
  while (std::regex_search(rest, m, marker)) {
    // A condition that is checked more than once keeps the answer from its last check.
    out.cells[std::stoi(m[1])] = m[2] == "1" ? "да" : "нет";
    out.text += m.prefix();
    rest = m.suffix();
  }
  out.text += rest;
  return out;
}

std::vector<std::pair<double, double>> PointsInside(const RegionMap& map, int region,
                                                    std::size_t count) {
  std::vector<std::pair<double, double>> all;
  const double range = map.Range();
  for (double y = range; y >= -range; y -= 0.0625) {
    for (double x = -range; x <= range; x += 0.0625) {
      if (map.RegionAt(x, y) != region) continue;
      // The side of one raster cell: the square of side 2*range divided into Raster() cells along
      // each axis.
      const double step = 2 * range / map.Raster();
      const int c = static_cast<int>((x + range) / step), r = static_cast<int>((range - y) / step);
      // Points outside the raster, or whose cell's CellDepth is below 4, are skipped.
      if (c < 0 || r < 0 || c >= map.Raster() || r >= map.Raster() || map.CellDepth(r, c) < 4)
        continue;
      all.push_back({x, y});
    }
  }
  std::vector<std::pair<double, double>> chosen;
  // Picks evenly spaced indices i*size/count; for example 10 candidates and a count of 3 give
  // indices 0, 3 and 6. An empty candidate list gives no points.
  for (std::size_t i = 0; i < count && !all.empty(); ++i)
    chosen.push_back(all[i * all.size() / count]);
  return chosen;
}

}  // namespace oblast::exam::testing
