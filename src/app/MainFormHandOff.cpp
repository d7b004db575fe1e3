// The monitor hand-off and the launcher actions.
#include "MainForm.h"

#include "HandOffRecord.h"
#include "LauncherActions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QWindow>

Q_LOGGING_CATEGORY(lcMonitorHandOff, "fenwo.handoff.window", QtInfoMsg)

int TMainFormTavlek::HandOffReceived(quint64 aKind, const QByteArray &aPayload) {
  const std::optional<qint32> index = DecodeMonitorIndex(aKind, aPayload);
  if (!index)
    return 0;
  const QList<QScreen *> screens = QGuiApplication::screens();
  qCDebug(lcMonitorHandOff) << "monitor hand-off: index" << *index << "of" << screens.size();
  if (*index >= 0 && *index < screens.size()) {
    QScreen *screen = screens[*index];
    if (isMaximized())
      showNormal();
    if (windowHandle())
      windowHandle()->setScreen(screen);
    // Keep the size, take the monitor's top-left corner; maximising then fills that monitor.
    move(screen->geometry().topLeft());
    showMaximized();
  }
  return 1;
}

void TMainFormTavlek::PublishLauncherActions() {
  QList<QSize> monitors;
  for (QScreen *screen : QGuiApplication::screens()) {
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    monitors << size;
  }
  QString error;
  const QString path = LauncherEntryPath(QGuiApplication::desktopFileName().isEmpty()
                                             ? QString::fromLatin1(kDesktopFileName)
                                             : QGuiApplication::desktopFileName());
  if (!WriteLauncherEntry(path, QCoreApplication::applicationFilePath(), monitors, &error))
    qCWarning(lcMonitorHandOff) << "launcher actions not written:" << path << error;
}
