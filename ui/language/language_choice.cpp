/*
 * Offers the student's language as the TStudentLanguage part: a combo box placed under GoBtn in
 * Panel4. An item's index is its position in kLanguages, so Chosen and Choose convert between
 * index and language. A change made by the student calls GoBtnClick to build again, while Choose
 * blocks the combo's signals so that a restored choice does not trigger a build.
 */
#include "ui/language/language_choice.h"

#include <QSignalBlocker>
#include <array>

namespace oblast {

namespace {

constexpr std::array kLanguages{core::Language::pascal, core::Language::python,
                                core::Language::cpp};

}  // namespace

TLanguageChoice::TLanguageChoice(TFeatureFrame* extras) : QObject(extras), extras_(extras) {
  setObjectName(QStringLiteral("LanguageChoice"));
  // The object offers itself as its own owner, so the frame returns null for this part once the
  // object is destroyed.
  extras->Offer(static_cast<TStudentLanguage*>(this), this);
  TMainForm* form = extras->Form();
  // Under the Build button, in the room beside the condition that nothing else takes.
  combo_ = new QComboBox(form->Panel4);
  combo_->setObjectName(QStringLiteral("LanguageCombo"));
  for (const core::Language language : kLanguages) {
    const std::string_view title = core::LanguageTitle(language);
    combo_->addItem(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  }
  // The combo takes GoBtn's x and size and sits 8 pixels below its bottom edge, at a fixed
  // geometry outside any layout.
  combo_->setGeometry(form->GoBtn->x(), form->GoBtn->geometry().bottom() + 8,
                      form->GoBtn->width(), form->GoBtn->height());
  combo_->setToolTip(QStringLiteral(
      "Язык, на котором записано условие: строка под рисунком, ответ программы (F6), "
      "проверка задач и программа экзамена говорят о нём"));
  combo_->setAccessibleName(QStringLiteral("Язык условия"));
  combo_->setFocusPolicy(Qt::StrongFocus);
  // Tab moves from LogEdit to the combo.
  QWidget::setTabOrder(form->LogEdit, combo_);
  connect(combo_, &QComboBox::currentIndexChanged, this, [form] { form->GoBtnClick(); });
}

core::Language TLanguageChoice::Chosen() const {
  const int index = combo_->currentIndex();
  // Index −1 (no current item) falls back to Pascal, the same default as the frame's Language.
  return index >= 0 && index < static_cast<int>(kLanguages.size())
             ? kLanguages[static_cast<std::size_t>(index)]
             : core::Language::pascal;
}

void TLanguageChoice::Choose(core::Language language) {
  const QSignalBlocker quiet(combo_);
  // A language missing from kLanguages leaves the current choice as it is.
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    if (kLanguages[i] == language) combo_->setCurrentIndex(static_cast<int>(i));
  }
}

}  // namespace oblast
