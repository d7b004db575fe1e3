// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings: each part reads and writes its own values; the window calls
// them in their loading order and keeps its own (geometry, menus), and says once which
// stored values were ignored.
#include "MainForm.h"

#include "SettingsStore.h"
#include "WebAddresses.h"
#include "GraphPanel.h"
#include "OptionPanel.h"
#include "DesktopWatch.h"
#include "GlobalKeyOption.h"
#include "MoveStyle.h"
#include "RunPlan.h"
#include "TrayIcon.h"

#include <QAction>
#include <QGuiApplication>
#include <QHash>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int kDesignLeft = 80;
constexpr int kDesignTop = 83;

// What the window shows for a stored value, so that a warning names what the user
// knows, with the file's key after it.
QString ShownSettingName(const QString &aKey) {
  static const QHash<QString, QString> shown = {
      {QStringLiteral("Interval"), QStringLiteral("Interval (.s):")},
      {QStringLiteral("EndTime"), QStringLiteral("Stop Time:")},
      {QStringLiteral("EndTimeSet"), QStringLiteral("Stop Time: checked")},
      {QStringLiteral("MoveDelay"), QStringLiteral("Move Delay")},
      {QStringLiteral("RandomPen"), QStringLiteral("Random Pen")},
      {QStringLiteral("WavePen"), QStringLiteral("the size row's Changes")},
      {QStringLiteral("PenSizeChk"), QStringLiteral("the size row's Changes")},
      {QStringLiteral("PenSize"), QStringLiteral("the pen size")},
      {QStringLiteral("SizeFrom"), QStringLiteral("the pen size's lower end")},
      {QStringLiteral("SizeTo"), QStringLiteral("the pen size's upper end")},
      {QStringLiteral("TimeCountOnly"), QStringLiteral("Time Count Only")},
      {QStringLiteral("MouseAfterClick"), QStringLiteral("Mouse click after move")},
      {QStringLiteral("WaveShape"), QStringLiteral("Shape:")},
      {QStringLiteral("SaveSettings"), QStringLiteral("Save Settings on Close")},
      {QStringLiteral("GraphDemo"), QStringLiteral("DemoGraph")},
      {QStringLiteral("ImgLeftVis"), QStringLiteral("the graph panel folded")},
      {QStringLiteral("HideControl"), QStringLiteral("Hide Controls")},
      {QStringLiteral("ImgLeftOptVis"), QStringLiteral("the option panel folded")},
      {QStringLiteral("MonitorIndx"), QStringLiteral("the window's monitor")},
      {QStringLiteral("AppTop"), QStringLiteral("the window's top")},
      {QStringLiteral("AppLeft"), QStringLiteral("the window's left")},
      {QStringLiteral("AppHeight"), QStringLiteral("the window's height")},
      {QStringLiteral("AppWidth"), QStringLiteral("the window's width")},
      {QStringLiteral("PauseWhenActive"), QStringLiteral("Pause While I'm Active")},
      {QStringLiteral("TrayIcon"), QStringLiteral("Tray Icon")},
      {QStringLiteral("WebsiteAddress"), QStringLiteral("the address of Website")},
      {QStringLiteral("DonateAddress"), QStringLiteral("the address of Donate")},
      {QStringLiteral("IntervalSpread"), QStringLiteral("Random Spread")},
      {QStringLiteral("KeepAwake"), QStringLiteral("Keep Screen Awake")},
      {QStringLiteral("ScheduleOn"), QStringLiteral("Schedule... (on or off)")},
      {QStringLiteral("ScheduleDays"), QStringLiteral("Schedule... (days)")},
      {QStringLiteral("ScheduleFrom"), QStringLiteral("Schedule... (from)")},
      {QStringLiteral("ScheduleTo"), QStringLiteral("Schedule... (to)")},
      {QStringLiteral("StartAtLogin"), QStringLiteral("Start at Login")},
  };
  const auto found = shown.constFind(aKey);
  return found == shown.constEnd() ? aKey : *found + QStringLiteral(" (") + aKey + QLatin1Char(')');
}

} // namespace

