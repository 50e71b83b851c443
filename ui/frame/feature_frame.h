#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include "ui/frame/feature_parts.h"
#include "ui/frame/status_strip.h"
#include "ui/frame/tool_strip.h"
#include "ui/window/main_form.h"

namespace oblast {

class TBesidePicture;

// A feature's action as the student meets it: made by TFeatureFrame::MakeAction.
struct TFeatureAction {
  enum class TPlace {
    Tools,    // a button in the top strip, the window and the picture's context menu
    Picture,  // the picture's context menu, and the window when it has a shortcut
    Window,   // the window alone: its shortcut
  };
  QString name = {};  // the object name, by which the tests find it
  QString text = {};
  QString iconText = {};  // the button's shorter text, where the text is long
  QString toolTip = {};
  QKeySequence shortcut = {};
  TPlace place = TPlace::Tools;
  bool checkable = false;
  QIcon icon = {};
};

// The frame the features hang on, attached to the main window from outside (the window stays
// as it is): the strip under the picture, the buttons in the top strip, the picture's context
// menu, the room beside the picture, and the parts the features offer one another. Each feature
// is a child of this object with files of its own; TMainExtras lists them.
class TFeatureFrame : public QObject {
  Q_OBJECT

 public:
  explicit TFeatureFrame(TMainForm* form);

  TMainForm* Form() const { return form_; }
  TStatusStrip* Strip() const { return strip_; }
  TToolStrip* Tools() const { return tools_; }
  // The free room right of the picture: the range, and a panel a feature puts there.
  TBesidePicture* Beside() const { return beside_; }

  // A line between one feature's entries of the picture's context menu and the next one's.
  void AddPictureSeparator() { pictureActions_.append(nullptr); }
  // A feature's action, a child of owner, put in its place; a shortcut works anywhere in the
  // window.
  QAction* MakeAction(QObject* owner, const TFeatureAction& description);
  // The same, calling slot when the action is triggered (toggled, for a checkable one).
  template <class Owner, class Slot>
  QAction* MakeAction(Owner* owner, const TFeatureAction& description, Slot slot) {
    QAction* action = MakeAction(static_cast<QObject*>(owner), description);
    if (description.checkable) {
      connect(action, &QAction::toggled, owner, slot);
    } else {
      connect(action, &QAction::triggered, owner, slot);
    }
    return action;
  }

  // The parts features offer one another: offered by the feature that implements it (the owner),
  // asked for by the others; null while no feature offers it or once its owner is gone.
  void Offer(TPascalAnswers* part, QObject* owner) { pascalAnswers_ = {part, owner}; }
  void Offer(TExamMapAnswers* part, QObject* owner) { examMap_ = {part, owner}; }
  void Offer(TTaskUnderWay* part, QObject* owner) { task_ = {part, owner}; }
  void Offer(TLiveSwitch* part, QObject* owner) { liveSwitch_ = {part, owner}; }
  void Offer(TStudentLanguage* part, QObject* owner) { language_ = {part, owner}; }
  TPascalAnswers* PascalAnswers() const { return pascalAnswers_.Get(); }
  TExamMapAnswers* ExamMap() const { return examMap_.Get(); }
  TTaskUnderWay* TaskUnderWay() const { return task_.Get(); }
  TLiveSwitch* LiveSwitch() const { return liveSwitch_.Get(); }
  TStudentLanguage* StudentLanguage() const { return language_.Get(); }
  // The student's language: the choice's, Pascal where there is no choice.
  core::Language Language() const {
    return language_.Get() != nullptr ? language_.Get()->Chosen() : core::Language::pascal;
  }

 private:
  template <class Part>
  struct TOffered {
    Part* part = nullptr;
    QPointer<QObject> owner;
    Part* Get() const { return owner ? part : nullptr; }
  };

  void ShowPictureMenu(const QPoint& position);

  TMainForm* form_;
  TStatusStrip* strip_;
  TToolStrip* tools_;
  TBesidePicture* beside_;
  QList<QAction*> pictureActions_;  // null: a separator
  TOffered<TPascalAnswers> pascalAnswers_;
  TOffered<TExamMapAnswers> examMap_;
  TOffered<TTaskUnderWay> task_;
  TOffered<TLiveSwitch> liveSwitch_;
  TOffered<TStudentLanguage> language_;
};

}  // namespace oblast
