#pragma once

#include <QtTest>

#include "ui/drill/drill_mode.h"

namespace oblast::test {

// Waits until the drill's judgement of the last pass is shown (it runs off the window's thread).
inline bool Judged(const TDrillMode& drill) {
  return QTest::qWaitFor([&drill] { return !drill.Judging(); }, 20000);
}

}  // namespace oblast::test
