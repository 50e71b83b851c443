/*
 * Runs the drill mode in the main window: a task is picked, the window is set up for it and
 * plotted, and after each finished pass the condition written in the log field is judged against
 * the task on a pool thread. The result comes back as a sentence for the status strip and the side
 * panel, plus overlay images on the paint box: a hatch, a tint for missing and extra parts, and a
 * ring with the point's coordinates for a wrong answer. A generation counter, bumped by each
 * judgement, task start and leave, lets late results and patience timers from an earlier state be
 * ignored. The answer, next and leave actions are enabled from task_ and wrongSeen_.
 */
#include "ui/drill/drill_mode.h"

#include <QFontMetrics>
#include <QFutureWatcher>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "core/colours.h"
#include "core/core.h"
#include "ui/drill/drill_chooser.h"
#include "ui/drill/task_panel.h"
#include "ui/frame/beside_picture.h"
#include "ui/frame/feature_frame.h"

namespace oblast {

namespace {

// The core's judgement: the condition read once, in the student's language, by the judgement
// alone.
core::DrillJudgement CoreJudge(const drill::Task& task, const std::string& condition,
                               core::Language language, const plot::PlotState& picture) {
  return core::JudgeDrillAt(task, condition, language, picture);
}

}  // namespace

TDrillMode::TDrillMode(TFeatureFrame* extras)
    : QObject(extras), extras_(extras), judge_(CoreJudge) {
  setObjectName(QStringLiteral("DrillMode"));
  extras->Offer(static_cast<TTaskUnderWay*>(this), this);
  TMainForm* form = extras->Form();

  using TPlace = TFeatureAction::TPlace;
  chooseAction_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("DrillChooseAction"),
       .text = QStringLiteral("Задачи…"),
       .toolTip = QStringLiteral("Решать задачу из сборника или из файла (Ctrl+T)"),
       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_T)},
      &TDrillMode::Choose);
  answerAction_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("DrillAnswerAction"),
       .text = QStringLiteral("Показать ответ"),
       .toolTip = QStringLiteral("Показать ответ после неверной попытки (Ctrl+Shift+T)"),
       .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
       .place = TPlace::Picture},
      &TDrillMode::ShowAnswer);
  leaveAction_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("DrillLeaveAction"),
       .text = QStringLiteral("Выйти из задачи"),
       .toolTip = QStringLiteral("Вернуться к свободной работе без задачи"),
       .place = TPlace::Picture},
      &TDrillMode::Leave);
  nextAction_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("DrillNextAction"),
       .text = QStringLiteral("Следующая задача"),
       .toolTip = QStringLiteral("Следующая задача из того же списка (Ctrl+Shift+N)"),
       .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
       .place = TPlace::Picture},
      &TDrillMode::Next);

  // The task under way stays in view beside the picture.
  panel_ = new TTaskPanel;
  // The panel belongs to the form but stays hidden until StartTask hands it to the area beside the
  // picture.
  panel_->setParent(form);
  panel_->hide();
  panel_->AddAction(answerAction_);
  panel_->AddAction(nextAction_);
  panel_->AddAction(leaveAction_);

  // Judging is driven by the form's end-of-pass signal, not by the Go button, so every finished
  // redraw during a task is checked.
  connect(form, &TMainForm::PassFinished, this, &TDrillMode::PassFinished);
  // With no task yet, this disables the answer, leave and next actions.
  UpdateActions();
}

void TDrillMode::Choose() {
  // The chooser offers the answer only when wrongSeen_ is set, the same condition ShowAnswer
  // checks for itself.
  TDrillChooser chooser(extras_->Form(), task_.has_value(), wrongSeen_);
  if (chooser.exec() != QDialog::Accepted) return;
  switch (chooser.Choice()) {
    case TDrillChooser::TChoice::Task:
      // Every task the chooser listed, not just the bank, becomes the series that Next walks
      // through.
      series_ = chooser.Tasks();
      StartTask(*chooser.ChosenTask());
      break;
    case TDrillChooser::TChoice::ShowAnswer:
      ShowAnswer();
      break;
    case TDrillChooser::TChoice::Leave:
      Leave();
      break;
    case TDrillChooser::TChoice::None:
      break;
  }
}

