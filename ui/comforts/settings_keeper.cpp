/*
 * Keeps the window's inputs and options in a per-user INI file between runs. The constructor calls
 * Restore, which reads the file only when it exists and is no larger than kMaxFileBytes. Read
 * checks every value, and Restore applies either all of them or none, posting a notice when it
 * applies none. Save runs on the form's Close event and rewrites the file from scratch. The stored
 * geometry waits in geometry_ until the form's first Show and is then applied once.
 */
#include "ui/comforts/settings_keeper.h"

#include <QFileInfo>
#include <QTimer>

#include "core/core.h"

namespace oblast {

namespace {

// Joins the default lines with newlines and adds no trailing one, so the lines "a" and "b" become
// "a\nb".
QString DefaultFuncs() {
  QStringList lines;
  for (std::string_view line : plot::kDefaultFuncLines) {
    lines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  }
  return lines.join(QLatin1Char('\n'));
}

QString DefaultCondition() {
  return QString::fromUtf8(plot::kDefaultCondition.data(),
                           static_cast<qsizetype>(plot::kDefaultCondition.size()));
}

// What the file holds, once every value has been checked.
struct Stored {
  QString funcs;
  QString condition;
  int sizeItem = plot::kDefaultSizeItem;
  int scale = plot::kDefaultScalePosition;
  bool livePreview = false;
  QByteArray geometry;
  core::Language language = core::Language::pascal;
};

// Only a string value passes, and one longer than kMaxText fails, which makes Read reject the
// whole file.
std::optional<QString> Text(const QVariant& v) {
  if (v.typeId() != QMetaType::QString) return std::nullopt;
  const QString text = v.toString();
  if (text.size() > TSettingsKeeper::kMaxText) return std::nullopt;
  return text;
}

// INI values come back as strings, so a string holding a number is accepted as well as an int. The
// bounds are inclusive: for the field size 0..3, "4" fails. Passing kFormat as both bounds lets
// only that exact format through.
std::optional<int> Int(const QVariant& v, int low, int high) {
  if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Int) return std::nullopt;
  bool ok = false;
  const int value = v.toString().toInt(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

// Only the exact words "true" and "false" pass, which is how QSettings writes a bool to INI. A
// missing key gives an empty string and fails.
std::optional<bool> Bool(const QVariant& v) {
  const QString text = v.toString();
  if (text == QLatin1String("true")) return true;
  if (text == QLatin1String("false")) return false;
  return std::nullopt;
}

// The student's language by its name; Pascal when the file is older than the choice.
std::optional<core::Language> LanguageValue(const QVariant& v) {
  // An absent key is the only case that defaults to Pascal; a present non-string value fails.
  if (!v.isValid()) return core::Language::pascal;
  if (v.typeId() != QMetaType::QString) return std::nullopt;
  return core::LanguageNamed(v.toString().toStdString());
}

// Nothing when the file is damaged or foreign; the stored state otherwise.
std::optional<Stored> Read(QSettings& settings) {
  if (settings.status() != QSettings::NoError) return std::nullopt;
  const auto format =
      Int(settings.value("format"), TSettingsKeeper::kFormat, TSettingsKeeper::kFormat);
  const auto funcs = Text(settings.value("window/functions"));
  const auto condition = Text(settings.value("window/condition"));
  const auto size = Int(settings.value("window/fieldSize"), 0, 3);
  const auto scale = Int(settings.value("window/scale"), -4, 4);
  const auto live = Bool(settings.value("options/livePreview"));
  const auto language = LanguageValue(settings.value("window/language"));
  const QVariant geometry = settings.value("window/geometry");
  // One missing or bad value discards every value.
  if (!format || !funcs || !condition || !size || !scale || !live || !language) return std::nullopt;
  // Geometry alone may be absent; when present it must be a byte array.
  if (geometry.isValid() && geometry.typeId() != QMetaType::QByteArray) return std::nullopt;
  return Stored{*funcs, *condition, *size, *scale, *live, geometry.toByteArray(), *language};
}

}  // namespace

std::unique_ptr<QSettings> TSettingsKeeper::Open() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("oblast"), QStringLiteral("oblast"));
}

