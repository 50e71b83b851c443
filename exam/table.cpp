#include "exam/table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/calc_tree.h"
#include "plot/replace_text.h"
#include "plot/text_case.h"

namespace oblast::exam {

namespace {

std::string ErrorText(pascal::RuntimeError error) {
  return "ошибка " + std::to_string(static_cast<int>(error));
}

std::string OutputKey(const Outcome& outcome) {
  if (outcome.kind == Outcome::Kind::Runtime) return ErrorText(outcome.error);
  const std::string text = TrimmedText(outcome.text);
  return text.empty() ? "—" : text;
}

bool Agrees(const Outcome& outcome, const pascal::Answer& target) {
  const OutputClass c = Classify(outcome);
  return (c == OutputClass::Belongs && target.kind == pascal::Answer::Kind::Yes) ||
         (c == OutputClass::NotBelongs && target.kind == pascal::Answer::Kind::No);
}

std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

const char* OutputClassName(OutputClass c) {
  switch (c) {
    case OutputClass::Belongs:
      return "выводит 'принадлежит'";
    case OutputClass::NotBelongs:
      return "выводит 'не принадлежит'";
    case OutputClass::Nothing:
      return "ничего не выводит";
    case OutputClass::Runtime:
      return "ошибка выполнения";
    case OutputClass::Other:
      return "другой текст";
  }
  return "";
}

double PixelX(int column, int size, double range) {
  const double origin = size / 2;
  const double k = size / (2 * range);
  return (column - origin) / k;
}
double PixelY(int row, int size, double range) {
  const double origin = size / 2;
  const double k = size / (2 * range);
  return (origin - row) / k;
}

std::vector<OutputClass> MapClasses(const Program& program, int size, double range) {
  std::vector<OutputClass> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    const double y = PixelY(i, size, range);
    for (int j = 0; j < size; ++j) {
      out[static_cast<std::size_t>(i) * static_cast<std::size_t>(size) +
          static_cast<std::size_t>(j)] = Classify(program.Run(PixelX(j, size, range), y));
    }
  }
  return out;
}

Table MakeTable(const Program& program, const RegionMap& regions,
                const pascal::CompiledExpression* target) {
  Table table;
  const auto& conditions = program.Conditions();
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    table.columns.push_back("Условие " + std::to_string(i + 1) + " (" + conditions[i].text + ")");
  }
  table.columns.push_back("Программа выведет");
  if (target != nullptr) table.columns.push_back("Область обрабатывается верно");

  const std::size_t count = regions.Regions().size();
  const std::size_t nc = conditions.size();
  std::vector<std::uint8_t> seen(count * nc, 0);  // bit per Cell value
  std::vector<std::string> output(count);
  std::vector<bool> outputVaries(count, false), sampled(count, false), correct(count, true);
  std::vector<Cell> cells(nc);

  auto sample = [&](int region, double x, double y) {
    const auto r = static_cast<std::size_t>(region);
    const Outcome outcome = program.Run(x, y, cells);
    for (std::size_t c = 0; c < nc; ++c)
      seen[r * nc + c] |= static_cast<std::uint8_t>(1u << static_cast<unsigned>(cells[c]));
    const std::string key = OutputKey(outcome);
    if (!sampled[r]) {
      output[r] = key;
    } else if (output[r] != key) {
      outputVaries[r] = true;
    }
    sampled[r] = true;
    if (target != nullptr && correct[r] && !Agrees(outcome, pascal::Evaluate(*target, x, y)))
      correct[r] = false;
  };

  // Points on the graphs are not considered: only cells at least three cells from a border.
  const int n = regions.Raster();
  const int stride = std::max(1, n / 300);
  for (int r = stride / 2; r < n; r += stride) {
    const double y = regions.CellY(r);
    for (int c = stride / 2; c < n; c += stride) {
      const int region = regions.CellRegion(r, c);
      if (region < 0 || regions.CellDepth(r, c) < 3) continue;
      sample(region, regions.CellX(c), y);
    }
  }
  for (std::size_t r = 0; r < count; ++r) {
    const Region& region = regions.Regions()[r];
    sample(static_cast<int>(r), region.x, region.y);
  }

