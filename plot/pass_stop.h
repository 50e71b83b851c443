#pragma once

#include "plot/build_host.h"

namespace oblast::plot {

// Thrown at a pumping point when the host asks the running pass to stop. It is deliberately not
// an EError: the stages' handlers, which catch EError, must let it through so that the pass
// unwinds quietly to BuildPicture.
struct PassStopped {};

// Lets the host process pending events; stops the pass when the host says so.
inline void PumpEvents(BuildHost& host) {
  if (!host.ProcessEvents()) throw PassStopped{};
}

}  // namespace oblast::plot
