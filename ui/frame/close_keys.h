#pragma once

#include <QString>
#include <QWidget>

namespace oblast {

// Esc and Ctrl+W (and the desktop's own close-window keys) close a secondary window, as they
// close the help window: the student never needs the mouse to get back to the main window.
void CloseOnEscape(QWidget* window);

// A small window of a feature beside the main window, named and captioned: it never takes the
// caret from the field the student types in, and closes from the keyboard as above.
void SetUpSideWindow(QWidget* window, const QString& name, const QString& title);
template <class Window>
Window* NewSideWindow(QWidget* parent, const QString& name, const QString& title) {
  auto* window = new Window(parent, Qt::Tool);
  SetUpSideWindow(window, name, title);
  return window;
}

}  // namespace oblast
