// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who this process runs as: the user's security identifier as text ("S-1-5-21-..."), and
// the number of the logon session it runs in.

#include <QString>

QString CurrentUserSid();
unsigned long CurrentSessionId();
