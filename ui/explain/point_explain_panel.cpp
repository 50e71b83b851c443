/*
 * Builds the explanation a click on the picture opens and keeps it in a side panel. The paint
 * box's event filter turns a left click into `ExplainPixel`. That call creates the panel on first
 * use and reads the pixel both as a `PicturePoint` and as doubles. It passes both to
 * `core::ExplainPoint` and renders the result through `ExplanationHtml`, then marks the pixel with
 * a cross overlay. `AfterPass` runs after each finished pass, takes the new condition text and
 * re-explains the remembered pixel, or closes the panel when that pixel has left the field. The
 * panel's destruction clears `text_`, `marked_` and the overlay.
 */
#include "ui/explain/point_explain_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "core/core.h"
#include "ui/frame/close_keys.h"

namespace oblast {

namespace {

// Background of the row where the picture's and Pascal's readings first differ; `Row` puts it on
// marked rows.
constexpr const char* kDifferColour = "#ffd8a8";

// Any nonzero value reads as true; 0.0 and -0.0 both compare equal to zero and give "ложь".
QString Truth(double v) {
  return v != 0.0 ? QStringLiteral("истина") : QStringLiteral("ложь");
}

// `stopped` only matters for skipped steps: it tells a program that stopped apart from a
// short-circuit whose answer is already known. An error falls out of the switch and shows the
// step's own error text.
QString ResultText(const ExplainStep& step, bool stopped = false) {
  switch (step.result) {
    case ExplainStep::Result::True:
      return QStringLiteral("истина");
    case ExplainStep::Result::False:
      return QStringLiteral("ложь");
    case ExplainStep::Result::Skipped:
      return stopped ? QStringLiteral("не вычисляется: программа остановилась")
                     : QStringLiteral("не вычисляется: ответ уже известен");
    case ExplainStep::Result::Error:
      break;
  }
  return QStringLiteral("ошибка: ") + QString::fromStdString(step.error);
}

// "1,75 < 2 → истина", "истина and ложь → ложь", "not ложь → истина"
QString StepText(const ExplainStep& step, bool stopped = false) {
  // A skipped step has no operands worth showing, so only the reason is printed.
  if (step.result == ExplainStep::Result::Skipped) return ResultText(step, stopped);
  const QString op = QString::fromStdString(step.op).toHtmlEscaped();
  // A missing operand prints as an ellipsis; a logical step prints its operands as truth words,
  // any other step prints them as numbers.
  auto side = [&](const std::optional<double>& v) {
    if (!v) return QStringLiteral("…");
    return step.logical ? Truth(*v) : ValueText(*v);
  };
  QString text;
  // `not` is unary, so only the right operand is shown.
  if (step.op == "not") {
    text = QStringLiteral("<b>not</b> ") + side(step.right);
  } else if (step.logical) {
    text =
        side(step.left) + QStringLiteral(" <b>") + op + QStringLiteral("</b> ") + side(step.right);
  } else {
    text = side(step.left) + QStringLiteral(" ") + op + QStringLiteral(" ") + side(step.right);
  }
  // An error with an operand missing would read as "… op …", so only the error text is shown.
  if (step.result == ExplainStep::Result::Error && (!step.left || !step.right)) {
    return ResultText(step);
  }
  return text + QStringLiteral(" → ") + ResultText(step);
}

// Indents four non-breaking spaces per depth level, so depth 2 gives eight; the part's text is
// escaped before it goes inside `<code>`.
QString PartText(const ExplainStep& step) {
  return QStringLiteral("&nbsp;").repeated(4 * step.depth) + QStringLiteral("<code>") +
         QString::fromStdString(step.text).toHtmlEscaped() + QStringLiteral("</code>");
}

// Checked in order: a fault with a known line shows its line and column, a fault without one shows
// bare text, then an evaluation error, and only then the answer itself.
QString AnswerText(const Reading& reading) {
  if (reading.faulty && reading.faultLine > 0) {
    return QStringLiteral("не компилируется (строка %1, позиция %2): ")
               .arg(reading.faultLine)
               .arg(reading.faultColumn) +
           QString::fromStdString(reading.fault).toHtmlEscaped();
  }
  if (reading.faulty) {
    return QStringLiteral("ошибка: ") + QString::fromStdString(reading.fault).toHtmlEscaped();
  }
  if (!reading.answerError.empty()) {
    return QStringLiteral("ошибка: ") + QString::fromStdString(reading.answerError).toHtmlEscaped();
  }
  return reading.belongs ? QStringLiteral("<b>принадлежит</b>")
                         : QStringLiteral("<b>не принадлежит</b>");
}

QString Row(const QStringList& cells, bool marked) {
  QString row =
      marked ? QStringLiteral("<tr bgcolor=\"%1\">").arg(kDifferColour) : QStringLiteral("<tr>");
  for (const QString& cell : cells) row += QStringLiteral("<td>") + cell + QStringLiteral("</td>");
  return row + QStringLiteral("</tr>");
}

// Header cells first, then the already built rows joined without separators.
QString Table(const QStringList& head, const QStringList& rows) {
  QString table = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
  for (const QString& cell : head) table += QStringLiteral("<th>") + cell + QStringLiteral("</th>");
  return table + QStringLiteral("</tr>") + rows.join(QString()) + QStringLiteral("</table>");
}

// Steps are numbered from 1 against `markedStep`, so 0 marks none and 3 marks `steps[2]`. A
// non-empty `answerError` counts as the program having stopped, which changes how skipped steps
// read.
QString OneReading(const QString& title, const Reading& reading, int markedStep,
                   bool answerMarked) {
  QStringList rows;
  for (std::size_t i = 0; i < reading.steps.size(); ++i) {
    const ExplainStep& step = reading.steps[i];
    rows << Row({PartText(step), StepText(step, !reading.answerError.empty())},
                static_cast<int>(i) + 1 == markedStep);
  }
  rows << Row({QStringLiteral("<b>Ответ</b>"), AnswerText(reading)}, answerMarked);
  return QStringLiteral("<p><b>") + title + QStringLiteral("</b></p>") +
         Table({QStringLiteral("Часть условия"), QStringLiteral("Значение")}, rows);
}

// Right of the window, else left of it, else over its right edge; always on its screen.
void PlaceBeside(QWidget* panel, const QWidget* window) {
  // Uses an 8-pixel gap. With the frame's right edge at 900, a 620-wide panel and room up to 1919,
  // x is 908 and fits. With room only up to 1400, the panel goes left of the frame. If that is
  // also off-screen, it is pushed against the right edge of the room.
  const QRect frame = window->frameGeometry();
  const QScreen* screen = window->screen();
  // Without a screen the window's own frame serves as the room.
  const QRect room = screen != nullptr ? screen->availableGeometry() : frame;
  // Shrinks the panel so it is never larger than the available area.
  const QSize size = panel->size().boundedTo(room.size());
  int x = frame.right() + 8;
  if (x + size.width() > room.right()) x = frame.left() - 8 - size.width();
  if (x < room.left()) x = room.right() - size.width();
  // The `std::max` keeps the clamp's upper bound at or above its lower bound when the panel is as
  // tall as the room.
  const int y =
      std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - size.height()));
  panel->resize(size);
  // A final guard so a panel as wide as the room still starts at its left edge.
  panel->move(std::max(room.left(), x), y);
}

}  // namespace

