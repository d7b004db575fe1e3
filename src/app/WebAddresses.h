// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two addresses of the Information menu and how they are opened.

#include <QString>

#include <functional>

class QObject;

class TStoredSettings;

// The maker's web site ("Website", F1) and the donation page ("Donate", F2): the build's
// defaults (CMake cache variables FENWO_WEBSITE_URL and FENWO_DONATE_URL) unless the
// settings name others.
struct TWebAddresses {
  QString Website;
  QString Donate;
};
TWebAddresses DefaultWebAddresses();
// The stored values "WebsiteAddress" and "DonateAddress", each where it is stored and a
// web address, else its default.
TWebAddresses ReadWebAddresses(const TStoredSettings &aSettings);

// Hands aAddress to the desktop's opener (xdg-open on Linux) and does not wait for it.
// Only web addresses (http, https) are handed on, so an edited settings file cannot make
// the opener run a local file. Answers whether the address was handed on; an opener
// that says afterwards that it could not open it calls aFailed with why (on the main
// thread, while aOwner lives).
bool OpenWebAddress(const QString &aAddress,
                    std::function<void(const QString &aWhyNot)> aFailed = {},
                    QObject *aOwner = nullptr);
