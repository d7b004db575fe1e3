// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reaching a window's controls from a test by their control names (objectName), as the
// window's parts name them; a name that is not there ends the test with its name.

#include "GradientBar.h"
#include "GraphPanel.h"
#include "OptionPanel.h"
#include "RunMover.h"
#include "RunSession.h"
#include "ToggleSwitch.h"
#include "TrayIcon.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QWidget>

// The graph panel makes its controls the first time they are needed; a test that reaches
// one of them by name needs them now, as a user showing the panel would.
inline void MakeGraphControls(const QObject &aRoot) {
  auto *panel = qobject_cast<TGraphPanel *>(const_cast<QObject *>(&aRoot));
  if (!panel)
    panel = aRoot.findChild<TGraphPanel *>();
  if (panel)
    panel->MakeControls();
}

// A control by name, or null where there is none of that kind.
template <class T = QWidget>
T *Find(const QObject &aRoot, const QString &aName) {
  T *found = aRoot.findChild<T *>(aName);
  if (!found) {
    MakeGraphControls(aRoot);
    found = aRoot.findChild<T *>(aName);
  }
  return found;
}

template <class T = QWidget>
T *Ctl(const QObject &aRoot, const char *aName) {
  T *found = Find<T>(aRoot, QLatin1String(aName));
  if (!found)
    qFatal("no control named %s of the expected kind", aName);
  return found;
}

// The controls of one row of the graph panel ("Red", "Green", "Blue", "Size").
struct TRowControls {
  QWidget *pnlRange = nullptr;
  TGradientBar *Gradient = nullptr;
  QLabel *imgFrom = nullptr;
  QLabel *imgTo = nullptr;
  QLabel *imgPosition = nullptr;
  QFrame *shpIndicator = nullptr;
  QLabel *lblRange = nullptr;
  QLabel *lblPosition = nullptr;
  TToggleSwitch *tglDirection = nullptr;
  QCheckBox *chkChange = nullptr;
};

inline TRowControls RowView(const QObject &aRoot, const char *aRow) {
  const auto name = [aRow](const char *aPrefix, const char *aSuffix) {
    return QByteArray(aPrefix) + aRow + aSuffix;
  };
  TRowControls r;
  r.pnlRange = Ctl<QWidget>(aRoot, name("pnl", "Range").constData());
  r.Gradient = Ctl<TGradientBar>(aRoot, name("Jv", "Gradient").constData());
  r.imgFrom = Ctl<QLabel>(aRoot, name("img", "From").constData());
  r.imgTo = Ctl<QLabel>(aRoot, name("img", "To").constData());
  r.imgPosition = Ctl<QLabel>(aRoot, name("img", "Position").constData());
  r.shpIndicator = Ctl<QFrame>(aRoot, name("shp", "Indicator").constData());
  r.lblRange = Ctl<QLabel>(aRoot, name("lbl", "Range").constData());
  r.lblPosition = Ctl<QLabel>(aRoot, name("lbl", "Position").constData());
  r.tglDirection = Ctl<TToggleSwitch>(aRoot, name("tgl", "Direction").constData());
  r.chkChange = Ctl<QCheckBox>(aRoot, name("chk", "Change").constData());
  return r;
}
