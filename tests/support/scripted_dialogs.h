// Answers the window's dialogs from a script and records every message box, for window tests
// and benchmarks.
#pragma once

#include <QStringList>
#include <memory>

#include "ui/dialogs.h"

namespace testing_support {

class ScriptedDialogs : public ui::Dialogs {
 public:
  QStringList fileAnswers;       // taken one per file dialog; none left: cancelled
  QStringList errors;            // every message shown
  QStringList lastNamesOffered;  // the name each file dialog opened with
  int progressSteps = -1;        // a progress is cancelled at this step; -1: never
  int progressShown = 0;
  QList<ui::SaveChoice> saveChoices;  // taken one per question; none left: Cancel
  QStringList questions;              // every question asked about unsaved changes
  bool overwrite = true;              // the answer to replacing a file
  QStringList overwriteAsked;         // the files it was asked about
  QStringList textAnswers;            // taken one per line asked for; none left: cancelled

  QString openFileName(QWidget*, const QString& lastName, const QString&, QString&) override {
    return answer(lastName);
  }
  QString saveFileName(QWidget*, const QString& lastName, const QString&, QString&) override {
    return answer(lastName);
  }
  void showError(QWidget*, const QString&, const QString& text) override { errors << text; }
  ui::SaveChoice askToSave(QWidget*, const QString&, const QString& question) override {
    questions << question;
    return saveChoices.isEmpty() ? ui::SaveChoice::Cancel : saveChoices.takeFirst();
  }
  bool confirmOverwrite(QWidget*, const QString&, const QString& file) override {
    overwriteAsked << file;
    return overwrite;
  }
  std::optional<QString> askText(QWidget*, const QString&, const QString&, const QString&) override {
    if (textAnswers.isEmpty()) return std::nullopt;
    return textAnswers.takeFirst();
  }
  std::unique_ptr<ui::Progress> startProgress(QWidget*, const QString&, int) override {
    ++progressShown;
    return std::make_unique<StepProgress>(progressSteps);
  }

 private:
  struct StepProgress : ui::Progress {
    explicit StepProgress(int cancelStep) : cancelAt(cancelStep) {}
    bool setValue(int) override { return cancelAt < 0 || ++steps < cancelAt; }
    int cancelAt;
    int steps = 0;
  };

  QString answer(const QString& lastName) {
    lastNamesOffered << lastName;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
  }
};

}  // namespace testing_support