namespace {

// "<b>Python:</b> принадлежит", "<b>C++:</b> ошибка …", "<b>Python:</b> остановится: …": what the
// program in the student's language answers at the point, as its picture computes it (doubles).
QString StudentAnswerHtml(core::Language language, const std::string& condition, double x,
                          double y) {
  const std::string_view title = core::LanguageTitle(language);
  const QString lead = QStringLiteral("<b>") +
                       QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())) +
                       QStringLiteral(":</b> ");
  // A condition that fails to read shows where and why; a missing error object falls back to a
  // default one.
  const core::StudentReading reading = core::ReadStudentCondition(language, condition);
  if (!reading.condition) {
    const core::StudentError error = reading.error.value_or(core::StudentError{});
    return lead + QStringLiteral("ошибка, ") +
           QString::fromStdString(core::PlaceText(error.line, error.column) + ": " + error.message)
               .toHtmlEscaped();
  }
  // Evaluated at the double coordinates, as the student's program would see them.
  const core::StudentAnswer answer = reading.condition->At(x, y);
  switch (answer.kind) {
    case core::StudentAnswer::Kind::Yes:
      return lead + QStringLiteral("принадлежит");
    case core::StudentAnswer::Kind::No:
      return lead + QStringLiteral("не принадлежит");
    case core::StudentAnswer::Kind::Stops:
      break;
  }
  // Only `Stops` reaches here, with the message the stop produced.
  return lead + QStringLiteral("остановится: ") +
         QString::fromStdString(answer.message).toHtmlEscaped();
}

}  // namespace

