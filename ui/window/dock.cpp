/*
 * Lays out children by an alignment kept as a dynamic property on each widget. AlignChildren cuts
 * one rectangle down group by group; Realign and a panel's resize run it again. A widget never
 * given the property reads as 0, which is alNone, and keeps its place.
 */
#include "ui/window/dock.h"

#include <QResizeEvent>
#include <algorithm>

namespace oblast {

namespace {
constexpr char kAlignProperty[] = "oblastAlign";

// The room is shared by reference: each docked widget takes its strip off it, so later widgets and
// groups get only what is left.
void DockGroup(QWidget* parent, TAlign align, QRect& room) {
  for (QObject* object : parent->children()) {
    auto* w = qobject_cast<QWidget*>(object);
    // Windows and hidden children take no room.
    if (w == nullptr || w->isWindow() || w->isHidden() || AlignOf(w) != align) continue;
    switch (align) {
      case TAlign::alTop:
        w->setGeometry(room.left(), room.top(), room.width(), w->height());
        room.setTop(room.top() + w->height());
        break;
      case TAlign::alBottom:
        // QRect's bottom() is one less than top plus height, hence the +1. Example: room bottom
        // 99, height 20 puts the widget at y 80 and leaves bottom 79.
        w->setGeometry(room.left(), room.bottom() + 1 - w->height(), room.width(), w->height());
        room.setBottom(room.bottom() - w->height());
        break;
      case TAlign::alLeft:
        w->setGeometry(room.left(), room.top(), w->width(), room.height());
        room.setLeft(room.left() + w->width());
        break;
      case TAlign::alRight:
        w->setGeometry(room.right() + 1 - w->width(), room.top(), w->width(), room.height());
        room.setRight(room.right() - w->width());
        break;
      case TAlign::alClient:
        // Clamped at zero when docked siblings used more than the room; several filling children
        // would all get this same rectangle.
        w->setGeometry(room.left(), room.top(), std::max(0, room.width()),
                       std::max(0, room.height()));
        break;
      case TAlign::alNone:
        break;
    }
  }
}
}  // namespace

void SetAlign(QWidget* widget, TAlign align) {
  widget->setProperty(kAlignProperty, static_cast<int>(align));
}

TAlign AlignOf(const QWidget* widget) {
  return static_cast<TAlign>(widget->property(kAlignProperty).toInt());
}

void AlignChildren(QWidget* parent, QRect client) {
  for (TAlign align :
       {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    DockGroup(parent, align, client);
  }
}

void Realign(QWidget* child) {
  QWidget* parent = child->parentWidget();
  if (parent == nullptr) return;
  // A panel lays out inside its bevel (its contents rectangle); any other parent uses its whole
  // rectangle.
  if (auto* panel = qobject_cast<TPanel*>(parent)) {
    panel->AlignControls();
  } else {
    AlignChildren(parent, parent->rect());
  }
}

TPanel::TPanel(const QString& name, QWidget* parent, TBevel bevel) : QFrame(parent) {
  setObjectName(name);
  if (bevel == TBevel::bvLowered) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
  } else {
    setFrameStyle(QFrame::NoFrame);
  }
}

void TPanel::AlignControls() {
  AlignChildren(this, contentsRect());
}

void TPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  AlignControls();
}

}  // namespace oblast