  for (std::size_t r = 0; r < count; ++r) {
    const Region& region = regions.Regions()[r];
    TableRow row;
    row.letter = region.letter;
    row.x = region.x;
    row.y = region.y;
    for (std::size_t c = 0; c < nc; ++c) {
      const std::uint8_t bits = seen[r * nc + c];
      if (std::popcount(bits) > 1) {
        row.cells.push_back("не изв.");
      } else if (bits & (1u << static_cast<unsigned>(Cell::True))) {
        row.cells.push_back("да");
      } else if (bits & (1u << static_cast<unsigned>(Cell::False))) {
        row.cells.push_back("нет");
      } else if (bits & (1u << static_cast<unsigned>(Cell::Stopped))) {
        row.cells.push_back("ошибка");
      } else {
        row.cells.push_back("—");
      }
    }
    row.output = outputVaries[r] ? "не изв." : output[r];
    if (target != nullptr) row.correct = static_cast<bool>(correct[r]);
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string TableText(const Table& table) {
  std::string text = "Область";
  for (const std::string& c : table.columns) text += "\t" + c;
  text += "\n";
  for (const TableRow& row : table.rows) {
    text += row.letter;
    for (const std::string& c : row.cells) text += "\t" + c;
    text += "\t" + row.output;
    if (row.correct) text += *row.correct ? "\tда" : "\tнет";
    text += "\n";
  }
  return text;
}

std::string TableHtml(const Table& table) {
  std::string html =
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n<tr><th>Область</th>";
  for (const std::string& c : table.columns) html += "<th>" + HtmlEscape(c) + "</th>";
  html += "</tr>\n";
  for (const TableRow& row : table.rows) {
    html += "<tr><td>" + HtmlEscape(row.letter) + "</td>";
    for (const std::string& c : row.cells) html += "<td>" + HtmlEscape(c) + "</td>";
    html += "<td>" + HtmlEscape(row.output) + "</td>";
    if (row.correct) html += std::string("<td>") + (*row.correct ? "да" : "нет") + "</td>";
    html += "</tr>\n";
  }
  html += "</table>\n";
  return html;
}

std::string DescribeOutcome(const Outcome& outcome) {
  if (outcome.kind == Outcome::Kind::Runtime) {
    return "остановится с ошибкой " + std::to_string(static_cast<int>(outcome.error)) + " (" +
           pascal::RuntimeMessage(outcome.error) + ")";
  }
  const std::string text = TrimmedText(outcome.text);
  if (outcome.text.empty()) return "ничего не выведет";
  return "выведет '" + text + "'";
}

PointCheck CheckPoint(const Program& program, const pascal::CompiledExpression& target, double x,
                      double y) {
  const Outcome outcome = program.Run(x, y);
  const pascal::Answer answer = pascal::Evaluate(target, x, y);
  PointCheck check;
  const std::string belongs = answer.kind == pascal::Answer::Kind::Yes
                                  ? "точка принадлежит области"
                                  : "точка не принадлежит области";
  check.fails = !Agrees(outcome, answer);
  if (check.fails) {
    check.message = "верно: программа " + DescribeOutcome(outcome) + ", а " + belongs;
  } else {
    check.message = "неверно: программа " + DescribeOutcome(outcome) + ", и " + belongs +
                    " — здесь программа работает правильно";
  }
  return check;
}

Verdict JudgeProgram(const Program& program, const pascal::CompiledExpression& target,
                     const RegionMap& regions, const std::vector<std::string>& funcLines) {
  Verdict verdict;
  const double range = regions.Range();
  std::set<std::pair<double, double>> reported;
  std::vector<Counterexample> inside, other;
  bool haveKind[3] = {false, false, false};

  auto test = [&](double x, double y, std::vector<Counterexample>& into) {
    if (!(x >= -range && x <= range && y >= -range && y <= range)) return;
    const Outcome outcome = program.Run(x, y);
    const pascal::Answer answer = pascal::Evaluate(target, x, y);
    if (Agrees(outcome, answer)) return;
    Counterexample ce;
    ce.x = x;
    ce.y = y;
    ce.written = TrimmedText(outcome.text);
    if (outcome.kind == Outcome::Kind::Runtime) {
      ce.kind = Counterexample::Kind::Runtime;
      ce.error = outcome.error;
    } else {
      ce.kind = answer.kind == pascal::Answer::Kind::Yes ? Counterexample::Kind::Missing
                                                         : Counterexample::Kind::Extra;
    }
    if (!reported.insert({x, y}).second) return;
    into.push_back(ce);
  };

  // the points well inside the regions first: a counterexample there is plain to see
  for (const Region& region : regions.Regions()) test(region.x, region.y, inside);
  // a grid of round numbers, then points on the graphs and next to them
  const int steps = 200;
  for (int i = 0; i <= 2 * steps; ++i) {
    const double y = range - i * range / steps;
    for (int j = 0; j <= 2 * steps; ++j) {
      test(-range + j * range / steps, y, other);
      if (other.size() > 2000) break;
    }
  }
  for (const std::string& line : funcLines) {
    std::string text =
        ReplaceText(TrimText(line), ",", ".", {.ReplaceAll = true, .IgnoreCase = true});
    text = std::string(TrimText(LowerCaseText(text)));
    const bool inverse = text.starts_with("x=");
    if (text.starts_with("x=") || text.starts_with("y=")) text.erase(0, 2);
    const pascal::CompileResult f = pascal::CompileRealExpression(text, inverse ? 'y' : 'x');
    if (!f.expression) continue;
    for (int j = 0; j <= 2 * steps * 4; ++j) {
      const double v = -range + j * range / (steps * 4);
      const pascal::RealValue value =
          pascal::EvaluateReal(*f.expression, inverse ? 0.0 : v, inverse ? v : 0.0);
      if (value.error != pascal::RuntimeError::None || !std::isfinite(value.value)) continue;
      for (double w :
           {value.value, std::nextafter(value.value, -1e300), std::nextafter(value.value, 1e300)}) {
        if (inverse) {
          test(w, v, other);
        } else {
          test(v, w, other);
        }
      }
    }
  }
  verdict.correct = inside.empty() && other.empty();
  for (const Counterexample& ce : inside) {
    if (verdict.counterexamples.size() < 5) verdict.counterexamples.push_back(ce);
    haveKind[static_cast<int>(ce.kind)] = true;
  }
  // one of each kind not yet shown, then the rest in order
  for (const Counterexample& ce : other) {
    if (verdict.counterexamples.size() >= 5) break;
    if (!haveKind[static_cast<int>(ce.kind)]) {
      haveKind[static_cast<int>(ce.kind)] = true;
      verdict.counterexamples.push_back(ce);
    }
  }
  for (const Counterexample& ce : other) {
    if (verdict.counterexamples.size() >= 5) break;
    if (std::find_if(verdict.counterexamples.begin(), verdict.counterexamples.end(),
                     [&](const Counterexample& c) { return c.x == ce.x && c.y == ce.y; }) ==
        verdict.counterexamples.end()) {
      verdict.counterexamples.push_back(ce);
    }
  }
  return verdict;
}

}  // namespace oblast::exam
