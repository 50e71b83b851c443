#include "ui/exam/exam_mode.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/core.h"
#include "core/exam_sheet.h"
#include "ui/frame/feature_frame.h"
#include "ui/frame/picture_point.h"

namespace oblast {

namespace {
// A title bar's height, guessed until the window has been shown once.
constexpr int kTitleGuess = 32;
constexpr int kGap = 8;
}  // namespace

TExamPlacement PlaceExamWindow(const QRect& screen, const QRect& formFrame, const QRect& picture,
                               QSize window, QSize minimum, int frameTop) {
  TExamPlacement place;
  int width = std::min(window.width(), screen.width());
  const int height =
      std::min(window.height(), std::max(minimum.height(), screen.height() - frameTop));
  int x = formFrame.right() + 1 + kGap;
  if (x + width > screen.right() + 1) {
    // Over the main window's right part, right of the picture; the main window moves left when
    // even that leaves too little room.
    x = std::max(screen.right() + 1 - width, picture.right() + 1 + kGap);
    const int over = x + width - (screen.right() + 1);
    if (over > 0) {
      place.formShift = std::min(over, std::max(0, formFrame.left() - screen.left()));
      x -= place.formShift;
    }
    // Still short of room: narrower, down to the least the window can show.
    width = std::max(std::min(width, screen.right() + 1 - x), std::min(minimum.width(), width));
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - width));
  }
  place.size = QSize(width, height);
  const int frameHeight = height + frameTop;
  const int y = std::clamp(formFrame.top(), screen.top(),
                           std::max(screen.top(), screen.bottom() + 1 - frameHeight));
  place.frame = QPoint(x, y);
  return place;
}

TExamMode::TExamMode(TFeatureFrame* extras) : QObject(extras), extras_(extras) {
  setObjectName(QStringLiteral("ExamMode"));
  extras->Offer(static_cast<TExamMapAnswers*>(this), this);
  TMainForm* form = extras->Form();
  action_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("ExamAction"),
       .text = QStringLiteral("Программа"),
       .toolTip = QStringLiteral("Программа экзамена: карта, области A, B, C…, таблица (Ctrl+E)"),
       .shortcut = QKeySequence(QStringLiteral("Ctrl+E")),
       .checkable = true},
      &TExamMode::SetActive);

  window_ = new TExamWindow(form);
  window_->installEventFilter(this);
  form->PaintBox->installEventFilter(this);
  paintBox_ = form->PaintBox;
  connect(window_, &TExamWindow::Changed, this, &TExamMode::RedrawMap);
  connect(form, &TMainForm::PassFinished, this, [this] {
    if (active_) TaskFromMainWindow();
  });
}

void TExamMode::SetActive(bool active) {
  if (active == active_) {
    if (active) window_->raise();
    return;
  }
  active_ = active;
  action_->setChecked(active);
  TMainForm* form = extras_->Form();
  TPaintBox* box = form->PaintBox;
  if (active) {
    TaskFromMainWindow();
    if (!placed_) {
      // beside the main window, where the screen has room, so the map stays in view
      placed_ = true;
      const QRect screen = form->screen() ? form->screen()->availableGeometry() : QRect();
      if (!screen.isEmpty()) {
        const int frameTop = window_->geometry().top() - window_->frameGeometry().top();
        const TExamPlacement place = PlaceExamWindow(
            screen, form->frameGeometry(), QRect(box->mapToGlobal(QPoint()), box->size()),
            window_->size(), window_->minimumSizeHint(),
            frameTop > 0 ? frameTop : kTitleGuess);
        if (place.formShift > 0) form->move(form->pos() - QPoint(place.formShift, 0));
        window_->resize(place.size);
        window_->move(place.frame);
      }
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
  } else {
    box->SetShownPicture(nullptr);
    box->SetOverlay(kLettersOverlay, {});
    window_->hide();
  }
  box->update();
}

bool TExamMode::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close) SetActive(false);
  if (watched == paintBox_ && active_ && DragLetter(event)) return true;
  return QObject::eventFilter(watched, event);
}

// Press on a letter, move, release over a region: the letter goes there. The press, the moves and
// the release are the drag's alone (no point is explained).
bool TExamMode::DragLetter(QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint pixel = PixelUnder(mouse->position());
  if (type == QEvent::MouseButtonPress) {
    if (mouse->button() != Qt::LeftButton) return false;
    const int size = extras_->Form()->State().PicBmp.Width();
    const double reach = std::max(8, size / 30);
    for (std::size_t i = 0; i < letters_.size(); ++i) {
      const QPointF d = letters_[i].first - QPointF(pixel);
      if (std::abs(d.x()) <= reach && std::abs(d.y()) <= reach) {
        dragged_ = static_cast<int>(i);
        dragAt_ = letters_[i].first;
        return true;
      }
    }
    return false;
  }
  if (dragged_ < 0) return false;
  dragAt_ = QPointF(pixel);
  if (type == QEvent::MouseMove) {
    DrawLetters();
    return true;
  }
  const int letter = dragged_;
  dragged_ = -1;
  const int size = extras_->Form()->State().PicBmp.Width();
  const double range = -extras_->Form()->State().XMin.Value();
  // Changed redraws the map with the letters as they now are; off a region it snaps back
  if (!window_->PlaceLetter(letters_[static_cast<std::size_t>(letter)].second.toStdString(),
                            exam::PixelX(pixel.x(), size, range),
                            exam::PixelY(pixel.y(), size, range)))
    DrawLetters();
  return true;
}