QString ExplanationHtml(const QString& condition, const PicturePoint& point, const Reading& own,
                        const Reading* pascal, const std::optional<Difference>& difference,
                        const QString& student) {
  // Doubled spaces in the coordinates become a non-breaking space plus a space so HTML does not
  // collapse them. Newlines in the condition become spaces so it stays on one line.
  QString html = QStringLiteral("<p><b>Точка</b> ") +
                 CoordinatesText(point).toHtmlEscaped().replace(QStringLiteral("  "),
                                                                QStringLiteral("&nbsp; ")) +
                 QStringLiteral("</p><p><b>Условие:</b> <code>") +
                 QString::fromStdString(ShortPartText(condition.toStdString()))
                     .toHtmlEscaped()
                     .replace(QLatin1Char('\n'), QLatin1Char(' ')) +
                 QStringLiteral("</code></p>");
  // The answer first, then how it comes about.
  html += QStringLiteral("<p><b>Рисунок:</b> ") + AnswerText(own);
  if (pascal != nullptr) html += QStringLiteral("; <b>Паскаль:</b> ") + AnswerText(*pascal);
  // `student` arrives as ready HTML from `StudentAnswerHtml`, so it is appended unescaped.
  if (!student.isEmpty()) html += QStringLiteral("; ") + student;
  html += QStringLiteral("</p>");
  // Step indices are 1-based with 0 meaning no step, so the answer row is marked when there is a
  // difference but neither side names a step.
  const bool answerMarked = difference && difference->ownStep == 0 && difference->pascalStep == 0;
  // The loop indexes `pascal->steps` with `own`'s indices, so the shared three-column table is
  // used only when `Aligned` holds; otherwise each reading gets its own table.
  if (pascal != nullptr && Aligned(own, *pascal)) {
    QStringList rows;
    for (std::size_t i = 0; i < own.steps.size(); ++i) {
      const ExplainStep& mine = own.steps[i];
      const ExplainStep& theirs = pascal->steps[i];
      // In the shared table only the picture's step index decides the marked row.
      const bool marked = difference && difference->ownStep == static_cast<int>(i) + 1;
      rows << Row(
          {PartText(theirs), StepText(mine), StepText(theirs, !pascal->answerError.empty())},
          marked);
    }
    rows << Row({QStringLiteral("<b>Ответ</b>"), AnswerText(own), AnswerText(*pascal)},
                answerMarked);
    html += Table(
        {QStringLiteral("Часть условия"), QStringLiteral("Рисунок"), QStringLiteral("Паскаль")},
        rows);
  } else {
    // Separate tables mark their rows by each side's own step index.
    html += OneReading(QStringLiteral("Как читает рисунок"), own,
                       difference ? difference->ownStep : 0, answerMarked);
    if (pascal != nullptr) {
      html += OneReading(QStringLiteral("Как читает Паскаль"), *pascal,
                         difference ? difference->pascalStep : 0, answerMarked);
    }
  }
  // The closing note speaks of a difference only when Pascal's reading was shown.
  if (pascal != nullptr) {
    html += difference ? QStringLiteral(
                             "<p>Первое расхождение рисунка и Паскаля выделено "
                             "цветом.</p>")
                       : QStringLiteral(
                             "<p>Рисунок и Паскаль читают условие в этой точке "
                             "одинаково.</p>");
  }
  html += pascal != nullptr
              ? QStringLiteral(
                    "<p><small>Рисунок читает <code>&lt;=</code> как <code>&lt;</code>, "
                    "<code>&gt;=</code> как <code>&gt;</code> и вычисляет все части "
                    "условия; Паскаль пропускает часть, когда ответ уже известен.</small></p>")
              : QStringLiteral(
                    "<p><small>Рисунок читает <code>&lt;=</code> как <code>&lt;</code>, "
                    "<code>&gt;=</code> как <code>&gt;</code> и вычисляет все части "
                    "условия.</small></p>");
  return html;
}

// Parented to `extras`, so it lives as long as the frame. It watches the paint box for clicks and
// listens for finished passes to keep the panel current.
TPointExplain::TPointExplain(TFeatureFrame* extras) : QObject(extras), extras_(extras) {
  setObjectName(QStringLiteral("PointExplain"));
  TPaintBox* box = extras->Form()->PaintBox;
  box->installEventFilter(this);
  box->setToolTip(
      QStringLiteral("Щелчок по рисунку объясняет, принадлежит ли точка области; "
                     "колесо мыши меняет масштаб"));
  connect(extras->Form(), &TMainForm::PassFinished, this, &TPointExplain::AfterPass);
}

void TPointExplain::AfterPass() {
  conditionText_ = QString::fromStdString(extras_->Form()->LastInputs().condition);
  // From here on `ExplainPixel` uses this text instead of reading `LastInputs` itself.
  haveCondition_ = true;
  // An open panel follows the picture: the same pixel, read anew (a new condition, a new scale).
  // The signal comes from inside the window's pass loop; the panel is redone once it is done.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Queued, so this runs once control returns to the event loop, after the pass has ended.
        // Nothing happens unless an explanation is open and a pixel is marked.
        if (panel_ == nullptr || !panel_->isVisible() || !marked_) return;
        const int field = extras_->Form()->State().FieldSize;
        // The field may have shrunk; a marked pixel outside the new field closes the panel.
        if (marked_->x() < field && marked_->y() < field) {
          ExplainPixel(*marked_);
        } else {
          panel_->close();
        }
      },
      Qt::QueuedConnection);
}

