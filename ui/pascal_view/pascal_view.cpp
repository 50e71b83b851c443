#include "ui/pascal_view/pascal_view.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QKeySequence>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <span>

#include "core/core.h"
#include "core/pascal_picture.h"
#include "ui/frame/feature_frame.h"
#include "ui/window/main_form.h"

namespace oblast {

namespace {

using Kind = pascal::Answer::Kind;

// A first slice of evaluation runs at once, so that an ordinary picture is ready with the pass;
// what is left runs in slices between the window's events.
constexpr int kFirstBudgetMs = 60;
constexpr int kSliceBudgetMs = 15;
// The program's own fill is read again beside Pascal's; past this it is taken from the picture.
constexpr int kOwnFillBudgetMs = 300;
// The overlay's key of the rings around the marked pixels.
constexpr int kRingsOverlay = 100;
constexpr int kRingRadius = 5;
// Over everything else on the picture: the notice that Pascal refuses the condition.
constexpr int kNoticeOverlay = 900;

QString PlaceText(TTextPlace place) {
  return QStringLiteral("строка %1, столбец %2").arg(place.line).arg(place.column);
}

// Hosts the program's own fill of a copy of the picture, out of sight: no box, no progress, and
// a stop once it has taken longer than the window may wait.
class QuietHost : public plot::BuildHost {
 public:
  explicit QuietHost(int budgetMs) : budgetMs_(budgetMs) { timer_.start(); }
  bool ProcessEvents() override { return timer_.elapsed() < budgetMs_; }
  void PaintBoxPaint() override {}
  void SetProgressVisible(bool) override {}
  void SetProgress(int) override {}
  void ErrorBox(const std::string&) override {}

 private:
  QElapsedTimer timer_;
  int budgetMs_;
};

QString ShortcutText(const QAction* action) {
  return action->shortcut().toString(QKeySequence::NativeText);
}

}  // namespace

void PutCaret(QPlainTextEdit* edit, TTextPlace place) {
  QTextDocument* document = edit->document();
  QTextBlock block = document->findBlockByNumber(std::max(0, place.line - 1));
  if (!block.isValid()) block = document->lastBlock();
  const QString text = block.text();
  // Walk the column in characters: a character outside the basic plane is two UTF-16 units.
  qsizetype offset = 0;
  for (int column = 1; column < place.column && offset < text.size(); ++column) {
    offset += text[offset].isHighSurrogate() && offset + 1 < text.size() ? 2 : 1;
  }
  QTextCursor cursor(document);
  cursor.setPosition(block.position() + static_cast<int>(offset));
  edit->setTextCursor(cursor);
  edit->ensureCursorVisible();
  edit->setFocus(Qt::OtherFocusReason);
}

namespace {

std::vector<TFunctionFault> Shown(const std::vector<core::FunctionFault>& found) {
  std::vector<TFunctionFault> faults;
  for (const core::FunctionFault& fault : found) {
    faults.push_back({fault.line, QString::fromStdString(fault.text), {fault.line, fault.column},
                      QString::fromStdString(fault.message)});
  }
  return faults;
}

}  // namespace

std::vector<TFunctionFault> CheckFunctionLines(const QString& functionList) {
  return Shown(core::FunctionFaults(functionList.toStdString()));
}

TPascalView::TPascalView(TFeatureFrame* extras)
    : QObject(extras), extras_(extras), form_(extras->Form()), paintBox_(form_->PaintBox) {
  setObjectName(QStringLiteral("PascalView"));
  extras->Offer(static_cast<TPascalAnswers*>(this), this);

  const QKeySequence showKey(Qt::Key_F6);
  showAction_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("PascalShowAction"),
       .text = QStringLiteral("Ответ Паскаля на рисунке"),
       .iconText = QStringLiteral("Паскаль"),
       .toolTip = QStringLiteral("Показать, что ответит программа на языке условия (%1): серое — "
                                 "«принадлежит», красное — программа остановится с ошибкой, синее "
                                 "и зелёное — там, где ответ не совпадает с рисунком")
                      .arg(showKey.toString(QKeySequence::NativeText)),
       .shortcut = showKey,
       .checkable = true},
      &TPascalView::ShowToggled);

  faultAction_ = extras->MakeAction(this,
                                    {.name = QStringLiteral("PascalFaultAction"),
                                     .text = QStringLiteral("К ошибке Паскаля"),
                                     .shortcut = QKeySequence(Qt::Key_F8),
                                     .place = TFeatureAction::TPlace::Window},
                                    &TPascalView::GoToFault);
  faultAction_->setEnabled(false);

  connect(form_, &TMainForm::PassFinished, this, &TPascalView::PassFinished);
  paintBox_->installEventFilter(this);
}

