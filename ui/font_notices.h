// What making a font has to say, in the window's words.
#pragma once

#include <QString>

#include "core/font/font_job.h"

namespace ui {

// Hand corrections kept but not applied (outside the range, beyond the cell); empty when none.
QString notAppliedText(const core::AppliedCorrections& applied, const core::Settings& settings);

}  // namespace ui
