// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel on the canvas that collapses to a strip as wide as its expand arrow: the arrow
// pointing left (img<Name>Right) collapses it, the one pointing right (img<Name>Left)
// expands it again.

#include <QFrame>

class QLabel;

class TSidePanel : public QFrame {
  Q_OBJECT

public:
  // aName is the middle of the control names: pnl<Name>, img<Name>Left, img<Name>Right.
  TSidePanel(const char *aName, const QRect &aGeometry, const QRect &aCollapseArrow,
             const QRect &aExpandArrow, QWidget *aParent);

  // Expanded, a panel is as wide as the graph panel's content needs: up to the right
  // edge aRight of its last control, with room for the arrows.
  void SetContentRight(int aRight) { fContentRight = qMax(aRight, fMinContentRight); }
  void SetCollapsed(bool aCollapse);
  bool Collapsed() const;
  // The arrows stand in the middle of the panel's height, aHalfMarker above it.
  void CentreArrows(int aHalfMarker);

protected:
  // The left edge of the collapse arrow: the room the panel's controls have.
  int CollapseArrowX() const;
  // The arrows stay above the controls made after them.
  void RaiseArrows();
  // The panel's own controls reach this far: expanded, it is never narrower.
  void SetMinContentRight(int aRight) {
    fMinContentRight = aRight;
    fContentRight = qMax(fContentRight, aRight);
  }

private:
  QLabel *fExpandArrow = nullptr;   // img<Name>Left, shown while collapsed
  QLabel *fCollapseArrow = nullptr; // img<Name>Right
  int fContentRight = 0;
  int fMinContentRight = 0;
};