void TDrillMode::StartTask(const drill::Task& task) {
  ++generation_;  // a judgement of the previous task is stale
  judging_ = false;
  task_ = task;
  verdict_.reset();
  judgement_.reset();
  wrongSeen_ = false;
  TMainForm* form = extras_->Form();
  const core::Inputs inputs = core::TaskInputs(task);
  // The function field is filled from the task's inputs while the condition field is cleared for
  // the answer.
  form->FuncMemo->setPlainText(FromUtf8(inputs.texts.functionList));
  form->LogEdit->clear();
  panel_->SetTask(FromUtf8(task.title), FromUtf8(task.text));
  extras_->Beside()->SetPanel(panel_);
  extras_->Strip()->SetMessage(TStatusStrip::TSlot::Drill,
                               QStringLiteral("Задача «%1»: запишите условие и нажмите «Построить»")
                                   .arg(FromUtf8(task.title)));
  UpdateActions();
  // Size and scale are changed, and their handlers run, only when they differ; a single Go then
  // plots with the task's settings.
  if (form->SizeRB->ItemIndex() != inputs.sizeItem) {
    form->SizeRB->SetItemIndex(inputs.sizeItem);
    form->SizeRBClick();
  }
  if (form->ScaleBar->value() != inputs.scalePosition) {
    form->ScaleBar->setValue(inputs.scalePosition);
    form->ScaleBarChange();
  }
  form->GoBtnClick();
}

void TDrillMode::Leave() {
  if (!task_) return;
  // Bumping the generation drops any judgement still in flight and any pending patience timer.
  ++generation_;
  judging_ = false;
  task_.reset();
  verdict_.reset();
  judgement_.reset();
  wrongSeen_ = false;
  hatch_ = QImage();
  tint_ = QImage();
  extras_->Beside()->SetPanel(nullptr);
  panel_->hide();
  extras_->Strip()->Clear(TStatusStrip::TSlot::Drill);
  // With task_ already reset, this removes all three overlays from the paint box.
  UpdateOverlays();
  UpdateActions();
}

void TDrillMode::Next() {
  if (!task_) return;
  const auto inSeries = [this] {
    return std::find_if(series_.begin(), series_.end(),
                        [this](const drill::Task& t) { return t.id == task_->id; });
  };
  // When the current task's id is not in series_, the bank becomes the series.
  if (inSeries() == series_.end()) series_ = drill::Bank();
  auto at = inSeries();
  // Wraps to the first task after the last: in a series of 3 with the current task at index 2, the
  // next is index 0; a task still not found also starts the first one.
  if (at == series_.end() || ++at == series_.end()) at = series_.begin();
  // Only an empty series gets here, and nothing is started.
  if (at == series_.end()) return;
  const drill::Task next = *at;  // StartTask replaces the task the iterator points past
  StartTask(next);
}

void TDrillMode::ShowAnswer() {
  if (!task_ || !wrongSeen_) return;
  const QString answer = FromUtf8(task_->answer);
  // A QPointer, so clicking the message after the field is gone does nothing instead of touching a
  // deleted widget.
  QPointer<QPlainTextEdit> field = extras_->Form()->LogEdit;
  extras_->Strip()->SetMessage(
      TStatusStrip::TSlot::Drill,
      QStringLiteral("Ответ: %1 (щёлкните, чтобы вставить его в условие)").arg(answer),
      [field, answer] {
        if (field) field->setPlainText(answer);
      });
}

void TDrillMode::PassFinished() {
  if (!task_) return;
  // Only a pass that ran to its end is judged; any other end leaves the previous verdict as it
  // was.
  if (extras_->Form()->LastPassEnd() != plot::PassEnd::Finished) return;
  Judge();
}

