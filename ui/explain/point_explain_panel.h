#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTextBrowser>
#include <QWidget>
#include <optional>

#include "core/core.h"
#include "ui/frame/feature_frame.h"
#include "ui/frame/picture_point.h"

namespace oblast {

// The point explained: a click on the picture opens a small window beside it (non-modal, it
// stays while the student keeps working) with the condition's parts at that point, in the
// program's own reading and in Pascal's, the first place where they part marked; for a student
// who writes Python or C++, the program's own reading beside that language's answer.
class TPointExplain : public QObject {
  Q_OBJECT

 public:
  static constexpr int kOverlayKey = 300;

  explicit TPointExplain(TFeatureFrame* extras);

  // Explains the point that a pixel of the picture stands for.
  void ExplainPixel(QPoint pixel);
  // The panel (null until the first click).
  QWidget* Panel() const { return panel_; }
  QTextBrowser* Text() const { return text_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AfterPass();

  TFeatureFrame* extras_;
  QPointer<QWidget> panel_;
  QTextBrowser* text_ = nullptr;
  QString conditionText_;  // the condition of the picture on show
  bool haveCondition_ = false;
  std::optional<QPoint> pressed_;
  std::optional<QPoint> marked_;
};

// The explanation as a small HTML page: the point, the condition as typed, one row a part.
// `student`, where given, is the answer of the student's language other than Pascal, beside the
// picture's ("<b>Python:</b> принадлежит").
QString ExplanationHtml(const QString& condition, const PicturePoint& point, const Reading& own,
                        const Reading* pascal, const std::optional<Difference>& difference,
                        const QString& student = {});

}  // namespace oblast
