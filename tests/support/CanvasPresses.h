// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts the button presses a widget (the canvas) receives. Two clicks close together in
// place and time make a double click: Qt then hands the widget the second press as a
// MouseButtonDblClick in place of a MouseButtonPress, and that press has still landed.

#include <QEvent>
#include <QObject>

class TCanvasPresses final : public QObject {
public:
  explicit TCanvasPresses(QObject *aCanvas) : fCanvas(aCanvas) {}
  int Count = 0;

  static bool IsPress(const QEvent *aEvent) {
    return aEvent->type() == QEvent::MouseButtonPress ||
           aEvent->type() == QEvent::MouseButtonDblClick;
  }

protected:
  bool eventFilter(QObject *aObject, QEvent *aEvent) override {
    if (aObject == fCanvas && IsPress(aEvent))
      ++Count;
    return false;
  }

private:
  QObject *fCanvas;
};
