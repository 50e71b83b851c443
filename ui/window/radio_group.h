#pragma once

#include <QButtonGroup>
#include <QFrame>
#include <QRadioButton>
#include <QStringList>
#include <vector>

namespace oblast {

// A captionless group of radio buttons in columns inside an etched frame; one tab stop, the arrow
// keys move the selection. Click fires whenever the user selects an item.
class TRadioGroup : public QWidget {
  Q_OBJECT

 public:
  TRadioGroup(const QString& name, QWidget* parent, const QStringList& items, int columns);

  int ItemIndex() const;
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
  int Count() const { return static_cast<int>(buttons_.size()); }

 signals:
  void Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ArrangeButtons();
  void UpdateTabStop();

  int columns_;
  QFrame* frame_;
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace oblast
