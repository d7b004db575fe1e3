// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells when a system tray comes or goes while the program runs, so that the tray icon
// can be made afresh for it. Nothing runs while nothing changes: the desktop says so.

#include <QObject>

class TTrayHostWatch : public QObject {
  Q_OBJECT

public:
  explicit TTrayHostWatch(QObject *aParent = nullptr);

signals:
  void Changed();
};
