#include "ui/comforts/live_preview.h"

namespace oblast {

TLivePreview::TLivePreview(TFeatureFrame* extras) : QObject(extras), extras_(extras) {
  setObjectName(QStringLiteral("LivePreview"));
  extras->Offer(static_cast<TLiveSwitch*>(this), this);
  TMainForm* form = extras->Form();
  action_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("LivePreviewAction"),
       .text = QStringLiteral("Живой"),
       .toolTip = QStringLiteral(
           "Живой просмотр: рисунок перестраивается сам, когда вы на 0,3 с перестаёте печатать; "
           "ошибки показываются в строке под рисунком"),
       .checkable = true},
      &TLivePreview::SetOn);

  timer_.setSingleShot(true);
  timer_.setInterval(kPauseMs);
  connect(&timer_, &QTimer::timeout, this, &TLivePreview::Rebuild);
  connect(form->FuncMemo, &QPlainTextEdit::textChanged, this, &TLivePreview::Typed);
  connect(form->LogEdit, &QPlainTextEdit::textChanged, this, &TLivePreview::Typed);
  connect(form, &TMainForm::PassFinished, this, &TLivePreview::AfterPass);
}

void TLivePreview::SetOn(bool on) {
  TMainForm* form = extras_->Form();
  if (!on) {
    timer_.stop();
    // Build shows its boxes again, exactly as without this feature.
    form->SetErrorBox({});
    if (std::exchange(faultShown_, false)) extras_->Strip()->Clear(TStatusStrip::TSlot::Notice);
    return;
  }
  form->SetErrorBox([this](const QString& text) {
    faultThisPass_ = true;
    faultShown_ = true;
    extras_->Strip()->SetMessage(TStatusStrip::TSlot::Notice, text);
  });
}

void TLivePreview::Typed() {
  if (action_->isChecked()) timer_.start();  // each keystroke starts the pause anew
}

void TLivePreview::Rebuild() {
  TMainForm* form = extras_->Form();
  // Text put back as it was when the picture was built (an undo, the worked example brought
  // back and built) needs no second pass.
  if (!form->Building() && builtInputs_ &&
      plot::FieldTexts{form->FuncMemo->toPlainText().toStdString(),
                 form->LogEdit->toPlainText().toStdString()} == *builtInputs_) {
    return;
  }
  // During a pass this only queues the request: the pass stops at its next pumping point and
  // the window's loop runs the new one.
  form->GoBtnClick();
}

void TLivePreview::AfterPass() {
  // A pass that ended without a fault takes the last fault's notice away; a stopped pass says
  // nothing either way.
  const bool finished = extras_->Form()->LastPassEnd() == plot::PassEnd::Finished;
  if (finished) {
    builtInputs_ = extras_->Form()->LastInputs();
  }
  if (finished && !std::exchange(faultThisPass_, false) && faultShown_) {
    faultShown_ = false;
    extras_->Strip()->Clear(TStatusStrip::TSlot::Notice);
  }
  if (!finished) faultThisPass_ = false;
}

}  // namespace oblast