void TDrillMode::Judge() {
  TMainForm* form = extras_->Form();
  // Each judgement takes a fresh generation; a later Judge, StartTask or Leave makes this one's
  // result be ignored when it arrives.
  const unsigned generation = ++generation_;
  judging_ = true;
  // The worker gets copies only: the window may change them, or close, while it judges.
  plot::PlotState picture;
  // Only the field size, the origin and the minimum corner are copied; the rest of PlotState keeps
  // its defaults.
  picture.FieldSize = form->State().FieldSize;
  picture.OriginX = form->State().OriginX;
  picture.OriginY = form->State().OriginY;
  picture.XMin = form->State().XMin;
  picture.YMin = form->State().YMin;
  auto promise = std::make_shared<QPromise<core::DrillJudgement>>();
  auto* watcher = new QFutureWatcher<core::DrillJudgement>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    // The watcher is always deleted, but a result is shown only for the current generation;
    // clearing judging_ there stops Patience from blanking the new verdict.
    if (generation != generation_ || watcher->future().resultCount() == 0) return;
    judging_ = false;
    ShowJudgement(watcher->future().result());
  });
  watcher->setFuture(promise->future());
  // Everything the job uses is captured by value, and the promise is shared so it lives until the
  // job finishes it.
  QThreadPool::globalInstance()->start(
      [promise, judge = judge_, task = *task_, condition = form->LastInputs().condition,
       language = extras_->Language(), picture] {
        promise->start();
        core::DrillJudgement judgement;
        try {
          judgement = judge(task, condition, language, picture);
        } catch (const std::exception&) {
          judgement.headline = "Не удалось проверить условие";
        }
        promise->addResult(std::move(judgement));
        promise->finish();
      });
  // If no result has come after kPatience, Patience clears the stale marks; a quick judgement
  // replaces the old picture directly, with no blank in between.
  QTimer::singleShot(kPatience, this, [this, generation] { Patience(generation); });
}

void TDrillMode::Patience(unsigned generation) {
  if (generation != generation_ || !judging_) return;
  // What is drawn speaks of the previous condition: away with it while this one is judged.
  judgement_.reset();
  tint_ = QImage();
  extras_->Strip()->SetMessage(TStatusStrip::TSlot::Drill, QStringLiteral("Проверяю…"));
  panel_->SetVerdict(QStringLiteral("Проверяю…"));
  UpdateOverlays();
}

void TDrillMode::ShowJudgement(core::DrillJudgement judgement) {
  judgement_ = std::move(judgement);
  using Kind = core::DrillJudgement::Kind;
  verdict_.reset();
  // A Blank judgement leaves verdict_ empty.
  if (judgement_->kind != Kind::Blank) verdict_ = judgement_->verdict;
  // wrongSeen_ is only ever set here and reset only by StartTask and Leave, so the answer stays
  // available after a later right attempt.
  if (judgement_->kind == Kind::CompileError || judgement_->kind == Kind::Wrong) wrongSeen_ = true;
  const QString sentence = FromUtf8(judgement_->Sentence());
  extras_->Strip()->SetMessage(TStatusStrip::TSlot::Drill, sentence);
  panel_->SetVerdict(sentence);
  // size is the picture's side; hatch and tint are row-major arrays of size*size, so with size 400
  // the pixel at row 2, column 5 is index 805.
  const int size = judgement_->size;
  hatch_ = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
  hatch_.fill(Qt::transparent);
  // With an empty hatch vector the loop does nothing and hatch_ stays fully transparent.
  for (int i = 0; i < size && !judgement_->hatch.empty(); ++i) {
    auto* line = reinterpret_cast<QRgb*>(hatch_.scanLine(i));
    for (int j = 0; j < size; ++j) {
      if (judgement_->hatch[static_cast<std::size_t>(i) * size + j]) line[j] = core::kDrillHatch;
    }
  }
  tint_ = QImage();
  if (!judgement_->tint.empty()) {
    tint_ = QImage(size, size, QImage::Format_ARGB32);
    tint_.fill(Qt::transparent);
    for (int i = 0; i < size; ++i) {
      auto* line = reinterpret_cast<QRgb*>(tint_.scanLine(i));
      for (int j = 0; j < size; ++j) {
        switch (judgement_->tint[static_cast<std::size_t>(i) * size + j]) {
          case core::DrillTint::Missing:
            line[j] = core::kDrillMissingTint;
            break;
          case core::DrillTint::Extra:
            line[j] = core::kDrillExtraTint;
            break;
          case core::DrillTint::None:
            break;
        }
      }
    }
  }
  UpdateOverlays();
  UpdateActions();
  // Judged is emitted only after the overlays and the actions are updated.
  emit Judged();
}

