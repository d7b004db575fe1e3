// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Options > "Global Key...": whether a key starts and stops a run whatever window has
// the focus, and which key (one key with modifiers; Ctrl+Alt+Shift+F by default, which
// desktops leave free). A key that cannot be had is said in the dialog, which stays open.

#include <QDialog>
#include <QKeySequence>

class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QPushButton;
class TGlobalKey;

inline const QKeySequence kDefaultGlobalKey(QStringLiteral("Ctrl+Alt+Shift+F"));

class TGlobalKeyDialog final : public QDialog {
  Q_OBJECT

public:
  TGlobalKeyDialog(TGlobalKey &aKey, bool aOn, const QKeySequence &aSequence,
                   QWidget *aParent = nullptr);

  bool On() const;
  QKeySequence Key() const;
  // OK binds the key first: a refusal keeps the dialog open and says why.
  void accept() override;

private:
  void KeyBound(bool aOk, const QString &aWhyNot);

  TGlobalKey &fKey;
  QCheckBox *chkGlobalKeyOn = nullptr;
  QKeySequenceEdit *edtGlobalKey = nullptr;
  QPushButton *btnGlobalKeyDefault = nullptr;
  QLabel *lblGlobalKeyState = nullptr;
  bool fWaiting = false;
};
