#pragma once

#include <QComboBox>
#include <QObject>

#include "core/language.h"
#include "ui/frame/feature_frame.h"
#include "ui/frame/feature_parts.h"

namespace oblast {

// The language the student writes the condition in: a small list under the Build button,
// Паскаль, Python or C++. Everything that judges the condition reads it after each pass; a new
// choice builds again, so the strip, the pictures and the verdicts speak of it at once.
class TLanguageChoice : public QObject, public TStudentLanguage {
  Q_OBJECT

 public:
  explicit TLanguageChoice(TFeatureFrame* extras);

  QComboBox* Combo() const { return combo_; }
  core::Language Chosen() const override;
  void Choose(core::Language language) override;

 private:
  TFeatureFrame* extras_;
  QComboBox* combo_;
};

}  // namespace oblast
