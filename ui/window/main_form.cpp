#include "ui/window/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <utility>

#include "plot/defaults.h"
#include "ui/window/caption.h"
#include "ui/window/fonts.h"
#include "ui/window/help_glyph.h"
#include "ui/window/memo_height.h"
#include "ui/window/screen_position.h"
#include "ui/window/window_icon.h"

#ifndef OBLAST_WEB_ADDRESS
#define OBLAST_WEB_ADDRESS "oblast.example.org"
#endif

namespace oblast {

namespace {

// The pale yellow of the function list: red 254, green 254, blue 226.
constexpr QRgb kFuncMemoColour = qRgb(254, 254, 226);

template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

QLabel* MakeLabel(const QString& name, QWidget* parent, int left, int top, const QString& text) {
  auto* label = Named(new QLabel(text, parent), name);
  label->move(left, top);
  label->adjustSize();
  return label;
}

TPanel* MakeDocked(const QString& name, QWidget* parent, TAlign align, int extent,
                   TPanel::TBevel bevel = TPanel::TBevel::bvNone) {
  auto* panel = new TPanel(name, parent, bevel);
  SetAlign(panel, align);
  if (align == TAlign::alLeft || align == TAlign::alRight) {
    panel->resize(extent, 0);
  } else {
    panel->resize(0, extent);
  }
  return panel;
}

QPlainTextEdit* MakeMemo(const QString& name, QWidget* parent, const QString& hint) {
  auto* memo = Named(new QPlainTextEdit(parent), name);
  memo->setFont(FontWithCellHeight(kMonoFamily, 16, true));
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setTabChangesFocus(true);
  memo->setToolTip(hint);
  return memo;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(kMainCaption);
  setFont(FontWithCellHeight(kSansFamily, 13));
  resize(kClientWidth, kClientHeight);
  CreateComponents();
  FormCreate();
  HelpForm = new THelpForm(this);
  qApp->installEventFilter(this);
}

TMainForm::~TMainForm() {
  qApp->removeEventFilter(this);
}

void TMainForm::CreateComponents() {
  CreateFunctionList();
  CreateConditionRow();
  CreateFooter();
  CreateScale();
  CreatePicture();
  SetTabChain();
}

// The function list at the top, with the help button, and its splitter.
void TMainForm::CreateFunctionList() {
  using TBevel = TPanel::TBevel;

  Panel1 = MakeDocked(QStringLiteral("Panel1"), this, TAlign::alTop, 94, TBevel::bvLowered);
  Panel6 = MakeDocked(QStringLiteral("Panel6"), Panel1, TAlign::alTop, 24);
  Label3 = MakeLabel(QStringLiteral("Label3"), Panel6, 4, 2,
                     QStringLiteral("Построить графики функций:"));
  Panel11 = MakeDocked(QStringLiteral("Panel11"), Panel6, TAlign::alRight, 32);
  HelpBtn = Named(new QToolButton(Panel11), QStringLiteral("HelpBtn"));
  HelpBtn->setGeometry(6, -1, 25, 25);
  HelpBtn->setAutoRaise(true);
  HelpBtn->setFocusPolicy(Qt::NoFocus);
  HelpBtn->setIcon(QIcon(HelpGlyph(devicePixelRatioF())));
  HelpBtn->setIconSize(QSize(20, 20));
  HelpBtn->setToolTip(QStringLiteral("Справка"));
  connect(HelpBtn, &QToolButton::clicked, this, &TMainForm::HelpBtnClick);
  FuncMemo = MakeMemo(QStringLiteral("FuncMemo"), Panel1,
                      QStringLiteral("Здесь нужно ввести функции, которые нужно построить "
                                     "(каждая функция в отдельной строке). "));
  SetAlign(FuncMemo, TAlign::alClient);
  QPalette yellow = FuncMemo->palette();
  yellow.setColor(QPalette::Base, QColor(kFuncMemoColour));
  FuncMemo->setPalette(yellow);
  QStringList funcLines;
  for (std::string_view line : plot::kDefaultFuncLines) {
    funcLines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  }
  FuncMemo->setPlainText(funcLines.join(QLatin1Char('\n')));

  Splitter1 = new TSplitter(QStringLiteral("Splitter1"), this, Panel1);
  SetAlign(Splitter1, TAlign::alTop);
  Splitter1->resize(0, 3);
  // The function list keeps two lines in view; the window's height follows the splitter.
  Splitter1->SetMinSizedHeight(24 + 2 + MemoHeightForLines(FuncMemo, 2));
  connect(Splitter1, &TSplitter::Moved, this, &TMainForm::FollowPanel1);
}

// The condition, the size group and the Build button.
void TMainForm::CreateConditionRow() {
  Panel2 = MakeDocked(QStringLiteral("Panel2"), this, TAlign::alClient, 0);
  Panel3 = MakeDocked(QStringLiteral("Panel3"), Panel2, TAlign::alTop, 129);
  Label1 = MakeLabel(QStringLiteral("Label1"), Panel3, 7, 10, QStringLiteral("Область"));
  LogEdit = MakeMemo(QStringLiteral("LogEdit"), Panel3,
                     QStringLiteral("Здесь нужно ввести условие, которое задает область."));
  LogEdit->setGeometry(73, 8, 424, 73);
  Label4 = MakeLabel(QStringLiteral("Label4"), Panel3, 7, 97, QStringLiteral("Размер поля:"));
  SizeRB = new TRadioGroup(QStringLiteral("SizeRB"), Panel3,
                           {QStringLiteral("100x100"), QStringLiteral("200x200"),
                            QStringLiteral("300x300"), QStringLiteral("400x400")},
                           4);
  SizeRB->setGeometry(101, 78, 348, 43);
  SizeRB->SetItemIndex(plot::kDefaultSizeItem);
  connect(SizeRB, &TRadioGroup::Click, this, &TMainForm::SizeRBClick);
  Panel4 = MakeDocked(QStringLiteral("Panel4"), Panel3, TAlign::alRight, 132);
  GoBtn = Named(new QPushButton(QStringLiteral("Построить (F9)"), Panel4), QStringLiteral("GoBtn"));
  GoBtn->setGeometry(7, 8, 118, 25);
  GoBtn->setDefault(true);
  GoBtn->setToolTip(QStringLiteral("Построить область, заданную условием"));
  connect(GoBtn, &QPushButton::clicked, this, &TMainForm::GoBtnClick);
}

// The authors' line and the site's link at the foot.
void TMainForm::CreateFooter() {
  Panel9 = MakeDocked(QStringLiteral("Panel9"), Panel2, TAlign::alBottom, 27);
  Label6 = MakeLabel(QStringLiteral("Label6"), Panel9, 8, 5,
                     QStringLiteral("© Авторы программы oblast"));
  Label6->setFont(FontWithCellHeight(kSansFamily, 13));
  QPalette black = Label6->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  Label6->setPalette(black);
  Panel10 = MakeDocked(QStringLiteral("Panel10"), Panel9, TAlign::alRight, 161);
  vzURLLabel2 = Named(new TvzURLLabel(Panel10), QStringLiteral("vzURLLabel2"));
  vzURLLabel2->SetProtocol(TInternetProtocol::ipWWW);
  QFont linkFont = FontWithCellHeight(kSansFamily, 13);
  linkFont.setUnderline(true);
  vzURLLabel2->setFont(linkFont);
  vzURLLabel2->setText(QStringLiteral(OBLAST_WEB_ADDRESS));
  vzURLLabel2->setToolTip(QStringLiteral("Сайт автора"));
  vzURLLabel2->setGeometry(5, 5, 147, 16);
  vzURLLabel2->adjustSize();
}

// The scale bar left of the picture.
void TMainForm::CreateScale() {
  Panel5 = MakeDocked(QStringLiteral("Panel5"), Panel2, TAlign::alLeft, 73);
  Label2 = MakeLabel(QStringLiteral("Label2"), Panel5, 7, 0, QStringLiteral("Масштаб"));
  ScaleBar = new TTrackBar(QStringLiteral("ScaleBar"), Panel5);
  ScaleBar->setGeometry(18, 19, 45, 158);
  ScaleBar->setRange(-4, 4);
  ScaleBar->setValue(plot::kDefaultScalePosition);
  ScaleBar->setToolTip(QStringLiteral("Масштаб графика"));
}

// The picture in its scroll box, the progress bar under it.
void TMainForm::CreatePicture() {
  using TBevel = TPanel::TBevel;

  Panel7 = MakeDocked(QStringLiteral("Panel7"), Panel2, TAlign::alClient, 0, TBevel::bvLowered);
  Panel8 = MakeDocked(QStringLiteral("Panel8"), Panel7, TAlign::alBottom, 16, TBevel::bvLowered);
  ProgrBar = Named(new QProgressBar(Panel8), QStringLiteral("ProgrBar"));
  ProgrBar->setGeometry(0, 0, 400, 16);
  ProgrBar->setRange(0, 100);
  ProgrBar->setValue(50);
  ProgrBar->setTextVisible(false);
  ScrollBox1 = Named(new QScrollArea(Panel7), QStringLiteral("ScrollBox1"));
  SetAlign(ScrollBox1, TAlign::alClient);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setFocusPolicy(Qt::NoFocus);
  ScrollBox1->setWidgetResizable(false);
  scrollContent_ = new QWidget;
  scrollContent_->setObjectName(QStringLiteral("ScrollBox1Range"));
  PaintBox = new TPaintBox(QStringLiteral("PaintBox"), scrollContent_, state_.PicBmp);
  PaintBox->setGeometry(1, 1, 200, 200);
  scrollContent_->resize(201, 201);
  ScrollBox1->setWidget(scrollContent_);
}

// The keyboard's order: functions, Build, condition, sizes, scale.
void TMainForm::SetTabChain() {
  setTabOrder(FuncMemo, GoBtn);
  setTabOrder(GoBtn, LogEdit);
  QWidget* previous = LogEdit;
  for (int i = 0; i < SizeRB->Count(); ++i) {
    setTabOrder(previous, SizeRB->Item(i));
    previous = SizeRB->Item(i);
  }
  setTabOrder(previous, ScaleBar);
}

void TMainForm::FormCreate() {
  ApplyFieldSizeNow();
  ProgrBar->resize(state_.FieldSize, ProgrBar->height());
  ProgrBar->setMaximum(state_.FieldSize);
  ProgrBar->hide();
  state_.XMin = plot::ScaleBoundForPosition(plot::kDefaultScalePosition);
  state_.YMin = state_.XMin;
  LogEdit->setPlainText(QString::fromUtf8(plot::kDefaultCondition.data(),
                                          static_cast<qsizetype>(plot::kDefaultCondition.size())));
  connect(ScaleBar, &TTrackBar::MouseUp, this, &TMainForm::ScaleBarMouseUp);
  ApplyMinimumSize();
  setWindowTitle(CaptionWithVersion(windowTitle(), BuildVersion()));
  const QIcon icon = WindowIcon();
  if (!icon.isNull()) setWindowIcon(icon);
}

void TMainForm::FormShow() {
  GoBtn->setFocus();
}

void TMainForm::FormKeyUp(int key, Qt::KeyboardModifiers) {
  // Modifiers do not matter: Shift+F9 builds as F9 does.
  if (key == Qt::Key_F9) GoBtnClick();
  if (key == Qt::Key_F1) HelpBtnClick();
}

void TMainForm::FormResize() {
  // The layout's LogEdit is 424 wide in a 640 wide window and keeps its distance to the right.
  LogEdit->resize(std::max(0, width() + kFrameWidth - 640 + 424), LogEdit->height());
}

void TMainForm::GoBtnClick() {
  requests_.build = true;
  RunRequests();
}

void TMainForm::SizeRBClick() {
  FollowPanel1();
  requests_.fieldSize = true;
  RunRequests();
}

void TMainForm::ApplyMinimumSize() {
  // No lower window keeps the scale bar whole, no narrower one leaves room for the field-size
  // choice beside the Build button.
  setMinimumSize(SizeRB->geometry().right() + 1 + Panel4->width(),
                 Panel1->height() + 363 - kFrameHeight);
}

void TMainForm::FollowPanel1() {
  // The window's height rule, for a new field size and after the splitter.
  ApplyMinimumSize();
  // A maximised window stays so: the rule waits for the normal size it is restored to.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    heightRuleWaits_ = true;
    return;
  }
  heightRuleWaits_ = false;
  const int field = (SizeRB->ItemIndex() + 1) * 100;
  resize(width(), Panel1->height() + 205 + field - kFrameHeight);
  if (height() + kFrameHeight - Panel1->height() < 363) {
    resize(width(), Panel1->height() + 363 - kFrameHeight);
  }
}

void TMainForm::SetView(int sizeItem, int scalePosition) {
  SizeRB->SetItemIndex(sizeItem);
  ScaleBar->setValue(scalePosition);
  FollowPanel1();
  requests_.fieldSize = true;
  requests_.scale.emplace(plot::ScaleBoundForPosition(scalePosition));
  if (building_) return;
  ApplyFieldSizeNow();
  state_.XMin = *std::exchange(requests_.scale, std::nullopt);
  state_.YMin = state_.XMin;
  requests_.fieldSize = false;
}

void TMainForm::HelpBtnClick() {
  // Closed while a pass that started behind it (live preview) still runs, the help window's
  // exec has not returned yet, and a second exec would not open it: it is shown again, as modal
  // as before, and goes away as always when it is closed.
  if (helpInExec_) {
    HelpForm->show();
    HelpForm->raise();
    HelpForm->activateWindow();
    return;
  }
  helpInExec_ = true;
  HelpForm->exec();
  helpInExec_ = false;
}

void TMainForm::ScaleBarMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  ScaleBarChange();
}