int TMainFormTavlek::ClientHeight() const {
  return height() - (fMenus.mmTavlek->isHidden() ? 0 : fMenus.mmTavlek->sizeHint().height());
}

void TMainFormTavlek::SetClientSize(int aWidth, int aHeight) {
  resize(aWidth, aHeight + height() - ClientHeight());
}

void TMainFormTavlek::LoadSettings() {
  fStoredSettings = TStoredSettings::Read(*fSettings);
  const TStoredSettings &s = fStoredSettings;
  const TWebAddresses addresses = ReadWebAddresses(s);
  fWebsiteAddress = addresses.Website;
  fDonateAddress = addresses.Donate;
  fOptions->LoadSettings(s);
  ReportSettingsTrouble();
  if (!s.KeyFound())
    return;
  fGraph->LoadSettings(s);
  if (s.Has("SaveSettings"))
    fMenus.mniSaveSettOnClose->setChecked(s.Bool("SaveSettings"));
  fMenus.mniDemoGraph->setChecked(fGraph->GraphDemo());
  // Missing values read as false.
  const bool hideControls = s.Bool("HideControl");
  fMenus.mniHideControls->setChecked(hideControls);
  fOptions->setVisible(!hideControls);
  fStartButton->setVisible(!hideControls);
  fGraph->setVisible(fGraph->GraphDemo() && !hideControls);
  LoadWindowSettings(s);
  // Kept also where the idle time cannot be read, so a later save does not lose it.
  fMenus.mniPauseWhenActive->setChecked(s.Bool("PauseWhenActive"));
  fTray->LoadSettings(s);
  fPlan->LoadSettings(s);
  fStyle->LoadSettings(s);
  fWatch->LoadSettings(s);
  fGlobalKey->LoadSettings(s);
}

// Geometry: the shift to the stored monitor, then the absolute values.
void TMainFormTavlek::LoadWindowSettings(const TStoredSettings &aSettings) {
  const TStoredSettings &s = aSettings;
  const QList<QScreen *> screens = QGuiApplication::screens();
  if (s.Has("MonitorIndx")) {
    const int index = s.Integer("MonitorIndx");
    if (index >= 0 && index < screens.size()) {
      const QPoint origin = screens[index]->geometry().topLeft();
      move(origin.x() + x(), origin.y() + y());
    }
  }
  if (s.Has("AppTop"))
    move(x(), s.Integer("AppTop"));
  if (s.Has("AppLeft"))
    move(s.Integer("AppLeft"), y());
  // A stored size never exceeds the desktop's available area: the canvas picture takes
  // the window's size, and a window of 20000 pixels square would take gigabytes. The
  // monitor's own area bounds it further below.
  const QScreen *primary = QGuiApplication::primaryScreen();
  const QSize room = primary ? primary->availableVirtualGeometry().size() : QSize(16384, 16384);
  const int menuBar = height() - ClientHeight();
  if (s.Has("AppHeight"))
    SetClientSize(width(), qMin(s.Integer("AppHeight"), room.height() - menuBar));
  if (s.Has("AppWidth"))
    SetClientSize(qMin(s.Integer("AppWidth"), room.width()), ClientHeight());
  KeepOnScreen();
}

