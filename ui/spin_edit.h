// A spin control configured from a setting's value rule. Its value changes only when committed:
// Enter, leaving the control, the step buttons and the Up/Down keys; never while a number is
// still being typed. A negative step makes the up button lower the value.
#pragma once

#include <QProxyStyle>
#include <QSpinBox>

#include "core/settings.h"

namespace ui {

class SpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  SpinEdit(const core::SpinRule& rule, QWidget* parent = nullptr);

  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int direction_;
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
