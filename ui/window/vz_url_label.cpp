/*
 * Shows a label styled as a link. A left press and release inside it calls Click, which emits
 * Clicked and hands the completed address to one process-wide opener shared by every label;
 * SetOpener replaces that opener.
 */
#include "ui/window/vz_url_label.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>
#include <array>

namespace oblast {

namespace {
void OpenWithDesktop(const QString& address) {
  // Hands the address over and returns at once; whether a handler exists is not our business.
  QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

TvzURLLabel::TOpener& Opener() {
  // A single function-local static, so one opener serves every label.
  static TvzURLLabel::TOpener opener = OpenWithDesktop;
  return opener;
}
}  // namespace

QString ProtocolPrefix(TInternetProtocol protocol) {
  static const std::array<QString, 4> kPrefixes = {
      QStringLiteral("mailto:"), QStringLiteral("http://"), QStringLiteral("ftp://"),
      QStringLiteral("file:")};
  // at() throws std::out_of_range for a value outside the four enumerators.
  return kPrefixes.at(static_cast<std::size_t>(protocol));
}

QString CompleteAddress(TInternetProtocol protocol, const QString& caption) {
  const QString prefix = ProtocolPrefix(protocol);
  if (caption.indexOf(prefix, 0, Qt::CaseSensitive) == 0) return caption;
  return prefix + caption;
}

TvzURLLabel::TvzURLLabel(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  QPalette blue = palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  setPalette(blue);
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
}

TvzURLLabel::TOpener TvzURLLabel::SetOpener(TOpener opener) {
  TOpener previous = std::move(Opener());
  // An empty opener puts the desktop opener back.
  Opener() = opener ? std::move(opener) : TOpener(OpenWithDesktop);
  return previous;
}

void TvzURLLabel::Click() {
  // A disabled label neither emits Clicked nor opens anything.
  if (!isEnabled()) return;
  emit Clicked();
  Opener()(CompleteAddress(protocol_, text()));
}

void TvzURLLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void TvzURLLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the label, or a press by another button, cancels the click.
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) Click();
}

}  // namespace oblast
