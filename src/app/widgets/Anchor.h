// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps a child widget at a fixed distance from the right and/or bottom edge of its
// parent while the parent is resized (the distances are taken when the anchor is made).

#include <QObject>
#include <QPointer>
#include <QWidget>

class TAnchor : public QObject {
public:
  enum Edge { Right = 1, Bottom = 2 };
  TAnchor(QWidget *aWidget, int aEdges);

  bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
  void Apply();

private:
  QPointer<QWidget> fWidget;
  int fEdges;
  int fRightGap;
  int fBottomGap;
};
