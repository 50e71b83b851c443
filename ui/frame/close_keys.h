#pragma once

class QWidget;

namespace oblast {

// Esc and Ctrl+W (and the desktop's own close-window keys) close a secondary window, as they
// close the help window: the student never needs the mouse to get back to the main window.
void CloseOnEscape(QWidget* window);

}  // namespace oblast