bool TPascalView::eventFilter(QObject* watched, QEvent* event) {
  // As soon as a new pass paints, the picture of the previous one gives way to the built one.
  // Only paint events look at the window: the others arrive while it is being taken down too.
  if (event->type() == QEvent::Paint && watched == paintBox_ && ShowingOwnPicture() &&
      form_->PassCount() != pass_) {
    ShowOwnPicture(false);
  }
  // Before the first pass the button already names the language chosen (or brought back).
  if (event->type() == QEvent::Paint && watched == paintBox_ && pass_ < 0 &&
      language_ != extras_->Language()) {
    language_ = extras_->Language();
    NameLanguage();
  }
  return QObject::eventFilter(watched, event);
}

void TPascalView::PassFinished() {
  // A stopped pass is followed by the one that stopped it.
  if (form_->LastPassEnd() != plot::PassEnd::Finished) return;
  pass_ = form_->PassCount();
  ready_ = false;
  ShowOwnPicture(false);

  const QString condition = QString::fromStdString(form_->LastInputs().condition);
  core::PascalReading reading = core::ReadInPascal(form_->LastInputs());
  language_ = extras_->Language();
  NameLanguage();
  // The function lines are the program's own notation, checked as Pascal reads them: said only
  // to a student who writes Pascal.
  if (language_ == core::Language::pascal) {
    reading_ = core::StudentReadingOf(reading.condition);
    functionFaults_ = Shown(reading.functions);
    functionSentence_ = core::FunctionFaultSentence(reading.functions);
  } else {
    reading_ = reading.conditionBlank
                   ? core::StudentReading{}
                   : core::ReadStudentCondition(language_, condition.toStdString());
    functionFaults_.clear();
    functionSentence_.clear();
  }
  UpdateNotice();

  // Only a condition that compiles is compared with the program's own reading.
  std::optional<plot::Picture> own;
  everywhere_ = plot::Picture();
  if (reading_.condition) {
    QuietHost host(kOwnFillBudgetMs);
    own = core::RefillCondition(form_->State(), condition.toStdString(), host, &everywhere_);
    if (!own) everywhere_ = plot::Picture();
  }
  built_ = own ? std::move(*own) : form_->State().PicBmp;
  answers_.clear();
  xs_.clear();
  ys_.clear();
  nextRow_ = 0;
  nextColumn_ = 0;
  if (reading_.condition) {
    xs_ = core::PascalColumns(form_->State());
    ys_ = core::PascalRows(form_->State());
    answers_.assign(xs_.size() * ys_.size(), 0);
    block_ = std::max(1, static_cast<int>(xs_.size()));
  }
  if (EvaluateSome(kFirstBudgetMs)) {
    Complete();
  } else {
    UpdateStrip();
    ContinueLater();
  }
}

bool TPascalView::EvaluateSome(int budgetMs) {
  if (!reading_.condition) return true;
  const int width = static_cast<int>(xs_.size());
  const int height = static_cast<int>(ys_.size());
  const std::span<const double> xs(xs_);
  const std::span<const double> ys(ys_);
  const std::span<std::uint8_t> answers(answers_);
  QElapsedTimer total;
  total.start();
  while (nextRow_ < height) {
    QElapsedTimer call;
    call.start();
    if (nextColumn_ == 0 && block_ >= width) {
      const int rows = std::min(block_ / width, height - nextRow_);
      reading_.condition->Grid(xs, ys.subspan(nextRow_, rows),
                               answers.subspan(static_cast<std::size_t>(nextRow_) * width,
                                               static_cast<std::size_t>(rows) * width));
      nextRow_ += rows;
    } else {
      const int count = std::min(block_, width - nextColumn_);
      reading_.condition->Grid(
          xs.subspan(nextColumn_, count), ys.subspan(nextRow_, 1),
          answers.subspan(static_cast<std::size_t>(nextRow_) * width + nextColumn_, count));
      nextColumn_ += count;
      if (nextColumn_ == width) {
        nextColumn_ = 0;
        ++nextRow_;
      }
    }
    // A long condition costs much a pixel: smaller calls keep the window answering.
    const qint64 spent = call.nsecsElapsed();
    if (spent < 2'000'000) {
      block_ = std::min(block_ * 2, std::max(1, width * height));
    } else if (spent > 8'000'000) {
      block_ = std::max(1, block_ / 2);
    }
    if (block_ > width) block_ -= block_ % width;
    if (total.elapsed() >= budgetMs) break;
  }
  return nextRow_ >= height;
}

