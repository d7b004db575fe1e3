// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebAddresses.h"

#include "SettingsTable.h"
#include "WebAddressDefaults.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

TWebAddresses DefaultWebAddresses() {
  return {QStringLiteral(FENWO_WEBSITE_URL), QStringLiteral(FENWO_DONATE_URL)};
}

TWebAddresses ReadWebAddresses(const TStoredSettings &aSettings) {
  TWebAddresses addresses = DefaultWebAddresses();
  if (aSettings.Has(QStringLiteral("WebsiteAddress")))
    addresses.Website = aSettings.Text(QStringLiteral("WebsiteAddress")).trimmed();
  if (aSettings.Has(QStringLiteral("DonateAddress")))
    addresses.Donate = aSettings.Text(QStringLiteral("DonateAddress")).trimmed();
  return addresses;
}

namespace {

// xdg-open runs in the background; what it answers within a few seconds is passed on,
// and an opener still busy then (a browser that it waits for) has done its part.
const char kWatchOpener[] =
    "\"$1\" \"$2\" >/dev/null 2>&1 & child=$!\n"
    "i=0\n"
    "while [ $i -lt 50 ] && kill -0 $child 2>/dev/null; do sleep 0.1; i=$((i+1)); done\n"
    "kill -0 $child 2>/dev/null && exit 0\n"
    "wait $child\n";

// What xdg-open's exit statuses mean.
QString OpenerFailure(int aStatus) {
  switch (aStatus) {
  case 3: return QStringLiteral("No web browser was found to open it.");
  case 4: return QStringLiteral("The web browser could not open it.");
  default: return QStringLiteral("The desktop's opener (xdg-open) failed (status %1).").arg(aStatus);
  }
}

} // namespace

bool OpenWebAddress(const QString &aAddress, std::function<void(const QString &)> aFailed,
                    QObject *aOwner) {
  const QUrl url(aAddress.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return false;
  // Where the desktop hands addresses to xdg-open (and no browser is named in the
  // environment, which Qt would take first), it is run here, so that an opener that
  // finds no browser is heard of; anywhere else the desktop's own way is taken.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  const QString shell = QStringLiteral("/bin/sh");
  if (opener.isEmpty() || !QFileInfo(shell).isExecutable() || qEnvironmentVariableIsSet("BROWSER") ||
      qEnvironmentVariableIsSet("DEFAULT_BROWSER"))
    return QDesktopServices::openUrl(url);
  auto *process = new QProcess(aOwner);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process,
                   [process, aFailed](int aStatus, QProcess::ExitStatus aHow) {
                     process->deleteLater();
                     if (aFailed && aHow == QProcess::NormalExit && aStatus != 0)
                       aFailed(OpenerFailure(aStatus));
                   });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, aFailed](QProcess::ProcessError aError) {
                     if (aError != QProcess::FailedToStart)
                       return;
                     process->deleteLater();
                     if (aFailed)
                       aFailed(QStringLiteral("The desktop's opener could not be started."));
                   });
  process->start(shell, {QStringLiteral("-c"), QString::fromLatin1(kWatchOpener),
                         QStringLiteral("sh"), opener, url.toString(QUrl::FullyEncoded)});
  return true;
}
