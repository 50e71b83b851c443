#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "plot/build_host.h"
#include "plot/build_pass.h"
#include "plot/plot_state.h"
#include "ui/window/dock.h"
#include "ui/window/help_form.h"
#include "ui/window/paint_box.h"
#include "ui/window/radio_group.h"
#include "ui/window/splitter.h"
#include "ui/window/track_bar.h"
#include "ui/window/vz_url_label.h"

namespace oblast {

// The main window: function list, condition, Build, field size, scale, the picture and help.
// It hosts the build pass: every trigger (button, F9, Enter, field size, scale release) only
// queues a request, and one loop runs the passes one after another, never nested. A request that
// arrives while a pass runs stops that pass at its next pumping point; the loop then applies a
// new field size or scale and runs one pass for all that queued up meanwhile.
class TMainForm : public QWidget, public plot::BuildHost {
  Q_OBJECT

 public:
  // The layout's window is 640 x 501 with a frame of 4 on each side and a caption of 19; Qt sizes
  // the inside, so the outer sizes of the layout's rules become these client sizes.
  static constexpr int kFrameWidth = 8;
  static constexpr int kFrameHeight = 27;
  static constexpr int kClientWidth = 640 - kFrameWidth;
  static constexpr int kClientHeight = 501 - kFrameHeight;

  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  using TErrorBox = std::function<void(const QString& text)>;
  // Where error texts go; by default a modal critical box with caption "Error" and one OK.
  void SetErrorBox(TErrorBox errorBox) { errorBox_ = std::move(errorBox); }

  const plot::PlotState& State() const { return state_; }
  int PassCount() const { return passCount_; }
  std::optional<plot::PassEnd> LastPassEnd() const { return lastPassEnd_; }
  // The fields' texts as the last pass (or the one under way) read them. Whatever is shown or
  // judged after a pass reads these, never the fields, which may have changed during the pass.
  const plot::FieldTexts& LastInputs() const { return lastInputs_; }
  bool Building() const { return building_; }

  // Handlers.
  void FormCreate();
  void FormShow();
  void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
  void FormResize();
  void GoBtnClick();
  void SizeRBClick();
  void HelpBtnClick();
  void ScaleBarMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
  void ScaleBarChange();

  // Puts a field size (0..3) and scale bar position (-4..4) into effect without a pass, for a
  // state brought back from elsewhere; during a pass they wait as the requests do.
  void SetView(int sizeItem, int scalePosition);

  // BuildHost.
  bool ProcessEvents() override;
  void PaintBoxPaint() override;
  void SetProgressVisible(bool visible) override;
  void SetProgress(int position) override;
  void ErrorBox(const std::string& text) override;

 signals:
  // After every pass, finished or stopped (LastPassEnd says which).
  void PassFinished();

 public:
  TPanel* Panel1;
  TPanel* Panel6;
  QLabel* Label3;
  TPanel* Panel11;
  QToolButton* HelpBtn;
  QPlainTextEdit* FuncMemo;
  TSplitter* Splitter1;
  TPanel* Panel2;
  TPanel* Panel3;
  QLabel* Label1;
  QPlainTextEdit* LogEdit;
  QLabel* Label4;
  TRadioGroup* SizeRB;
  TPanel* Panel4;
  QPushButton* GoBtn;
  TPanel* Panel5;
  QLabel* Label2;
  TTrackBar* ScaleBar;
  TPanel* Panel9;
  QLabel* Label6;
  TPanel* Panel10;
  TvzURLLabel* vzURLLabel2;
  TPanel* Panel7;
  TPanel* Panel8;
  QProgressBar* ProgrBar;
  QScrollArea* ScrollBox1;
  TPaintBox* PaintBox;
  THelpForm* HelpForm;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Requests {
    bool build = false;
    bool fieldSize = false;
    std::optional<engine::Real6> scale;
    bool Any() const { return build || fieldSize || scale.has_value(); }
  };

  void CreateComponents();
  // CreateComponents' steps, in the order the panels dock.
  void CreateFunctionList();
  void CreateConditionRow();
  void CreateFooter();
  void CreateScale();
  void CreatePicture();
  void SetTabChain();
  void RunRequests();
  void ApplyFieldSizeNow();
  void FollowPanel1();
  void ApplyMinimumSize();
  plot::FieldTexts ReadInputs() const;
  bool HandleKeyRelease(QObject* watched, QKeyEvent* event);

  plot::PlotState state_;
  QWidget* scrollContent_ = nullptr;
  TErrorBox errorBox_;
  bool helpInExec_ = false;  // HelpForm->exec() has not returned yet
  Requests requests_;
  bool building_ = false;
  bool closing_ = false;
  bool centred_ = false;
  bool heightRuleWaits_ = false;  // a field size or splitter move came while maximised
  int passCount_ = 0;
  std::optional<plot::PassEnd> lastPassEnd_;
  plot::FieldTexts lastInputs_;
  // A key release travels up from the focused control to the window through the same filter;
  // these recognise the later steps of one release so that it acts once.
  const QEvent* lastRelease_ = nullptr;
  int lastReleaseKey_ = 0;
  QPointer<QWidget> lastReleaseReceiver_;
  // Where the focus went when the scale bar was shut for its rebuild.
  bool scaleBarHadFocus_ = false;
  QPointer<QWidget> focusAfterScaleBar_;
};

}  // namespace oblast
