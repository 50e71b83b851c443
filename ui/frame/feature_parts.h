#pragma once

#include <QAction>
#include <QPoint>
#include <optional>
#include <string>

#include "core/core.h"

namespace oblast {

// What the features offer one another. A feature implements a part and offers it to the feature
// list (TFeatureFrame::Offer); another feature asks the list for it and gets null where the
// feature that offers it is absent. Features never look each other up in the object tree.

// Pascal's reading of the picture (the Pascal view).
class TPascalAnswers {
 public:
  virtual ~TPascalAnswers() = default;
  // Pascal's answer at a pixel of the picture, once it is known for the last pass.
  virtual std::optional<pascal::Answer::Kind> AnswerAt(QPoint pixel) const = 0;
  // Whether the picture on show is the picture of Pascal's answer.
  virtual bool Showing() const = 0;
  // The switch between the two pictures; toggled whenever the picture on show changes.
  virtual QAction* ShowAction() const = 0;
};

// The exam's map, shown in place of the picture.
class TExamMapAnswers {
 public:
  virtual ~TExamMapAnswers() = default;
  // Whether the picture on show is the map.
  virtual bool MapOnShow() const = 0;
  // What the exam's program prints at a point of the map; null where there is no program or its
  // outputs are hidden.
  virtual std::optional<std::string> OutcomeAt(double x, double y) const = 0;
};

// The drill's task under way.
class TTaskUnderWay {
 public:
  virtual ~TTaskUnderWay() = default;
  virtual const std::optional<drill::Task>& Current() const = 0;
  // Back to free work; nothing when no task is under way.
  virtual void Leave() = 0;
};

// The language the student writes the condition in (the language choice).
class TStudentLanguage {
 public:
  virtual ~TStudentLanguage() = default;
  virtual core::Language Chosen() const = 0;
  // Puts a language into effect without a build, for a choice brought back from elsewhere.
  virtual void Choose(core::Language language) = 0;
};

// The live preview's switch.
class TLiveSwitch {
 public:
  virtual ~TLiveSwitch() = default;
  virtual bool LiveOn() const = 0;
  virtual void SetLiveOn(bool on) = 0;
};

}  // namespace oblast
