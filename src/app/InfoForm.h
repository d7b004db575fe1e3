// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The information window: made at start-up, never shown or filled by any command.

#include <QWidget>

class QLabel;

class TForm1 : public QWidget {
  Q_OBJECT

public:
  explicit TForm1(QWidget *aParent = nullptr);

  QLabel *lblInfo = nullptr;

protected:
  void showEvent(QShowEvent *aEvent) override;

private:
  bool fLabelSized = false;
};
