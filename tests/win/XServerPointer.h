// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the X server under Wine has its pointer, read from outside Wine by xdotool. Wine
// starts a Unix program as it is, but gives a Windows program no way to wait for its end:
// the answer goes through a file in the Unix /tmp (Wine's drive Z: is the Unix root),
// which appears whole once xdotool has written it.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <optional>

inline std::optional<QPoint> XServerPointer(int aTimeoutMs = 5000) {
  static int count = 0;
  const QString name = QStringLiteral("/tmp/fenwo-wine-pointer-%1-%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++count);
  const QString script =
      QStringLiteral("xdotool getmouselocation --shell > %1.part && mv %1.part %1").arg(name);
  if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}))
    return std::nullopt;
  QFile answer(QStringLiteral("Z:") + name);
  const QDeadlineTimer deadline(aTimeoutMs);
  while (!answer.exists() && !deadline.hasExpired())
    QThread::msleep(20);
  if (!answer.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QString text = QString::fromLocal8Bit(answer.readAll());
  answer.close();
  answer.remove();
  const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("X=(-?\\d+)")).match(text);
  const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Y=(-?\\d+)")).match(text);
  if (!x.hasMatch() || !y.hasMatch())
    return std::nullopt;
  return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
}
