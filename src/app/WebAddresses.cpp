// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebAddresses.h"

#include "SettingsTable.h"
#include "WebAddressDefaults.h"

#include <QDesktopServices>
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

bool OpenWebAddress(const QString &aAddress) {
  const QUrl url(aAddress.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return false;
  return QDesktopServices::openUrl(url);
}
