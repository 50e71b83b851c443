#pragma once

// The function stage written out as plainly as its rules read: every sample through EvalTree
// and Round, no preparation. The pass target holds the window's graphs to it pixel for pixel.
// A sample whose evaluation or rounding fails with a domain or arithmetic error draws nothing;
// "y=" and "x=" may have blanks before the "=".

#include <memory>
#include <string>
#include <vector>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "engine/real6.h"
#include "plot/build_host.h"
#include "plot/picture.h"
#include "plot/plot_state.h"
#include "plot/text_case.h"

namespace oblast::fuzz {

// The length of a leading "y=" or "x=" (name given), blanks or tabs allowed before the "=" and
// something after it; 0 if there is none.
inline std::size_t RefHeader(const std::string& text, char name) {
  if (text.empty() || text[0] != name) return 0;
  std::size_t i = 1;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i + 1 < text.size() && text[i] == '=') return i + 1;
  return 0;
}

inline bool RefPlotInverse(plot::PlotState& s, const std::string& text) {
  const std::size_t header = RefHeader(text, 'x');
  if (header == 0) return false;
  const std::string rest = text.substr(header);
  if (rest.find('x') != std::string::npos) throw engine::ESyntError("неверное выражение.");
  auto tree = std::make_unique<engine::TStrArray>();
  engine::BuildTree(rest, *tree, 1);
  const long double minusXMin = -s.XMin.Ext();
  const double step = static_cast<double>(0.2L * minusXMin / s.OriginX);
  const double k = static_cast<double>(s.OriginX / minusXMin);
  double y = static_cast<double>(-s.YMin.Ext());
  while (s.YMin.Ext() <= y) {
    const std::int32_t row = engine::Round(s.OriginY - static_cast<long double>(k) * y);
    try {
      const engine::Real6 value = engine::EvalTree(*tree, 1, engine::Real6(), engine::Real6::FromExtended(y));
      s.PicBmp.SetPixel(engine::Round(value.Ext() * k + s.OriginX), row, plot::kBlack);
    } catch (const engine::EOOError&) {
    } catch (const engine::EZeroDivideError&) {
    } catch (const engine::EInvalidOpError&) {
    } catch (const engine::EOverflowError&) {
    }
    y = static_cast<double>(y - static_cast<long double>(step));
  }
  return true;
}

inline void RefPlotFunction(plot::PlotState& s, const std::string& line, plot::BuildHost& host) {
  std::string text;
  try {
    text = std::string(engine::TrimText(plot::LowerCaseText(line)));
    if (RefPlotInverse(s, text)) return;
    text.erase(0, RefHeader(text, 'y'));
    auto tree = std::make_unique<engine::TStrArray>();
    engine::BuildTree(text, *tree, 1);
    const long double minusXMin = -s.XMin.Ext();
    const engine::Real6 step = engine::Real6::FromExtended(0.2L * minusXMin / s.OriginX);
    const engine::Real6 k = engine::Real6::FromExtended(s.OriginX / minusXMin);
    engine::Real6 x = s.XMin;
    while (x.Ext() <= minusXMin) {
      const std::int32_t column = engine::Round(k.Ext() * x.Ext() + s.OriginX);
      try {
        const engine::Real6 value = engine::EvalTree(*tree, 1, x, engine::Real6());
        s.PicBmp.SetPixel(column, engine::Round(s.OriginY - k.Ext() * value.Ext()), plot::kBlack);
      } catch (const engine::EOOError&) {
      } catch (const engine::EZeroDivideError&) {
      } catch (const engine::EInvalidOpError&) {
      } catch (const engine::EOverflowError&) {
      }
      x = engine::Real6::FromExtended(x.Ext() + step.Ext());
    }
  } catch (const engine::ESyntError& e) {
    host.ErrorBox("Функция '" + text + "': " + e.Message());
    throw;
  } catch (const engine::ERangeError&) {
    host.ErrorBox("Функция '" + text + "': " + engine::kTooLongText);
    throw;
  }
}

// Raises the failure that ends the stage, as the real one does.
inline void RefPlotFunctions(plot::PlotState& s, const std::vector<std::string>& lines, plot::BuildHost& host) {
  for (const std::string& line : lines) {
    std::string text(engine::TrimText(line));
    for (char& c : text) {
      if (c == ',') c = '.';
    }
    if (!text.empty()) RefPlotFunction(s, text, host);
  }
}

}  // namespace oblast::fuzz
