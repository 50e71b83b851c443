#pragma once

#include <QLabel>
#include <cstdint>
#include <functional>

namespace oblast {

enum class TInternetProtocol : std::uint8_t { ipMail, ipWWW, ipFTP, ipFILE };

// The scheme put in front of a caption that lacks it.
QString ProtocolPrefix(TInternetProtocol protocol);

// The address a click opens: the caption, with the protocol's prefix put in front unless the
// caption already begins with it (exact case).
QString CompleteAddress(TInternetProtocol protocol, const QString& caption);

// A label that looks like a link and, when clicked, hands its address to the desktop.
class TvzURLLabel : public QLabel {
  Q_OBJECT

 public:
  using TOpener = std::function<void(const QString& address)>;

  explicit TvzURLLabel(QWidget* parent = nullptr);

  TInternetProtocol Protocol() const { return protocol_; }
  void SetProtocol(TInternetProtocol protocol) { protocol_ = protocol; }

  // What a click does with the address; by default the desktop's handler for the scheme opens
  // it without being waited for, and a failure to open it is not reported. Returns the previous
  // opener so that a caller can put it back.
  static TOpener SetOpener(TOpener opener);

  void Click();

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TInternetProtocol protocol_ = TInternetProtocol::ipWWW;
  bool pressed_ = false;
};

}  // namespace oblast
