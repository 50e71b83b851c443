#pragma once

#include <QFrame>
#include <QRect>

namespace oblast {

// How a child sits in its parent: docked to an edge (stretching along it, keeping its own
// height or width across it), filling what the docked siblings leave, or placed freely.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

void SetAlign(QWidget* widget, TAlign align);
TAlign AlignOf(const QWidget* widget);

// Lays out the docked children of parent inside client: first the top ones, then bottom, left,
// right, and last the one that fills, each group in creation order.
void AlignChildren(QWidget* parent, QRect client);

// Re-docks the siblings after a docked child changed its own height or width.
void Realign(QWidget* child);

// A panel: a plain container with an optional lowered one-pixel bevel that lays out its docked
// children inside the bevel. Freely placed children keep their place in panel coordinates.
class TPanel : public QFrame {
  Q_OBJECT

 public:
  enum class TBevel { bvNone, bvLowered };

  TPanel(const QString& name, QWidget* parent, TBevel bevel = TBevel::bvNone);
  void AlignControls();

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace oblast
