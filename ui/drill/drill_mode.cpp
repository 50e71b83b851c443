#include "ui/drill/drill_mode.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "core/task_worksheet.h"
#include "plot/defaults.h"
#include "plot/view_choices.h"
#include "ui/drill/drill_chooser.h"
#include "ui/drill/task_panel.h"
#include "ui/frame/beside_picture.h"
#include "ui/frame/feature_frame.h"

namespace oblast {

namespace {

constexpr auto kYes = static_cast<std::uint8_t>(pascal::Answer::Kind::Yes);
constexpr auto kRuntime = static_cast<std::uint8_t>(pascal::Answer::Kind::Runtime);

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TDrillMode::TDrillMode(TFeatureFrame* extras) : QObject(extras), extras_(extras) {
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
  panel_->setParent(form);
  panel_->hide();
  panel_->AddAction(answerAction_);
  panel_->AddAction(nextAction_);
  panel_->AddAction(leaveAction_);

  connect(form, &TMainForm::PassFinished, this, &TDrillMode::PassFinished);
  UpdateActions();
}

void TDrillMode::Choose() {
  TDrillChooser chooser(extras_->Form(), task_.has_value(), wrongSeen_);
  if (chooser.exec() != QDialog::Accepted) return;
  switch (chooser.Choice()) {
    case TDrillChooser::TChoice::Task:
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
  task_ = task;
  verdict_.reset();
  wrongSeen_ = false;
  TMainForm* form = extras_->Form();
  QStringList lines;
  for (const std::string& line : task.funcs) lines << FromUtf8(line);
  form->FuncMemo->setPlainText(lines.join(QLatin1Char('\n')));
  form->LogEdit->clear();
  panel_->SetTask(FromUtf8(task.title), FromUtf8(task.text));
  extras_->Beside()->SetPanel(panel_);
  extras_->Strip()->SetMessage(TStatusStrip::TSlot::Drill,
                               QStringLiteral("Задача «%1»: запишите условие и нажмите «Построить»")
                                   .arg(FromUtf8(task.title)));
  UpdateActions();
  const int sizeItem = SizeItemOf(task.size).value_or(kDefaultSizeItem);
  if (form->SizeRB->ItemIndex() != sizeItem) {
    form->SizeRB->SetItemIndex(sizeItem);
    form->SizeRBClick();
  }
  const int position = ScalePositionOf(task.range).value_or(kDefaultScalePosition);
  if (form->ScaleBar->value() != position) {
    form->ScaleBar->setValue(position);
    form->ScaleBarChange();
  }
  form->GoBtnClick();
}

void TDrillMode::Leave() {
  if (!task_) return;
  task_.reset();
  verdict_.reset();
  wrongSeen_ = false;
  hatch_ = QImage();
  tint_ = QImage();
  extras_->Beside()->SetPanel(nullptr);
  panel_->hide();
  extras_->Strip()->Clear(TStatusStrip::TSlot::Drill);
  UpdateOverlays();
  UpdateActions();
}

void TDrillMode::Next() {
  if (!task_) return;
  const auto inSeries = [this] {
    return std::find_if(series_.begin(), series_.end(),
                        [this](const drill::Task& t) { return t.id == task_->id; });
  };
  if (inSeries() == series_.end()) series_ = drill::Bank();
  auto at = inSeries();
  if (at == series_.end() || ++at == series_.end()) at = series_.begin();
  if (at == series_.end()) return;
  const drill::Task next = *at;  // StartTask replaces the task the iterator points past
  StartTask(next);
}

void TDrillMode::ShowAnswer() {
  if (!task_ || !wrongSeen_) return;
  const QString answer = FromUtf8(task_->answer);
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
  if (extras_->Form()->LastPassEnd() != PassEnd::Finished) return;
  Judge();
  UpdateOverlays();
  UpdateActions();
}

void TDrillMode::Judge() {
  TMainForm* form = extras_->Form();
  const std::string condition = form->LastInputs().condition;
  TStatusStrip* strip = extras_->Strip();
  const PlotState& state = form->State();
  const int size = state.FieldSize;
  const double range = -state.XMin.Value();
  tint_ = QImage();
  verdict_.reset();

  // The task's region at the picture's own pixels and scale.
  const pascal::CompileResult answer = pascal::CompileCondition(task_->answer);
  std::vector<std::uint8_t> target;
  if (answer.expression && size > 0) {
    target = drill::AnswerRaster(drill::TConditionMembership(answer.expression), size,
                                 static_cast<int>(std::lround(range)));
  }
  hatch_ = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
  hatch_.fill(Qt::transparent);
  for (int i = 0; i < size && !target.empty(); ++i) {
    auto* line = reinterpret_cast<QRgb*>(hatch_.scanLine(i));
    for (int j = 0; j < size; ++j) {
      if (target[static_cast<std::size_t>(i) * size + j] == kYes && core::OnHatchLine(i, j)) {
        line[j] = kHatchColour;
      }
    }
  }

  if (QString::fromStdString(condition).trimmed().isEmpty()) {
    strip->SetMessage(TStatusStrip::TSlot::Drill,
                      QStringLiteral("Запишите условие и нажмите «Построить»"));
    return;
  }
  const pascal::CompileResult student = pascal::CompileCondition(condition);
  if (!student.expression) {
    const pascal::CompileError error = student.error.value_or(pascal::CompileError{});
    strip->SetMessage(
        TStatusStrip::TSlot::Drill,
        QStringLiteral("Неверно: условие не компилируется (строка %1, столбец %2): %3")
            .arg(error.line)
            .arg(error.column)
            .arg(FromUtf8(error.message)));
    drill::Verdict v;
    v.kind = drill::Verdict::Kind::CompileError;
    v.error = error;
    verdict_ = v;
    wrongSeen_ = true;
    return;
  }
  // The verdict is the core's, as every front end's; the regions here only put it into words and
  // tint the picture.
  verdict_ = core::JudgeDrill(condition, *task_);
  const drill::TConditionMembership studentRegion(student.expression);
  const drill::TConditionMembership answerRegion(answer.expression);
  if (verdict_->kind == drill::Verdict::Kind::Correct) {
    strip->SetMessage(TStatusStrip::TSlot::Drill, QStringLiteral("Верно!"));
    return;
  }
  wrongSeen_ = true;
  // The point, then in words what each says there and what the compiled program prints.
  const drill::Counterexample& first = verdict_->examples.front();
  strip->SetMessage(TStatusStrip::TSlot::Drill,
                    QStringLiteral("Неверно: ") +
                        FromUtf8(drill::DescribeCounterexample(first)) + QStringLiteral(" (") +
                        FromUtf8(drill::CounterexampleSentence(first, answerRegion,
                                                               studentRegion)) +
                        QStringLiteral(")"));
  if (target.empty()) return;
  const std::vector<std::uint8_t> mine =
      drill::AnswerRaster(studentRegion, size, static_cast<int>(std::lround(range)));
  tint_ = QImage(size, size, QImage::Format_ARGB32);
  tint_.fill(Qt::transparent);
  for (int i = 0; i < size; ++i) {
    auto* line = reinterpret_cast<QRgb*>(tint_.scanLine(i));
    for (int j = 0; j < size; ++j) {
      const std::size_t k = static_cast<std::size_t>(i) * size + j;
      const bool inTask = target[k] == kYes;
      const bool inMine = mine[k] == kYes;
      // A pixel where the condition stops the program is wrong either way.
      if (inTask && (!inMine || mine[k] == kRuntime)) line[j] = kMissingTint;
      if (!inTask && (inMine || mine[k] == kRuntime)) line[j] = kExtraTint;
    }
  }
}

void TDrillMode::UpdateOverlays() {
  TPaintBox* box = extras_->Form()->PaintBox;
  if (!task_) {
    box->SetOverlay(kHatchKey, {});
    box->SetOverlay(kTintKey, {});
    box->SetOverlay(kMarkKey, {});
    return;
  }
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
  if (verdict_ && verdict_->kind == drill::Verdict::Kind::Wrong) {
    const PlotState& state = extras_->Form()->State();
    const double k = state.OriginX / -state.XMin.Value();
    const drill::Counterexample e = verdict_->examples.front();
    const QPointF at(state.OriginX + e.x * k + 0.5, state.OriginY - e.y * k + 0.5);
    const QString caption = FromUtf8(drill::TwoDecimalCaption(e));
    const int size = state.FieldSize;
    box->SetOverlay(kMarkKey, [at, caption, size, mapOnShow](QPainter& p) {
      if (mapOnShow()) return;
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(QColor::fromRgba(kMarkColour), 2));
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
  answerAction_->setEnabled(task_.has_value() && wrongSeen_);
  leaveAction_->setEnabled(task_.has_value());
  nextAction_->setEnabled(task_.has_value());
}

}  // namespace oblast