void TPascalView::ContinueLater() {
  if (continuing_) return;
  continuing_ = true;
  QTimer::singleShot(0, this, [this] {
    continuing_ = false;
    // A newer pass has started: its own PassFinished begins again.
    if (ready_ || form_->PassCount() != pass_) return;
    if (EvaluateSome(kSliceBudgetMs)) {
      Complete();
    } else {
      ContinueLater();
    }
  });
}

void TPascalView::Complete() {
  comparison_ =
      core::ComposePascalPicture(built_, answers_.empty() ? nullptr : answers_.data(), picture_,
                                 everywhere_.Width() > 0 ? &everywhere_ : nullptr);
  firstRuntime_ = reading_.condition
                      ? core::FirstRuntimeMessage(*reading_.condition, xs_, ys_, comparison_)
                      : std::string();
  rings_ = core::PascalRings(picture_, comparison_);
  ready_ = true;
  UpdateStrip();
  if (showAction_->isChecked()) ShowOwnPicture(true);
}

std::optional<pascal::Answer::Kind> TPascalView::AnswerAt(QPoint pixel) const {
  if (!ready_ || answers_.empty() || form_->PassCount() != pass_) return std::nullopt;
  const int width = static_cast<int>(xs_.size());
  const int height = static_cast<int>(ys_.size());
  if (pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= width || pixel.y() >= height) {
    return std::nullopt;
  }
  return static_cast<Kind>(answers_[static_cast<std::size_t>(pixel.y()) * width + pixel.x()]);
}

void TPascalView::ShowToggled(bool on) {
  ShowOwnPicture(on && ready_ && form_->PassCount() == pass_);
  UpdateStrip();
}

void TPascalView::ShowOwnPicture(bool on) {
  if (on && picture_.Width() == form_->State().PicBmp.Width() &&
      picture_.Height() == form_->State().PicBmp.Height()) {
    form_->PaintBox->SetShownPicture(&picture_);
    form_->PaintBox->SetOverlay(
        kRingsOverlay,
        rings_.empty() ? TPaintBox::TOverlay() : [this](QPainter& painter) { DrawRings(painter); });
  } else if (ShowingOwnPicture()) {
    form_->PaintBox->SetShownPicture(nullptr);
    form_->PaintBox->SetOverlay(kRingsOverlay, {});
  }
}

void TPascalView::DrawRings(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  for (const core::Ring& ring : rings_) {
    painter.setPen(QPen(QColor::fromRgb(ring.colour), 2));
    painter.drawEllipse(QPoint(ring.column, ring.row), kRingRadius, kRingRadius);
  }
}

void TPascalView::UpdateNotice() {
  notice_.clear();
  if (reading_.error) {
    notice_ = QString::fromStdString(core::StudentNotice(language_, *reading_.error));
  }
  paintBox_->SetOverlay(
      kNoticeOverlay, notice_.isEmpty() ? TPaintBox::TOverlay()
                                        : [this](QPainter& painter) { DrawNotice(painter); });
}

