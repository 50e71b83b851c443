#include "ui/window/help_form.h"

#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/window/fonts.h"
#include "ui/window/screen_position.h"

// Resources of a static library must be registered by hand, and only from the global namespace.
static void InitHelpResources() {
  Q_INIT_RESOURCE(help);
}

namespace oblast {

namespace {
// The layout's window is 772 x 496 with its frame and caption; Qt sizes the inside.
constexpr int kClientWidth = 764;
constexpr int kClientHeight = 469;
}  // namespace

THelpForm::THelpForm(QWidget* parent) : QDialog(parent) {
  // A sizeable window with the usual caption buttons rather than a dialog's close only; still a
  // dialog to the window manager, so that it stays above the main window it blocks.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setObjectName(QStringLiteral("HelpForm"));
  setWindowTitle(QStringLiteral("Справка: программа-тренажёр для задания Q5 (ЖЮК-2012)"));
  setFont(FontWithCellHeight(kSansFamily, 13));
  setSizeGripEnabled(false);
  resize(kClientWidth, kClientHeight);

  vzHideRichEdit1 = new TvzHideRichEdit(this);
  vzHideRichEdit1->setObjectName(QStringLiteral("vzHideRichEdit1"));
  vzHideRichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vzHideRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  vzHideRichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(vzHideRichEdit1);
  setFocusProxy(vzHideRichEdit1);
  QScrollBar* bar = vzHideRichEdit1->verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
    if (scrollToRestore_ < 0 || !isVisible()) return;
    bar->setValue(scrollToRestore_);
    if (maximum >= scrollToRestore_) scrollToRestore_ = -1;
  });
  // The reader's own scrolling wins over a place still being restored.
  connect(bar, &QScrollBar::actionTriggered, this, [this] { scrollToRestore_ = -1; });

  FormCreate();
}

void THelpForm::FormCreate() {
  vzHideRichEdit1->clear();
  InitHelpResources();
  QFile document(QStringLiteral(":/help/help.html"));
  // The guide only decorates: if it cannot be read the view stays empty, without a message.
  if (!document.open(QIODevice::ReadOnly)) return;
  vzHideRichEdit1->setHtml(QString::fromUtf8(document.readAll()));
  vzHideRichEdit1->moveCursor(QTextCursor::Start);
}

void THelpForm::showEvent(QShowEvent* event) {
  if (!centred_) {
    centred_ = true;
    CentreOnScreen(this);
  }
  QDialog::showEvent(event);
  vzHideRichEdit1->setFocus();
  if (scrollToRestore_ >= 0) {
    QScrollBar* bar = vzHideRichEdit1->verticalScrollBar();
    bar->setValue(scrollToRestore_);
    if (bar->value() == scrollToRestore_) scrollToRestore_ = -1;
  }
}

void THelpForm::hideEvent(QHideEvent* event) {
  scrollToRestore_ = vzHideRichEdit1->verticalScrollBar()->value();
  QDialog::hideEvent(event);
}

void THelpForm::keyPressEvent(QKeyEvent* event) {
  // Escape and the desktop's close-window keys (Ctrl+W) close it, as any help window does.
  if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Close) ||
      (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier)) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace oblast
