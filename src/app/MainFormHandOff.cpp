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
    // The window's own size, not the maximised one: on X11 showNormal() takes effect only
    // when the window manager answers, so size() would still be the maximised size here.
    // Never larger than the target monitor, so that un-maximising leaves it whole there.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize normalSize = normalGeometry().size().boundedTo(
        screen->availableGeometry().size() - frame.expandedTo(QSize(0, 0)));
    if (isMaximized())
      showNormal();
    if (windowHandle())
      windowHandle()->setScreen(screen);
    // The monitor's top-left corner with the normal size; maximising then fills that monitor
    // and un-maximising brings that size back.
    resize(normalSize);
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
