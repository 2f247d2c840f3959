// A spin control configured from a setting's value rule. Its value changes only when committed:
// Enter, leaving the control, the step buttons and the Up/Down keys; never while a number is
// still being typed. A negative step makes the up button lower the value. Where a rule takes
// multiples of its step only, a typed value goes up to the next one (12 becomes 16).
#pragma once

#include <QProxyStyle>
#include <QSpinBox>

#include "core/document/settings.h"

namespace ui {

class SpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  SpinEdit(const core::SpinRule& rule, QWidget* parent = nullptr);

  void stepBy(int steps) override;

  // A size's unit typed after its number: "16px", "12pt".
  enum class Unit { None, Points, Pixels };
  // Lets the number carry a unit; typedUnit() says which the last committed text named.
  void acceptUnits() { acceptsUnits_ = true; }
  Unit typedUnit() const { return typedUnit_; }
  void clearTypedUnit() { typedUnit_ = Unit::None; }

 protected:
  StepEnabled stepEnabled() const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& position) const override;

 private:
  // The number of the text, its unit (when units are accepted) set apart.
  QString withoutUnit(const QString& text, Unit* unit) const;

  core::SpinRule rule_;
  int direction_;
  bool acceptsUnits_ = false;
  mutable Unit typedUnit_ = Unit::None;
};

// Holding a step button repeats after 400 ms, then every 100 ms.
class SpinRepeatStyle : public QProxyStyle {
  Q_OBJECT

 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace ui
