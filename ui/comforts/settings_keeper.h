#pragma once

#include <QAction>
#include <QObject>
#include <QSettings>
#include <memory>

#include "ui/frame/feature_frame.h"

namespace oblast {

// What the window remembers between runs: the function lines, the condition, field size, scale,
// the window's place and size, the live preview option and the student's language. Nothing is stored until the first
// close, so a first start is exactly the worked example. A file that cannot be trusted (garbage,
// foreign, wrong types, values out of range, texts too long) is not applied at all: the window
// starts with the worked example and says so once in the strip.
class TSettingsKeeper : public QObject {
  Q_OBJECT

 public:
  // Longest function list or condition kept; the file is not read at all beyond kMaxFileBytes.
  static constexpr int kMaxText = 1'000'000;
  static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
  static constexpr int kFormat = 1;

  explicit TSettingsKeeper(TFeatureFrame* extras);

  // The settings of this program for this user (an INI file in the user's configuration folder).
  static std::unique_ptr<QSettings> Open();

  void Save();
  // Function lines, condition, field size and scale of the worked example, and its picture.
  void BackToExample();
  QAction* BackAction() const { return backAction_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Restore();

  TFeatureFrame* extras_;
  QAction* backAction_;
  QByteArray geometry_;  // applied once the window is shown (showing centres it first)
};

}  // namespace oblast
