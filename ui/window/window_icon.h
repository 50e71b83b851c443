#pragma once

#include <QIcon>

namespace oblast {

// The application's icon from the program's resources; a null icon when the build carries none,
// and the desktop's default icon is used then.
QIcon WindowIcon();

}  // namespace oblast
