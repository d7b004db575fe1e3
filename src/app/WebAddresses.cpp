#include "WebAddresses.h"

#include "WebAddressDefaults.h"

#include <QDesktopServices>
#include <QUrl>

QString WebsiteAddress() { return QStringLiteral(FENWO_WEBSITE_URL); }

QString DonateAddress() { return QStringLiteral(FENWO_DONATE_URL); }

bool OpenWebAddress(const QString &aAddress) {
  const QUrl url(aAddress.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return false;
  return QDesktopServices::openUrl(url);
}
