#pragma once

#include <QImage>
#include <QtTest>
#include <cstdint>

#include "ui/window/main_form.h"

namespace oblast::test {

// The pixel word the paint box shows on screen at (x, y) of the picture.
inline std::uint32_t ShownWord(TMainForm& form, int x, int y) {
  const QImage shown = form.PaintBox->grab().toImage();
  return shown.pixel(x, y) & 0x00FFFFFFu;
}

inline bool ShowAndActivate(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

}  // namespace oblast::test