void TMainForm::ScaleBarChange() {
  const engine::Real6 bound = plot::ScaleBoundForPosition(ScaleBar->value());
  const engine::Real6 current = requests_.scale.value_or(state_.XMin);
  if (bound == current) return;
  requests_.scale.emplace(bound);
  // Qt hands the focus of a widget it disables to the next one in the tab chain; the bar takes it
  // back afterwards unless the user has put it somewhere else meanwhile.
  const bool hadFocus = ScaleBar->hasFocus();
  ScaleBar->setEnabled(false);
  if (hadFocus) focusAfterScaleBar_ = QApplication::focusWidget();
  scaleBarHadFocus_ = scaleBarHadFocus_ || hadFocus;
  RunRequests();
}

void TMainForm::RunRequests() {
  // Inside a pass the request waits: the pass sees it at its next pumping point and stops.
  if (building_) return;
  building_ = true;
  while (requests_.Any() && !closing_) {
    const Requests request = std::exchange(requests_, Requests{});
    if (request.fieldSize) ApplyFieldSizeNow();
    if (request.scale) {
      state_.XMin = *request.scale;
      state_.YMin = state_.XMin;
    }
    ++passCount_;
    try {
      lastInputs_ = ReadInputs();
      lastPassEnd_ = plot::BuildPicture(state_, plot::InputsFromFields(lastInputs_), *this);
    } catch (const std::exception& error) {
      // The pass reports the user's mistakes itself; what still escapes it is shown once here
      // instead of leaving the event handler.
      lastPassEnd_ = plot::PassEnd::Finished;
      ErrorBox(error.what());
    }
    emit PassFinished();
  }
  requests_ = Requests{};
  building_ = false;
  ScaleBar->setEnabled(true);
  if (std::exchange(scaleBarHadFocus_, false) &&
      QApplication::focusWidget() == focusAfterScaleBar_) {
    ScaleBar->setFocus();
  }
  focusAfterScaleBar_ = nullptr;
}