// The built picture fades behind a box with Pascal's words: a picture of a condition that no
// Pascal program accepts must not pass for an answer.
void TPascalView::DrawNotice(QPainter& painter) const {
  // Only over the pictures of the condition (the exam's map is another matter).
  const plot::Picture* shown = &paintBox_->ShownPicture();
  if (shown != &form_->State().PicBmp && shown != &picture_) return;
  const int size = std::min(shown->Width(), shown->Height());
  if (size <= 0) return;
  painter.fillRect(QRect(0, 0, shown->Width(), shown->Height()), QColor(255, 255, 255, 200));
  const int margin = std::max(4, size / 25);
  const int padding = 4;
  const QRect room(margin + padding, margin + padding, size - 2 * (margin + padding),
                   size - 2 * (margin + padding));
  const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
  // The largest readable font that takes the whole text; on a small picture a short text that
  // sends the student to the strip, where a click shows it all.
  QString text = notice_;
  QFont font = painter.font();
  QRect needed;
  for (int pixels = 13;; --pixels) {
    font.setPixelSize(pixels);
    needed = QFontMetrics(font).boundingRect(room, flags, text);
    if (needed.height() <= room.height() && needed.width() <= room.width()) break;
    if (pixels == 9) {
      if (text != notice_) break;
      text = QStringLiteral("%1 не примет это условие (%2). Подробно — в строке под рисунком.")
                 .arg(QString::fromUtf8(core::LanguageTitle(language_).data()),
                      PlaceText({reading_.error->line, reading_.error->column}));
      pixels = 14;
    }
  }
  const QRect box(margin, margin + std::max(0, (room.height() - needed.height()) / 2),
                  size - 2 * margin, std::min(room.height(), needed.height()) + 2 * padding);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor(0xB0, 0x00, 0x00), 1));
  painter.setBrush(QColor(0xFF, 0xF4, 0xF0));
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.setFont(font);
  painter.setPen(QColor(0x60, 0x00, 0x00));
  painter.drawText(box.adjusted(padding, padding, -padding, -padding), flags, text);
}

bool TPascalView::ShowingOwnPicture() const {
  return &form_->PaintBox->ShownPicture() == &picture_;
}

core::PascalKeys TPascalView::Keys() const {
  return {ShortcutText(faultAction_).toStdString(), ShortcutText(showAction_).toStdString()};
}

QString TPascalView::Verdict() const {
  return QString::fromStdString(
      core::StudentSentence(language_, reading_, ready_ ? &comparison_ : nullptr, firstRuntime_,
                            Keys()));
}

QString TPascalView::Legend() const {
  if (pass_ < 0) {
    return QString::fromStdString(core::AnswerTitle(extras_->Language())) +
           QStringLiteral(" появится после построения (F9).");
  }
  return QString::fromStdString(core::StudentLegend(
      language_, reading_, ready_ ? &comparison_ : nullptr, firstRuntime_, Keys()));
}

// The button and the menu name the language whose answer they show: "Python", "Ответ Python на
// рисунке".
void TPascalView::NameLanguage() {
  const std::string_view title = core::LanguageTitle(language_);
  showAction_->setIconText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  showAction_->setText(QString::fromStdString(core::AnswerTitle(language_)) +
                       QStringLiteral(" на рисунке"));
}

void TPascalView::UpdateStrip() {
  QStringList parts;
  const bool fault = reading_.error.has_value() || !functionFaults_.empty();
  faultAction_->setEnabled(pass_ >= 0 && fault);
  if (showAction_->isChecked()) {
    parts << Legend();
  } else if (pass_ >= 0) {
    parts << Verdict();
  }
  if (pass_ >= 0 && !functionFaults_.empty()) {
    const QString text = QString::fromStdString(functionSentence_);
    // A fault comes before a verdict that only says all is well.
    if (reading_.error || showAction_->isChecked()) {
      parts << text;
    } else {
      parts.prepend(text);
    }
  }
  parts.removeAll(QString());
  extras_->Strip()->SetMessage(
      TStatusStrip::TSlot::Pascal, parts.join(QStringLiteral("  •  ")),
      fault ? std::function<void()>([this] { GoToFault(); }) : std::function<void()>());
}

void TPascalView::GoToFault() {
  if (reading_.error) {
    PutCaret(form_->LogEdit, {reading_.error->line, reading_.error->column});
  } else if (!functionFaults_.empty()) {
    PutCaret(form_->FuncMemo, functionFaults_.front().place);
  }
}

}  // namespace oblast
