// SPDX-License-Identifier: GPL-3.0-or-later
#include "SidePanel.h"

#include "Anchor.h"
#include "MarkerImage.h"

TSidePanel::TSidePanel(const char *aName, const QRect &aGeometry, const QRect &aCollapseArrow,
                       const QRect &aExpandArrow, QWidget *aParent)
    : QFrame(aParent) {
  const QString name = QLatin1String(aName);
  setObjectName(QStringLiteral("pnl") + name);
  setGeometry(aGeometry);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);

  auto *collapse = new TMarkerImage(TMarkerImage::TKind::ArrowLeft, aCollapseArrow, this);
  collapse->setObjectName(QStringLiteral("img") + name + QStringLiteral("Right"));
  new TAnchor(collapse, TAnchor::Right);
  auto *expand = new TMarkerImage(TMarkerImage::TKind::ArrowRight, aExpandArrow, this);
  expand->setObjectName(QStringLiteral("img") + name + QStringLiteral("Left"));
  expand->hide();
  fCollapseArrow = collapse;
  fExpandArrow = expand;
  const QString panel = name.toLower() + QStringLiteral(" panel");
  collapse->setAccessibleName(QStringLiteral("Collapse the ") + panel);
  expand->setAccessibleName(QStringLiteral("Expand the ") + panel);
  // img<Name>RightClick, img<Name>LeftClick
  connect(collapse, &TMarkerImage::Clicked, this, [this] { SetCollapsed(true); });
  connect(expand, &TMarkerImage::Clicked, this, [this] { SetCollapsed(false); });
}

void TSidePanel::SetCollapsed(bool aCollapse) {
  const int width = aCollapse ? fExpandArrow->width() + 2
                              : fContentRight + 2 * fExpandArrow->width() + 2;
  resize(width, height());
  // The arrow that was used by the keyboard hands the focus to the one that takes its
  // place.
  const bool hadFocus = fExpandArrow->hasFocus() || fCollapseArrow->hasFocus();
  fExpandArrow->setVisible(aCollapse);
  fCollapseArrow->setVisible(!aCollapse);
  if (hadFocus)
    (aCollapse ? fExpandArrow : fCollapseArrow)->setFocus(Qt::OtherFocusReason);
}

bool TSidePanel::Collapsed() const { return !fExpandArrow->isHidden(); }

void TSidePanel::CentreArrows(int aHalfMarker) {
  fExpandArrow->move(fExpandArrow->x(), height() / 2 - aHalfMarker);
  fCollapseArrow->move(fCollapseArrow->x(), fExpandArrow->y());
}

int TSidePanel::CollapseArrowX() const { return fCollapseArrow->x(); }

void TSidePanel::RaiseArrows() {
  fCollapseArrow->raise();
  fExpandArrow->raise();
}
