// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stop-time field: a click selects the hour or minute under the mouse and Home or End
// the hour or minute, so typed digits replace that part instead of being pushed into it
// (where they would make an hour of three digits, which the field refuses).

#include <QTimeEdit>

class TTimeEdit : public QTimeEdit {
  Q_OBJECT

public:
  explicit TTimeEdit(QWidget *aParent = nullptr);

protected:
  bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
  void keyPressEvent(QKeyEvent *aEvent) override;

private:
  void SelectCurrentSection();
};
