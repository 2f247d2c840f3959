/*
 * Words the hand corrections that were left out as one line of text, grouped by reason, with each
 * group's codes joined by spaces.
 */
#include "ui/font_notices.h"

#include <QStringList>

namespace ui {

QString notAppliedText(const core::AppliedCorrections& applied, const core::Settings& settings) {
  const auto codes = [](const std::vector<int>& list) {
    QStringList text;
    for (const int code : list) text << QString::number(code);
    return text.join(QLatin1Char(' '));
  };
  QStringList parts;
  if (!applied.beyondCell.empty()) {
    parts << QStringLiteral("%1 (вне ячейки %2 × %3)").arg(codes(applied.beyondCell)).arg(settings.fontXMax.value()).arg(settings.fontY.value());
  }
  if (!applied.outsideRange.empty()) parts << QStringLiteral("%1 (вне диапазона)").arg(codes(applied.outsideRange));
  // With neither group present the string is null, so the opening words do not appear alone.
  return parts.isEmpty() ? QString() : QStringLiteral("поправки не применены, но сохранены в проекте: ") + parts.join(QStringLiteral("; "));
}

}  // namespace ui
