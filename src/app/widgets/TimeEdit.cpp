// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

TTimeEdit::TTimeEdit(QWidget *aParent) : QTimeEdit(aParent) {
  // Clicks reach the inner line edit, not this widget.
  lineEdit()->installEventFilter(this);
}

void TTimeEdit::SelectCurrentSection() { setSelectedSection(currentSection()); }

bool TTimeEdit::eventFilter(QObject *aWatched, QEvent *aEvent) {
  // A selection made by dragging is left as it is.
  if (aWatched == lineEdit() && aEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(aEvent)->button() == Qt::LeftButton &&
      !lineEdit()->hasSelectedText()) {
    // After the line edit has placed its cursor, which names the section clicked.
    QMetaObject::invokeMethod(this, &TTimeEdit::SelectCurrentSection, Qt::QueuedConnection);
  }
  return QTimeEdit::eventFilter(aWatched, aEvent);
}

void TTimeEdit::keyPressEvent(QKeyEvent *aEvent) {
  const bool home = aEvent->key() == Qt::Key_Home && aEvent->modifiers() == Qt::NoModifier;
  // With a modifier such as Shift held, the base class handles the key.
  const bool end = aEvent->key() == Qt::Key_End && aEvent->modifiers() == Qt::NoModifier;
  if (home || end) {
    // With an hour and a minute section, End gives index 1.
    const int index = home ? 0 : sectionCount() - 1;
    setCurrentSectionIndex(index);
    setSelectedSection(sectionAt(index));
    aEvent->accept();
    return;
  }
  QTimeEdit::keyPressEvent(aEvent);
}