// A window saved on a monitor that has gone since, or on a larger one, would open where
// nobody can reach its title bar or its Start button. It opens with its whole title bar
// and at least half of its height on the monitor that holds most of it, no larger than
// that monitor's free area; one that lies on no monitor at all takes its design place
// on the primary monitor.
void TMainFormTavlek::KeepOnScreen() {
  // The window manager's frame is not known before the window is first shown: the title
  // bar's height is the style's guess, and each side border a quarter of it.
  const int titleHeight = qMax(style()->pixelMetric(QStyle::PM_TitleBarHeight), 8);
  const int sides = titleHeight / 2;
  const auto frameNow = [this, titleHeight, sides] {
    return QRect(pos(), QSize(width() + sides, height() + titleHeight));
  };
  const QScreen *best = nullptr;
  qint64 bestArea = 0;
  for (const QScreen *screen : QGuiApplication::screens()) {
    const QRect common = screen->geometry().intersected(frameNow());
    const qint64 area = qint64(common.width()) * common.height();
    if (area > bestArea) {
      bestArea = area;
      best = screen;
    }
  }
  if (!best) {
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QPoint origin = primary ? primary->geometry().topLeft() : QPoint();
    move(origin.x() + kDesignLeft, origin.y() + kDesignTop);
    best = primary;
    if (!best)
      return;
  }
  const QRect room = best->availableGeometry();
  const int w = qMin(width(), room.width() - sides);
  const int h = qMin(height(), room.height() - 2 * titleHeight);
  // A window cut down to the monitor's size shows whole: its stored corner meant nothing
  // on this monitor.
  const bool cut = w != width() || h != height();
  if (cut)
    resize(w, h); // never below the window's minimum size
  const QRect frame = frameNow();
  const int left = qBound(room.left(), frame.left(), room.left() + room.width() - frame.width());
  // Room for a title bar and borders up to twice the guess, so that the window (or half
  // of it) still shows under a thicker frame.
  const int shown = cut ? height() : height() / 2;
  const int top =
      qBound(room.top(), frame.top(), room.top() + room.height() - 2 * titleHeight - shown);
  move(left, top);
}

void TMainFormTavlek::ReportSettingsTrouble() {
  QStringList texts;
  if (fSettings->Unreadable())
    texts << QStringLiteral("The settings file could not be read; the built-in settings are "
                            "used:\r\n") +
                 fSettings->Location() +
                 QStringLiteral("\r\n\r\nBefore settings are next saved there, the file is "
                                "kept as ") +
                 fSettings->BackupLocation();
  else if (!fStoredSettings.Ignored().isEmpty()) {
    QStringList names;
    for (const QString &key : fStoredSettings.Ignored())
      names << ShownSettingName(key);
    texts << QStringLiteral("These stored settings were not of the expected kind and were "
                            "ignored (their default values are used):\r\n") +
                 names.join(QStringLiteral("\r\n")) +
                 QStringLiteral("\r\n\r\nSettings file: ") + fSettings->Location();
  }
  // Once the window is up, so that the message stands over it.
  for (const QString &text : std::as_const(texts))
    QTimer::singleShot(0, this, [this, text] {
      ReportMessage(QStringLiteral("Warning"), text, TMsgIcon::Warning);
    });
}

bool TMainFormTavlek::SaveSettings() {
  ISettingsStore &store = *fSettings;
  if (!store.Open(true))
    return false;
  TSettingsWriter out(store);
  fOptions->SaveSettings(out);
  fGraph->SaveSettings(out);
  out.Put("SaveSettings", fMenus.mniSaveSettOnClose->isChecked());
  out.Put("HideControl", fMenus.mniHideControls->isChecked());
  const QList<QScreen *> screens = QGuiApplication::screens();
  if (screens.size() > 1) {
    // The first monitor that holds part of the window; none: the stored one stays.
    const QRect frame = frameGeometry();
    for (int i = 0; i < screens.size(); ++i) {
      if (screens[i]->geometry().intersects(frame)) {
        out.Put("MonitorIndx", i);
        break;
      }
    }
  }
  out.Put("AppTop", y());
  out.Put("AppLeft", x());
  out.Put("AppHeight", ClientHeight());
  out.Put("AppWidth", width());
  out.Put("PauseWhenActive", fMenus.mniPauseWhenActive->isChecked());
  fTray->SaveSettings(out);
  fPlan->SaveSettings(out);
  fStyle->SaveSettings(out);
  fWatch->SaveSettings(out);
  fGlobalKey->SaveSettings(out);
  return store.Close() && out.Ok();
}

void TMainFormTavlek::mniSaveSettingsClick() {
  if (!SaveSettings())
    ReportMessage(QStringLiteral("Error"), QStringLiteral("Save settings unsuccesful :("),
                  TMsgIcon::Error);
}

void TMainFormTavlek::mniSaveSettOnCloseClick() {
  // The menu item is a checkable action, which inverts its own mark when chosen; this
  // does the same for callers outside the menu.
  fMenus.mniSaveSettOnClose->toggle();
}