bool TExamMode::MapOnShow() const {
  return active_ && &extras_->Form()->PaintBox->ShownPicture() == &map_;
}

std::optional<std::string> TExamMode::OutcomeAt(double x, double y) const {
  if (window_->OutputsHidden()) return std::nullopt;
  return window_->OutcomeAt(x, y);
}

void TExamMode::TaskFromMainWindow() {
  TMainForm* form = extras_->Form();
  const std::vector<std::string> lines = plot::InputsFromFields(form->LastInputs()).funcLines;
  core::Language language = core::Language::pascal;
  if (const TStudentLanguage* student = extras_->StudentLanguage()) language = student->Chosen();
  window_->SetLanguage(language);
  const double range = -form->State().XMin.Value();
  // With a drill task chosen, the task's answer is the region, and the exam's wrong program
  // of the task (where the bank has one) comes into the editor once, when the task starts.
  const TTaskUnderWay* drill = extras_->TaskUnderWay();
  if (drill != nullptr && drill->Current()) {
    const drill::Task& task = *drill->Current();
    const exam::TaskExam posed = core::PosedExam(task);
    window_->SetTask(lines, range, task.answer, posed.letters);
    window_->SetSaveTarget(task);
    if (task.id != programTask_) {
      programTask_ = task.id;
      if (posed.program.empty()) {
        window_->PoseNoProgram();
      } else {
        window_->PoseProgram(QString::fromStdString(posed.program));
      }
    }
    return;
  }
  if (!programTask_.empty()) window_->PoseProgram({});
  programTask_.clear();
  window_->SetSaveTarget(std::nullopt);
  // The free mode's region is the main window's condition, in the language it is written in.
  window_->SetTask(lines, range, form->LastInputs().condition, {}, language);
}

// The built picture with its white background and fill replaced by the colour of what the
// program prints at each pixel; grid, axes and graphs stay on top.
void TExamMode::RedrawMap() {
  if (!active_) return;
  TMainForm* form = extras_->Form();
  TPaintBox* box = form->PaintBox;
  const plot::Picture& built = form->State().PicBmp;
  const int size = built.Width();
  if (!window_->Readable() || size == 0 || built.Height() != size) {
    letters_.clear();
    dragged_ = -1;
    box->SetShownPicture(nullptr);
    box->SetOverlay(kLettersOverlay, {});
    box->update();
    return;
  }
  const double range = -form->State().XMin.Value();
  // While the posed table waits for the student, the map keeps the outputs to itself: the
  // graphs cut the white square into the lettered regions, and that is all.
  const bool hidden = window_->OutputsHidden();
  const std::vector<exam::OutputClass> classes =
      hidden ? std::vector<exam::OutputClass>() : window_->MapClasses(size, range);
  map_ = core::ExamMap(built, classes);
  box->SetShownPicture(&map_);
  const exam::RegionMap* regions = window_->Regions();
  letters_.clear();
  dragged_ = -1;
  if (regions != nullptr) {
    for (const core::LetterAt& at : core::LettersAt(*regions, size, range)) {
      letters_.push_back({QPointF(at.column, at.row), QString::fromStdString(at.letter)});
    }
  }
  DrawLetters();
}

// The letters over the map; the one being dragged under the pointer, a dashed ring around it.
void TExamMode::DrawLetters() {
  TPaintBox* box = extras_->Form()->PaintBox;
  const int size = extras_->Form()->State().PicBmp.Width();
  std::vector<std::pair<QPointF, QString>> letters = letters_;
  std::optional<QPointF> ring;
  if (dragged_ >= 0 && dragged_ < static_cast<int>(letters.size())) {
    letters[static_cast<std::size_t>(dragged_)].first = dragAt_;
    ring = dragAt_;
  }
  box->SetOverlay(kLettersOverlay, [letters, size, ring](QPainter& painter) {
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(11, size / 22));
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [at, letter] : letters) {
      QPainterPath path;
      const QFontMetricsF metrics(font);
      path.addText(at.x() - metrics.horizontalAdvance(letter) / 2,
                   at.y() + metrics.ascent() / 2 - 1, font, letter);
      painter.setPen(QPen(Qt::white, 3));
      painter.drawPath(path);
      painter.fillPath(path, QColor(0x10, 0x30, 0xA0));
    }
    if (ring) {
      painter.setPen(QPen(QColor(0x10, 0x30, 0xA0), 1, Qt::DashLine));
      painter.setBrush(Qt::NoBrush);
      const double r = std::max(11, size / 22) * 0.9;
      painter.drawEllipse(*ring, r, r);
    }
  });
  box->update();
}

}  // namespace oblast
