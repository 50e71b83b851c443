#include "ui/comforts/pointer_coords.h"

#include <QMouseEvent>
#include <cmath>

#include "ui/frame/picture_point.h"

namespace oblast {

QPoint PixelUnder(QPointF position) {
  return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

TPointerCoords::TPointerCoords(TFeatureFrame* extras) : QObject(extras), extras_(extras) {
  setObjectName(QStringLiteral("PointerCoords"));
  TPaintBox* box = extras->Form()->PaintBox;
  box->setMouseTracking(true);
  box->installEventFilter(this);
  connect(extras->Form(), &TMainForm::PassFinished, this, &TPointerCoords::AfterPass);
  // The line answers for the picture on show: it changes with the picture under a resting pointer.
  if (const TPascalAnswers* pascalView = extras->PascalAnswers()) {
    connect(pascalView->ShowAction(), &QAction::toggled, this, [this] {
      if (inside_) Show(last_);
    });
  }
}

namespace {

// One reading's answer at a point: yes, no, or it cannot answer there.
enum class TSays { Yes, No, Cannot };

TSays Says(OwnVerdict::Answer answer) {
  switch (answer) {
    case OwnVerdict::Answer::Belongs:
      return TSays::Yes;
    case OwnVerdict::Answer::Outside:
      return TSays::No;
    case OwnVerdict::Answer::Error:
      break;
  }
  return TSays::Cannot;
}

TSays Says(pascal::Answer::Kind answer) {
  switch (answer) {
    case pascal::Answer::Kind::Yes:
      return TSays::Yes;
    case pascal::Answer::Kind::No:
      return TSays::No;
    case pascal::Answer::Kind::Runtime:
      break;
  }
  return TSays::Cannot;
}

QString OwnWords(TSays says) {
  switch (says) {
    case TSays::Yes:
      return QStringLiteral("принадлежит");
    case TSays::No:
      return QStringLiteral("не принадлежит");
    case TSays::Cannot:
      break;
  }
  return QStringLiteral("условие не вычисляется");
}

QString PascalWords(TSays says) {
  return says == TSays::Cannot ? QStringLiteral("ошибка выполнения") : OwnWords(says);
}

}  // namespace

QString TPointerCoords::TextAt(QPoint pixel) {
  TMainForm* form = extras_->Form();
  // The picture shows the condition of its last pass; before the first one, the typed one.
  if (!verdict_) conditionText_ = QString::fromStdString(form->LastInputs().condition);
  if (!verdict_) verdict_ = std::make_unique<OwnVerdict>(conditionText_.toStdString());
  const PicturePoint point = PointAtPixel(form->State(), pixel);
  const QString where = CoordinatesText(point) + QStringLiteral("   ");
  // The exam's map: what the program prints there, once the map shows it.
  if (const TExamMapAnswers* exam = extras_->ExamMap(); exam != nullptr && exam->MapOnShow()) {
    const std::optional<std::string> outcome = exam->OutcomeAt(point.x.Value(), point.y.Value());
    if (!outcome) return CoordinatesText(point);
    return where + QStringLiteral("Программа ") + QString::fromStdString(*outcome);
  }
  const std::string_view title = core::LanguageTitle(extras_->Language());
  const QString language = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
  const TSays own = Says(verdict_->At(point.x, point.y));
  // Pascal's answer there, once it is known for the picture on show.
  const TPascalAnswers* pascalView = extras_->PascalAnswers();
  const auto answer = pascalView != nullptr ? pascalView->AnswerAt(pixel) : std::nullopt;
  if (pascalView != nullptr && pascalView->Showing() && answer) {
    // The picture of Pascal's answer: its answer first, the built picture's where it differs.
    const TSays pascal = Says(*answer);
    if (pascal == own) {
      return where + language + QStringLiteral(": ") + PascalWords(pascal) +
             (pascal == TSays::Cannot ? QString() : QStringLiteral(" области"));
    }
    return where + language + QStringLiteral(": ") + PascalWords(pascal) +
           QStringLiteral(", рисунок: ") + OwnWords(own);
  }
  if (answer && Says(*answer) != own) {
    return where + QStringLiteral("Рисунок: ") + OwnWords(own) + QStringLiteral(", ") + language +
           QStringLiteral(": ") + PascalWords(Says(*answer));
  }
  return where +
         (own == TSays::Cannot ? OwnWords(own) : OwnWords(own) + QStringLiteral(" области"));
}

void TPointerCoords::Show(QPoint pixel) {
  TMainForm* form = extras_->Form();
  const int field = form->State().FieldSize;
  last_ = pixel;
  if (form->Building() || pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= field ||
      pixel.y() >= field) {
    extras_->Strip()->Clear(TStatusStrip::TSlot::Pointer);
    return;
  }
  extras_->Strip()->SetMessage(TStatusStrip::TSlot::Pointer, TextAt(pixel));
}

void TPointerCoords::AfterPass() {
  conditionText_ = QString::fromStdString(extras_->Form()->LastInputs().condition);
  verdict_ = std::make_unique<OwnVerdict>(conditionText_.toStdString());
  // The signal comes from inside the window's pass loop; the strip speaks once it is done.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (inside_) Show(last_);
      },
      Qt::QueuedConnection);
}

bool TPointerCoords::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
      inside_ = true;
      Show(PixelUnder(static_cast<QMouseEvent*>(event)->position()));
      break;
    case QEvent::Enter:
      inside_ = true;
      break;
    case QEvent::Leave:
    case QEvent::Hide:
      inside_ = false;
      extras_->Strip()->Clear(TStatusStrip::TSlot::Pointer);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace oblast
