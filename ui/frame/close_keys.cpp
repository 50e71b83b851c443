/*
 * Gives secondary windows keyboard shortcuts that close them, and the shared setup of a feature's
 * side window.
 */
#include "ui/frame/close_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace oblast {

void CloseOnEscape(QWidget* window) {
  QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
  // A platform Close binding is added only if it is not listed yet, so no key gets two shortcuts
  // that would clash.
  for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
    if (!keys.contains(key)) keys << key;
  }
  for (const QKeySequence& key : keys) {
    auto* shortcut = new QShortcut(key, window);
    // A window-wide context lets the keys act wherever the focus is inside that window.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
  }
}

void SetUpSideWindow(QWidget* window, const QString& name, const QString& title) {
  window->setObjectName(name);
  window->setWindowTitle(title);
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  CloseOnEscape(window);
}

}  // namespace oblast
