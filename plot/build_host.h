#pragma once

#include <string>

namespace oblast::plot {

// What the build pass needs from whoever hosts it: the window, or the command line.
class BuildHost {
 public:
  virtual ~BuildHost() = default;

  // Lets pending window events run. Returns false when the running pass must stop at once
  // (a newer request arrived, or the window is closing); the pass then unwinds quietly.
  virtual bool ProcessEvents() = 0;
  // Copies the picture to the screen.
  virtual void PaintBoxPaint() = 0;
  virtual void SetProgressVisible(bool visible) = 0;
  virtual void SetProgress(int position) = 0;
  // The platform's error box (caption "Error", one OK button); returns when it is closed.
  virtual void ErrorBox(const std::string& text) = 0;
};

}  // namespace oblast::plot
