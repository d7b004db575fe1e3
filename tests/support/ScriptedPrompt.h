// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scripted answers for IPrompt: each call takes the next queued answer and records what
// it was asked. An unexpected call fails the test through QTest.

#include "Prompt.h"

#include <QList>
#include <QQueue>
#include <QTest>

struct TPromptCall {
  QString Kind; // "MessageBox", "InputQuery", "ChooseColor" or "SaveFileName"
  QString Title;
  QString Text; // message text, input prompt, or file filter
  QString Value; // the value proposed to an input dialog; the file dialog: "index suffix"
  TMsgIcon Icon = TMsgIcon::Information;
  QMessageBox::StandardButtons Buttons;
};

class TScriptedPrompt final : public IPrompt {
public:
  QQueue<QMessageBox::StandardButton> MessageAnswers;
  QQueue<std::optional<QString>> InputAnswers;    // nullopt = Cancel
  QQueue<std::optional<QColor>> ColorAnswers;      // nullopt = Cancel
  QQueue<std::optional<QString>> FileAnswers;      // nullopt = Cancel
  QQueue<int> FilterAnswers; // 1-based filter chosen in the file dialog; none: left as proposed
  QList<TPromptCall> Calls;

  QMessageBox::StandardButton MessageBox(QWidget *, const QString &aTitle, const QString &aText,
                                         TMsgIcon aIcon,
                                         QMessageBox::StandardButtons aButtons) override {
    Calls.append({QStringLiteral("MessageBox"), aTitle, aText, QString(), aIcon, aButtons});
    if (MessageAnswers.isEmpty()) {
      QTest::qFail("unexpected message box", __FILE__, __LINE__);
      return QMessageBox::NoButton;
    }
    return MessageAnswers.dequeue();
  }
  bool InputQuery(QWidget *, const QString &aTitle, const QString &aPrompt,
                  QString &aValue) override {
    Calls.append({QStringLiteral("InputQuery"), aTitle, aPrompt, aValue, TMsgIcon::Question, {}});
    if (InputAnswers.isEmpty()) {
      QTest::qFail("unexpected input dialog", __FILE__, __LINE__);
      return false;
    }
    const std::optional<QString> answer = InputAnswers.dequeue();
    if (!answer)
      return false;
    aValue = *answer;
    return true;
  }
  bool ChooseColor(QWidget *, const QColor &, QColor &aChosen) override {
    Calls.append({QStringLiteral("ChooseColor"), QString(), QString(), QString(),
                  TMsgIcon::Question, {}});
    if (ColorAnswers.isEmpty()) {
      QTest::qFail("unexpected colour dialog", __FILE__, __LINE__);
      return false;
    }
    const std::optional<QColor> answer = ColorAnswers.dequeue();
    if (!answer)
      return false;
    aChosen = *answer;
    return true;
  }
  bool SaveFileName(QWidget *, const QString &aFilter, const QString &aDefaultSuffix,
                    QString &aFileName, int &aFilterIndex) override {
    // Value: the preselected filter index and the default suffix, "1 jpeg".
    Calls.append({QStringLiteral("SaveFileName"), QString(), aFilter,
                  QString::number(aFilterIndex) + QLatin1Char(' ') + aDefaultSuffix,
                  TMsgIcon::Question, {}});
    if (!FilterAnswers.isEmpty())
      aFilterIndex = FilterAnswers.dequeue();
    if (FileAnswers.isEmpty()) {
      QTest::qFail("unexpected file dialog", __FILE__, __LINE__);
      return false;
    }
    const std::optional<QString> answer = FileAnswers.dequeue();
    if (!answer)
      return false;
    aFileName = *answer;
    return true;
  }
};
