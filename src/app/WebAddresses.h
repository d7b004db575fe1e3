#pragma once
// The two addresses of the Information menu and how they are opened.

#include <QString>

// The maker's web site ("Website", F1) and the donation page ("Donate", F2).
QString WebsiteAddress();
QString DonateAddress();

// Hands aAddress to the desktop's opener (xdg-open on Linux) and does not wait for it.
// Only web addresses (http, https) are handed on, so an edited settings file cannot make
// the opener run a local file. Answers whether the address was handed on.
bool OpenWebAddress(const QString &aAddress);
