// rasterfont: the window. `rasterfont [FILE]` opens a font file of any format that reads, or a
// project (.rfont), at start; `rasterfont --version` says its version without a display.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <cstring>
#include <exception>
#include <iostream>

#include "ui/top.h"
#include "ui/translations.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "rasterfont " << RASTERFONT_VERSION << '\n';
      return 0;
    }
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("rasterfont"));
  QApplication::setApplicationVersion(QStringLiteral(RASTERFONT_VERSION));
  QApplication::setOrganizationName(QStringLiteral("rasterfont"));
  // The window speaks Russian: Qt's own dialogs and buttons too. Without the translations
  // installed they stay in English, and the window works as before.
  ui::installRussianTranslations(application);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Bitmap fonts for microcontrollers"));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("a font file or a project (.rfont) to open"));
  parser.process(application);
  try {
    ui::TForm1 form;
    form.setStateStore(std::make_unique<QSettings>());
    form.show();
    if (!parser.positionalArguments().isEmpty()) {
      const QString file = parser.positionalArguments().front();
      QTimer::singleShot(0, &form, [&form, file] { form.openFile(file); });
    }
    return QApplication::exec();
  } catch (const std::exception& error) {
    QString text = QString::fromUtf8(error.what());
    if (!text.isEmpty() && text.back().unicode() > u'.') text += QLatin1Char('.');
    QMessageBox::critical(nullptr, QApplication::applicationName(), text);
    return 1;
  }
}
