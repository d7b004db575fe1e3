// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells when a tray host comes or goes, so that the tray icon can be made again for a
// tray that came later. Each system has its own way (x11/, win/); nothing is polled.

#include <QObject>

class TTrayHostWatch final : public QObject {
  Q_OBJECT

public:
  // Starts watching at once.
  explicit TTrayHostWatch(QObject *aParent = nullptr);

signals:
  // A tray host came or went; QSystemTrayIcon::isSystemTrayAvailable() says which.
  void Changed();

private slots:
  void HostChanged() { emit Changed(); }
};