TSettingsKeeper::TSettingsKeeper(TFeatureFrame* extras) : QObject(extras), extras_(extras) {
  setObjectName(QStringLiteral("SettingsKeeper"));
  backAction_ = extras->MakeAction(
      this,
      {.name = QStringLiteral("BackToExampleAction"),
       .text = QStringLiteral("Пример"),
       .toolTip = QStringLiteral(
           "Вернуться к начальному примеру: его функции, условие, размер поля и масштаб")},
      &TSettingsKeeper::BackToExample);
  // The form's own Close and Show events drive Save and the geometry restore.
  extras->Form()->installEventFilter(this);
  Restore();
}

void TSettingsKeeper::Restore() {
  auto settings = Open();
  const QFileInfo file(settings->fileName());
  // No notice here: a missing file is the normal first start.
  if (!file.exists()) return;  // the first start: the worked example, as always
  std::optional<Stored> stored;
  // A file of megabytes is nothing this program wrote; it is not even read.
  if (file.size() <= kMaxFileBytes) stored = Read(*settings);
  if (!stored) {
    extras_->Strip()->SetMessage(
        TStatusStrip::TSlot::Notice,
        QStringLiteral("Сохранённые настройки не прочитаны (файл повреждён или чужой): "
                       "открыт начальный пример"));
    return;
  }
  TMainForm* form = extras_->Form();
  form->FuncMemo->setPlainText(stored->funcs);
  form->LogEdit->setPlainText(stored->condition);
  form->SetView(stored->sizeItem, stored->scale);
  geometry_ = stored->geometry;
  // Either feature may be absent, and its stored value is then dropped.
  if (TLiveSwitch* live = extras_->LiveSwitch()) live->SetLiveOn(stored->livePreview);
  if (TStudentLanguage* language = extras_->StudentLanguage()) language->Choose(stored->language);
}

void TSettingsKeeper::Save() {
  TMainForm* form = extras_->Form();
  auto settings = Open();
  // Clearing first drops any keys this version does not write.
  settings->clear();
  settings->setValue("format", kFormat);
  // A text too long to be kept comes back as the worked example's.
  QString funcs = form->FuncMemo->toPlainText();
  QString condition = form->LogEdit->toPlainText();
  // Writing an over-long text would make the next Read reject the whole file, so only that text is
  // replaced.
  if (funcs.size() > kMaxText) funcs = DefaultFuncs();
  if (condition.size() > kMaxText) condition = DefaultCondition();
  settings->setValue("window/functions", funcs);
  settings->setValue("window/condition", condition);
  // These values fall within the ranges Read accepts.
  settings->setValue("window/fieldSize", form->SizeRB->ItemIndex());
  settings->setValue("window/scale", form->ScaleBar->value());
  settings->setValue("window/geometry", form->saveGeometry());
  settings->setValue("window/language",
                     QString::fromUtf8(core::LanguageName(extras_->Language()).data()));
  const TLiveSwitch* live = extras_->LiveSwitch();
  settings->setValue("options/livePreview", live != nullptr && live->LiveOn());
  // Writes to disk now rather than when the QSettings object is destroyed.
  settings->sync();
}

void TSettingsKeeper::BackToExample() {
  TMainForm* form = extras_->Form();
  // The worked example is free work: a task under way ends first, so that its hatching and
  // verdict never judge the example.
  if (TTaskUnderWay* task = extras_->TaskUnderWay()) task->Leave();
  form->FuncMemo->setPlainText(DefaultFuncs());
  form->LogEdit->setPlainText(DefaultCondition());
  form->SetView(plot::kDefaultSizeItem, plot::kDefaultScalePosition);
  // Builds the example's picture straight away.
  form->GoBtnClick();
}

bool TSettingsKeeper::eventFilter(QObject* watched, QEvent* event) {
  // Events of any other watched object pass through untouched.
  if (watched != extras_->Form()) return false;
  if (event->type() == QEvent::Close) Save();
  if (event->type() == QEvent::Show && !geometry_.isEmpty()) {
    // After the window has centred itself on its first show.
    QTimer::singleShot(0, this, [this, geometry = std::exchange(geometry_, {})] {
      extras_->Form()->restoreGeometry(geometry);
    });
  }
  return false;
}

}  // namespace oblast
