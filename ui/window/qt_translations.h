#pragma once

#include <QCoreApplication>

namespace oblast {

// Loads Qt's own Russian texts (the context menus of the text fields, the standard buttons) from
// the system's Qt translations, if they are installed; without them Qt stays in English.
// Returns whether they were found.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace oblast
