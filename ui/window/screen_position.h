#pragma once

class QWidget;

namespace oblast {

// Both windows open centred on the screen, frame included.
void CentreOnScreen(QWidget* window);

}  // namespace oblast