void TPointExplain::ExplainPixel(QPoint pixel) {
  TMainForm* form = extras_->Form();
  // Before any pass has finished, the condition comes straight from the last inputs.
  if (!haveCondition_) conditionText_ = QString::fromStdString(form->LastInputs().condition);
  if (panel_ == nullptr) {
    // The student goes on typing where the caret was.
    panel_ = NewSideWindow<QWidget>(form, QStringLiteral("PointExplainPanel"),
                                    QStringLiteral("Точка и условие"));
    // Closing destroys the panel. `panel_` is a `QPointer` and becomes null, so the next click
    // builds a new one.
    panel_->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(4, 4, 4, 4);
    text_ = new QTextBrowser(panel_);
    text_->setObjectName(QStringLiteral("PointExplainText"));
    text_->setToolTip(QStringLiteral("Условие по частям в точке, по которой вы щёлкнули"));
    layout->addWidget(text_);
    panel_->resize(620, 440);
    PlaceBeside(panel_, form);
    // Forgets the text browser and the marked pixel and removes the cross once the panel is gone.
    connect(panel_, &QObject::destroyed, this, [this] {
      text_ = nullptr;
      marked_.reset();
      extras_->Form()->PaintBox->SetOverlay(kOverlayKey, {});
    });
  }
  const PicturePoint point = PointAtPixel(form->State(), pixel);
  const std::string condition = conditionText_.toStdString();
  // Pascal's program gets the point in double, as its picture computes it.
  const plot::PlotState& state = form->State();
  // Pixels per unit. With `OriginX` 200 and `XMin.Ext()` -10, k is 20. Pixel (260, 150) with
  // `OriginY` 200 then gives x = 3.0 and y = 2.5; y grows upward, hence `OriginY` minus the pixel.
  const double k = state.OriginX / -static_cast<double>(state.XMin.Ext());
  const double pascalX = (pixel.x() - state.OriginX) / k;
  const double pascalY = (state.OriginY - pixel.y()) / k;
  const core::PointExplained explained =
      core::ExplainPoint(condition, point.x, point.y, pascalX, pascalY);
  const core::Language language = extras_->Language();
  // Only Pascal gets the step-by-step comparison and the difference. Any other language gets the
  // picture's reading plus that language's answer at the same double point.
  if (language == core::Language::pascal) {
    text_->setHtml(ExplanationHtml(conditionText_, point, explained.own, &explained.pascal,
                                   explained.difference));
  } else {
    text_->setHtml(ExplanationHtml(conditionText_, point, explained.own, nullptr, std::nullopt,
                                   StudentAnswerHtml(language, condition, pascalX, pascalY)));
  }
  // Remembered so `AfterPass` can re-explain this pixel after a rebuild.
  marked_ = pixel;
  // Under `kOverlayKey` the new cross replaces the previous one; it is a 9-pixel cross centred on
  // the pixel.
  form->PaintBox->SetOverlay(kOverlayKey, [pixel](QPainter& painter) {
    painter.setPen(QColor(0xd0, 0x30, 0x00));
    painter.drawLine(pixel.x() - 4, pixel.y(), pixel.x() + 4, pixel.y());
    painter.drawLine(pixel.x(), pixel.y() - 4, pixel.x(), pixel.y() + 4);
  });
  // Opened, the window takes the focus, so that Esc closes it at once; followed on a rebuild
  // while open, it leaves the focus where the user is typing.
  const bool opening = !panel_->isVisible();
  panel_->show();
  panel_->raise();
  if (opening) panel_->activateWindow();
}

// Always returns false, so the paint box still receives every event, wheel zoom included.
bool TPointExplain::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Only a left press starts a possible click.
    if (mouse->button() == Qt::LeftButton) pressed_ = PixelUnder(mouse->position());
  } else if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = PixelUnder(mouse->position());
    const int field = extras_->Form()->State().FieldSize;
    // A click, not a drag: released where it was pressed, on the picture.
    if (mouse->button() == Qt::LeftButton && pressed_ && (at - *pressed_).manhattanLength() <= 3 &&
        at.x() >= 0 && at.y() >= 0 && at.x() < field && at.y() < field) {
      ExplainPixel(at);
    }
    // Cleared on every release so a later release without a press explains nothing.
    pressed_.reset();
  }
  return false;
}

}  // namespace oblast
