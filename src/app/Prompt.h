// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every question the program asks the user goes through this interface, so that tests
// can script the answers. QtPrompt shows the real dialogs.

#include <QColor>
#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

// A dialog with a parent waits for an answer over its own windows only: the tray icon
// and its menu stay usable meanwhile (they offer only "Show Window" then). It speaks in
// the face and size of the window it stands over.
void KeepOtherWindowsFree(QDialog &aDialog);

enum class TMsgIcon { Error, Warning, Question, Information };

class IPrompt {
public:
  virtual ~IPrompt() = default;
  // A message box; answers the button pressed, or QMessageBox::NoButton when it was
  // closed without one (Escape, the window's close button).
  virtual QMessageBox::StandardButton MessageBox(QWidget *aParent, const QString &aTitle,
                                                 const QString &aText, TMsgIcon aIcon,
                                                 QMessageBox::StandardButtons aButtons) = 0;
  // A one-line input dialog with OK and Cancel. aValue holds the proposed text on entry
  // and the entered text when OK was chosen. Answers false on Cancel.
  virtual bool InputQuery(QWidget *aParent, const QString &aTitle, const QString &aPrompt,
                          QString &aValue) = 0;
  // The colour dialog; answers false when cancelled.
  virtual bool ChooseColor(QWidget *aParent, const QColor &aInitial, QColor &aChosen) = 0;
  // A save-file dialog; answers false when cancelled. aFilterIndex is 1-based.
  virtual bool SaveFileName(QWidget *aParent, const QString &aFilter,
                            const QString &aDefaultSuffix, QString &aFileName,
                            int &aFilterIndex) = 0;
};

class QtPrompt final : public IPrompt {
public:
  QMessageBox::StandardButton MessageBox(QWidget *aParent, const QString &aTitle,
                                         const QString &aText, TMsgIcon aIcon,
                                         QMessageBox::StandardButtons aButtons) override;
  bool InputQuery(QWidget *aParent, const QString &aTitle, const QString &aPrompt,
                  QString &aValue) override;
  bool ChooseColor(QWidget *aParent, const QColor &aInitial, QColor &aChosen) override;
  bool SaveFileName(QWidget *aParent, const QString &aFilter, const QString &aDefaultSuffix,
                    QString &aFileName, int &aFilterIndex) override;
};