void TMainForm::ApplyFieldSizeNow() {
  plot::ApplyFieldSize(state_, SizeRB->ItemIndex());
  const int field = state_.FieldSize;
  PaintBox->resize(field, field);
  ProgrBar->resize(field, ProgrBar->height());
  ProgrBar->setMaximum(field);
  // The scroll range reaches to the picture's far edge, one pixel in from the corner.
  scrollContent_->resize(field + 1, field + 1);
  ScrollBox1->update();
}

plot::FieldTexts TMainForm::ReadInputs() const {
  return {FuncMemo->toPlainText().toStdString(), LogEdit->toPlainText().toStdString()};
}

bool TMainForm::ProcessEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !requests_.Any() && !closing_;
}

void TMainForm::PaintBoxPaint() {
  PaintBox->update();
}

void TMainForm::SetProgressVisible(bool visible) {
  ProgrBar->setVisible(visible);
}

void TMainForm::SetProgress(int position) {
  ProgrBar->setValue(position);
}

void TMainForm::ErrorBox(const std::string& text) {
  const QString message = QString::fromStdString(text);
  if (errorBox_) {
    errorBox_(message);
    return;
  }
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), message, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));  // whatever translation is loaded
  box.exec();
}

bool TMainForm::HandleKeyRelease(QObject* watched, QKeyEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  if (event == lastRelease_ && event->key() == lastReleaseKey_ && lastReleaseReceiver_ != nullptr &&
      lastReleaseReceiver_->parentWidget() == widget) {
    lastReleaseReceiver_ = widget;  // the same release, passed on to the parent
    return false;
  }
  if (event->isAutoRepeat()) return false;  // a held key acts once, when it is let go
  FormKeyUp(event->key(), event->modifiers());
  // Handlers may have pumped other key events meanwhile; this release is still the one in transit.
  lastRelease_ = event;
  lastReleaseKey_ = event->key();
  lastReleaseReceiver_ = widget;
  return false;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (watched == LogEdit) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !(key->modifiers() & Qt::ControlModifier)) {
          // The condition is one logical line: Enter presses the window's default button.
          GoBtn->click();
          return true;
        }
        if (enter) {
          LogEdit->insertPlainText(QStringLiteral("\n"));
          return true;
        }
      }
      lastRelease_ = nullptr;
      return false;
    case QEvent::KeyRelease:
      return HandleKeyRelease(watched, static_cast<QKeyEvent*>(event));
    default:
      return false;
  }
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  // Enter in a control that does not take it itself presses the default button.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && GoBtn->isEnabled()) {
    GoBtn->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignChildren(this, rect());
  FormResize();
}

void TMainForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !heightRuleWaits_ ||
      (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
    return;
  }
  // After the window system has put the normal geometry back.
  QTimer::singleShot(0, this, [this] {
    if (heightRuleWaits_) FollowPanel1();
  });
}

void TMainForm::showEvent(QShowEvent* event) {
  closing_ = false;
  if (!centred_) {
    centred_ = true;
    CentreOnScreen(this);
  }
  QWidget::showEvent(event);
  FormShow();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A running pass stops at its next pumping point and unwinds; nothing waits for it here.
  closing_ = true;
  event->accept();
}

}  // namespace oblast
