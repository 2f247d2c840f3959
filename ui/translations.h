// Qt's own texts in Russian: the file dialogs, standard buttons and context menus, from the
// translations Debian installs with qt6-translations-l10n.
#pragma once

class QCoreApplication;

namespace ui {

// Loads Qt's Russian translation into the application; returns whether it was found.
bool installRussianTranslations(QCoreApplication& application);

}  // namespace ui
