#pragma once

#include <QLabel>
#include <array>
#include <functional>

namespace oblast {

// The one-line strip under the picture, beside the progress bar. Several features speak there;
// each has its own slot, and the strip shows the most urgent slot that has something to say.
// A click on the strip runs the shown slot's action, if it has one (e.g. put the caret at a fault),
// and when the line is too long for the strip it also opens the whole text beside it.
class TStatusStrip : public QLabel {
  Q_OBJECT

 public:
  // In falling urgency: the point under the pointer, the drill's verdict, Pascal's verdict,
  // one-off notices (settings, live preview faults).
  enum class TSlot { Pointer, Drill, Pascal, Notice, Count };

  explicit TStatusStrip(QWidget* parent);

  void SetMessage(TSlot slot, const QString& text, std::function<void()> onClick = {});
  void Clear(TSlot slot) { SetMessage(slot, QString()); }
  QString Message(TSlot slot) const;
  // The slot whose text is shown now (Count when the strip is empty).
  TSlot Shown() const;
  // Whether the shown text is cut short in the strip.
  bool Elided() const { return elided_; }
  // The whole text in a small window over the strip (null until a click needed it).
  QLabel* Whole() const { return whole_; }
  void ShowWhole();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Entry {
    QString text;
    std::function<void()> onClick;
  };
  void Refresh();

  std::array<Entry, static_cast<int>(TSlot::Count)> entries_;
  bool elided_ = false;
  QLabel* whole_ = nullptr;
};

}  // namespace oblast
