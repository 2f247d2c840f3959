#include "ui/spin_edit.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

SpinEdit::SpinEdit(const core::SpinRule& rule, QWidget* parent)
    : QSpinBox(parent), rule_(rule), direction_(rule.step < 0 ? -1 : 1) {
  setRange(rule.minimum, rule.maximum);
  setSingleStep(std::abs(rule.step));
  setValue(rule.start);
  setKeyboardTracking(false);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);  // a typed value out of range is clamped
  setAccelerated(false);
}

void SpinEdit::stepBy(int steps) { QSpinBox::stepBy(steps * direction_); }

QString SpinEdit::withoutUnit(const QString& text, Unit* unit) const {
  *unit = Unit::None;
  if (!acceptsUnits_) return text;
  QString number = text.trimmed();
  for (const auto& [name, named] : {std::pair{QStringLiteral("px"), Unit::Pixels}, std::pair{QStringLiteral("pt"), Unit::Points}}) {
    if (number.endsWith(name, Qt::CaseInsensitive) && !suffix().trimmed().endsWith(name)) {
      *unit = named;
      return number.chopped(2).trimmed() + suffix();
    }
  }
  return text;
}

int SpinEdit::valueFromText(const QString& text) const {
  Unit unit = Unit::None;
  const int value = QSpinBox::valueFromText(withoutUnit(text, &unit));
  typedUnit_ = unit;
  return rule_.multiplesOfStep ? std::min(rule_.clamp(value), maximum()) : value;
}

QValidator::State SpinEdit::validate(QString& text, int& position) const {
  // Without this a committed "авто" counts as invalid and is corrected to 0.
  if (!specialValueText().isEmpty() && text == specialValueText()) return QValidator::Acceptable;
  Unit unit = Unit::None;
  QString number = withoutUnit(text, &unit);
  if (unit != Unit::None) return QSpinBox::validate(number, position) == QValidator::Invalid ? QValidator::Invalid : QValidator::Acceptable;
  // A unit on its way in ("16p") is still being typed.
  if (acceptsUnits_ && (text.endsWith(QLatin1Char('p'), Qt::CaseInsensitive))) return QValidator::Intermediate;
  return QSpinBox::validate(text, position);
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  const StepEnabled enabled = QSpinBox::stepEnabled();
  if (direction_ > 0) return enabled;
  StepEnabled flipped = StepNone;
  if (enabled & StepUpEnabled) flipped |= StepDownEnabled;
  if (enabled & StepDownEnabled) flipped |= StepUpEnabled;
  return flipped;
}

int SpinRepeatStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const {
  if (hint == SH_SpinBox_ClickAutoRepeatThreshold) return 400;
  if (hint == SH_SpinBox_ClickAutoRepeatRate) return 100;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace ui
