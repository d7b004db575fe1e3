// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key that reaches the program whatever window has the focus: on X11 a grab of the
// key on the root window, elsewhere what the desktop offers (or nothing, said so).
// Binding answers through Bound, also when it fails (a key another program holds).

#include <QKeySequence>
#include <QObject>
#include <QString>

class TGlobalKey : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;
  // Some way to have a global key exists here; else WhyUnavailable says why.
  virtual bool Available() const = 0;
  virtual QString WhyUnavailable() const = 0;
  // Takes aKey (one key with its modifiers) in place of the one held; an empty sequence
  // lets the held one go. Answers through Bound.
  virtual void Bind(const QKeySequence &aKey) = 0;

signals:
  void Bound(bool aOk, const QString &aWhyNot);
  void Activated();
};

// The way of this session; never null.
TGlobalKey *CreateGlobalKey(QObject *aParent);
