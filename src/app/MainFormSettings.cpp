// The stored settings: applying them at creation, "Save Settings", and the message about
// stored values that were ignored.
#include "MainForm.h"

#include "SettingsStore.h"
#include "SettingsTable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QTimer>

namespace {

constexpr int kDesignLeft = 80;
constexpr int kDesignTop = 83;

void SelectIndex(QComboBox *aBox, int aIndex) {
  // An index outside the list leaves no entry selected.
  aBox->setCurrentIndex(aIndex >= 0 && aIndex < aBox->count() ? aIndex : -1);
}

// A strip along the top of the outer window where its title bar lies.
QRect TitleBarStrip(const QRect &aFrame, int aTitleHeight) {
  return QRect(aFrame.left(), aFrame.top(), aFrame.width(), qMax(1, aTitleHeight));
}

} // namespace

int TMainFormTavlek::MenuBarHeight() const {
  return mmTavlek->isHidden() ? 0 : mmTavlek->sizeHint().height();
}

int TMainFormTavlek::ClientHeight() const { return height() - MenuBarHeight(); }

void TMainFormTavlek::SetClientSize(int aWidth, int aHeight) {
  resize(aWidth, aHeight + MenuBarHeight());
}

void TMainFormTavlek::LoadSettings() {
  fStoredSettings = TStoredSettings::Read(*fSettings);
  const TStoredSettings &s = fStoredSettings;
  if (!s.KeyFound()) {
    edtStopTime->setTime(QTime(18, 0));
    return;
  }
  const auto has = [&s](const char *aName) { return s.Has(QLatin1String(aName)); };
  const auto on = [&s](const char *aName) { return s.Bool(QLatin1String(aName)); };
  const auto num = [&s](const char *aName) { return s.Integer(QLatin1String(aName)); };

  // Check boxes run their click handling when their state changes.
  if (has("Interval"))
    seInterval->setValue(num("Interval")); // the spin box keeps it within its range
  if (has("EndTime"))
    edtStopTime->setTime(DaysToDateTime(s.Days(QStringLiteral("EndTime"))).time());
  if (has("EndTimeSet"))
    chkStopTime->setChecked(on("EndTimeSet"));
  if (has("MoveDelay"))
    chkMoveDelay->setChecked(on("MoveDelay"));
  if (has("RandomPen"))
    chkRandomPen->setChecked(on("RandomPen"));
  if (has("WavePen"))
    fSizeRow.chkChange->setChecked(on("WavePen"));
  if (has("PenSizeChk"))
    fSizeRow.chkChange->setChecked(on("PenSizeChk"));

  // The size row's markers, and the values read back from where they now stand.
  if (has("PenSize")) {
    fSizeRow.shpIndicator->move(num("PenSize"), fSizeRow.shpIndicator->y());
    fSizeRow.imgPosition->move(fSizeRow.shpIndicator->x() - fTavlekWidth, fSizeRow.imgPosition->y());
    fChangeColor->SetSize(static_cast<quint8>(PixelToValue(fSizeRow.imgPosition->x(), clBlack, false)));
    fSizeRow.imgPosition->setToolTip(QString::number(fChangeColor->Size()));
  }
  if (has("SizeFrom")) {
    fSizeRow.imgFrom->move(num("SizeFrom"), fSizeRow.imgFrom->y());
    fChangeColor->SizeFrom =
        static_cast<std::int16_t>(PixelToValue(fSizeRow.imgFrom->x(), clBlack, false));
    fSizeRow.imgFrom->setToolTip(QString::number(fChangeColor->SizeFrom));
  }
  if (has("SizeTo")) {
    fSizeRow.imgTo->move(num("SizeTo"), fSizeRow.imgTo->y());
    fChangeColor->SizeTo = static_cast<std::int16_t>(
        PixelToValue(fSizeRow.imgTo->x() - fSizeRow.imgTo->width(), clBlack, false));
    fSizeRow.imgTo->setToolTip(QString::number(fChangeColor->SizeTo));
  }
  if (fChangeColor->SizeFrom != 1 || fChangeColor->Size() != 1 || fChangeColor->SizeTo != 255) {
    fSizeRow.lblRange->setText(fSizeRow.imgFrom->toolTip() + QStringLiteral(" : ") +
                               fSizeRow.imgTo->toolTip());
    fSizeRow.lblRange->adjustSize();
    fSizeRow.lblPosition->setText(fSizeRow.imgPosition->toolTip());
    fSizeRow.lblPosition->adjustSize();
  }

  if (has("TimeCountOnly"))
    chkOnlyTimeCount->setChecked(on("TimeCountOnly"));
  if (has("MouseAfterClick"))
    SelectIndex(cbMouseClick, num("MouseAfterClick"));
  if (has("WaveShape"))
    SelectIndex(cbShape, num("WaveShape"));
  if (has("SaveSettings"))
    mniSaveSettOnClose->setChecked(on("SaveSettings"));

  // Panels and visibility; missing values read as false.
  fGraphDemo = on("GraphDemo");
  mniDemoGraph->setChecked(fGraphDemo);
  pnlGraph->setVisible(fGraphDemo);
  if (fGraphDemo)
    SetPanelCollapsed(imgGraphLeft, imgGraphRight, pnlGraph, on("ImgLeftVis"));
  const bool hideControls = on("HideControl");
  mniHideControls->setChecked(hideControls);
  pnlOption->setVisible(!hideControls);
  SetPanelCollapsed(imgOptionLeft, imgOptionRight, pnlOption, on("ImgLeftOptVis"));
  btnSetMPos->setVisible(!hideControls);
  pnlGraph->setVisible(fGraphDemo && !hideControls);

  // Geometry: the shift to the stored monitor, then the absolute values.
  const QList<QScreen *> screens = QGuiApplication::screens();
  if (has("MonitorIndx")) {
    const int index = num("MonitorIndx");
    if (index >= 0 && index < screens.size()) {
      const QPoint origin = screens[index]->geometry().topLeft();
      move(origin.x() + x(), origin.y() + y());
    }
  }
  if (has("AppTop"))
    move(x(), num("AppTop"));
  if (has("AppLeft"))
    move(num("AppLeft"), y());
  if (has("AppHeight"))
    SetClientSize(width(), num("AppHeight"));
  if (has("AppWidth"))
    SetClientSize(num("AppWidth"), ClientHeight());
  KeepTitleBarReachable();

  if (!s.Ignored().isEmpty())
    ReportIgnoredSettings(s.Ignored());
}