void TDrillMode::UpdateOverlays() {
  TPaintBox* box = extras_->Form()->PaintBox;
  if (!task_) {
    // With no task, all three overlays are replaced by empty ones.
    box->SetOverlay(kHatchKey, {});
    box->SetOverlay(kTintKey, {});
    box->SetOverlay(kMarkKey, {});
    return;
  }
  // The overlay closures capture copies, so a later change to hatch_ or tint_ shows only after
  // another UpdateOverlays.
  const QImage hatch = hatch_;
  const QImage tint = tint_;
  // The tint and the ring speak of the condition; over the exam's map, which is about the
  // program, they would be read as the program's, so they stay away while the map is on show.
  const QPointer<TFeatureFrame> frame(extras_);
  const auto mapOnShow = [frame] {
    return frame && frame->ExamMap() != nullptr && frame->ExamMap()->MapOnShow();
  };
  box->SetOverlay(kTintKey, tint.isNull() ? TPaintBox::TOverlay{} : [tint, mapOnShow](QPainter& p) {
    if (!mapOnShow()) p.drawImage(0, 0, tint);
  });
  box->SetOverlay(
      kHatchKey,
      hatch.isNull() ? TPaintBox::TOverlay{} : [hatch](QPainter& p) { p.drawImage(0, 0, hatch); });
  // The ring is drawn only for a Wrong judgement; every other case clears the mark overlay.
  if (judgement_ && judgement_->kind == core::DrillJudgement::Kind::Wrong) {
    const QPointF at(judgement_->markX, judgement_->markY);
    const QString caption = FromUtf8(judgement_->caption);
    const int size = judgement_->size;
    box->SetOverlay(kMarkKey, [at, caption, size, mapOnShow](QPainter& p) {
      if (mapOnShow()) return;
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(QColor::fromRgba(core::kDrillMark), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(at, 5, 5);
      p.drawLine(at + QPointF(-8, 0), at + QPointF(-3, 0));
      p.drawLine(at + QPointF(3, 0), at + QPointF(8, 0));
      p.drawLine(at + QPointF(0, -8), at + QPointF(0, -3));
      p.drawLine(at + QPointF(0, 3), at + QPointF(0, 8));
      // The point's coordinates beside the ring, on a pale ground, kept inside the picture.
      QFont font = p.font();
      font.setPixelSize(11);
      p.setFont(font);
      const QFontMetrics metrics(font);
      QRectF box(0, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
      box.moveBottomLeft(at + QPointF(8, -6));
      // The label starts above and right of the ring, moves left of it past the right edge and
      // below it past the top: at (395, 3) with size 400 it ends at x 387 and starts at y 9.
      if (box.right() > size) box.moveRight(at.x() - 8);
      if (box.top() < 0) box.moveTop(at.y() + 6);
      p.fillRect(box, QColor(255, 255, 255, 210));
      p.drawText(box, Qt::AlignCenter, caption);
    });
  } else {
    box->SetOverlay(kMarkKey, {});
  }
}

void TDrillMode::UpdateActions() {
  // The answer needs a wrong attempt seen on the current task; leave and next need only a task.
  answerAction_->setEnabled(task_.has_value() && wrongSeen_);
  leaveAction_->setEnabled(task_.has_value());
  nextAction_->setEnabled(task_.has_value());
}

}  // namespace oblast