// A window saved on a monitor that has gone since would open where nobody can reach
// it: when no part of its title bar lies on a monitor, it takes its design place on the
// primary monitor.
void TMainFormTavlek::KeepTitleBarReachable() {
  const int titleHeight = qMax(style()->pixelMetric(QStyle::PM_TitleBarHeight), 8);
  const QRect strip = TitleBarStrip(QRect(pos(), QSize(width(), height())), titleHeight);
  const QList<QScreen *> screens = QGuiApplication::screens();
  for (const QScreen *screen : screens)
    if (screen->geometry().intersects(strip))
      return;
  const QScreen *primary = QGuiApplication::primaryScreen();
  const QPoint origin = primary ? primary->geometry().topLeft() : QPoint();
  move(origin.x() + kDesignLeft, origin.y() + kDesignTop);
}

void TMainFormTavlek::ReportIgnoredSettings(const QStringList &aNames) {
  const QString text =
      QStringLiteral("These stored settings were not of the expected kind and were ignored "
                     "(their default values are used):\r\n") +
      aNames.join(QStringLiteral(", ")) + QStringLiteral("\r\n\r\nSettings file: ") +
      fSettings->Location();
  // Once the window is up, so that the message stands over it.
  QTimer::singleShot(0, this, [this, text] {
    ReportMessage(QStringLiteral("Warning"), text, TMsgIcon::Warning);
  });
}

bool TMainFormTavlek::SaveSettings() {
  ISettingsStore &store = *fSettings;
  if (!store.Open(true))
    return false;
  bool ok = true;
  const auto put = [&ok, &store](const char *aName, const QVariant &aValue) {
    ok = WriteSetting(store, QLatin1String(aName), aValue) && ok;
  };
  // A text that is not a number counts as the minimum.
  bool isNumber = false;
  const int interval = seInterval->cleanText().trimmed().toInt(&isNumber);
  put("Interval", isNumber ? qBound(seInterval->minimum(), interval, seInterval->maximum())
                           : seInterval->minimum());
  // Only the time of day counts: it is stored on day zero.
  put("EndTime", DateTimeToDays(QDateTime(QDate(1899, 12, 30), edtStopTime->time())));
  put("EndTimeSet", chkStopTime->isChecked());
  put("MoveDelay", chkMoveDelay->isChecked());
  put("RandomPen", chkRandomPen->isChecked());
  put("PenSizeChk", fSizeRow.chkChange->isChecked());
  put("TimeCountOnly", chkOnlyTimeCount->isChecked());
  put("MouseAfterClick", cbMouseClick->currentIndex());
  put("PenSize", fSizeRow.shpIndicator->x());
  put("SizeFrom", fSizeRow.imgFrom->x());
  put("SizeTo", fSizeRow.imgTo->x());
  put("SaveSettings", mniSaveSettOnClose->isChecked());
  put("GraphDemo", mniDemoGraph->isChecked());
  put("HideControl", mniHideControls->isChecked());
  put("WaveShape", cbShape->currentIndex());
  put("ImgLeftVis", !imgGraphLeft->isHidden());
  put("ImgLeftOptVis", !imgOptionLeft->isHidden());

  const QList<QScreen *> screens = QGuiApplication::screens();
  if (screens.size() > 1) {
    // The first monitor that holds part of the window; none: the stored one stays.
    const QRect frame = frameGeometry();
    for (int i = 0; i < screens.size(); ++i) {
      if (screens[i]->geometry().intersects(frame)) {
        put("MonitorIndx", i);
        break;
      }
    }
  }
  put("AppTop", y());
  put("AppLeft", x());
  put("AppHeight", ClientHeight());
  put("AppWidth", width());
  return store.Close() && ok;
}

void TMainFormTavlek::mniSaveSettingsClick() {
  if (!SaveSettings())
    ReportMessage(QStringLiteral("Error"), QStringLiteral("Save settings unsuccesful :("),
                  TMsgIcon::Error);
}

void TMainFormTavlek::mniSaveSettOnCloseClick() {
  // The menu item is a checkable action, which inverts its own mark when chosen; this
  // does the same for callers outside the menu.
  mniSaveSettOnClose->toggle();
}
