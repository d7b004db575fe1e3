// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserIdentity.h"

#include <QByteArray>

#include <windows.h>
#include <sddl.h>

// Reads who the process runs as from Windows: its token gives the user's SID as text, or "unknown"
// when a step fails, and its process id gives the session number, or 0 on failure.
QString CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
    return QStringLiteral("unknown");
  QString sid = QStringLiteral("unknown");
  DWORD size = 0;
  // With no buffer this call only reports in size how many bytes the variable-length TOKEN_USER
  // needs.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  QByteArray buffer(qsizetype(size), '\0');
  if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    const auto *user = reinterpret_cast<const TOKEN_USER *>(buffer.constData());
    LPWSTR text = nullptr;
    if (ConvertSidToStringSidW(user->User.Sid, &text)) {
      sid = QString::fromWCharArray(text);
      LocalFree(text);
    }
  }
  CloseHandle(token);
  return sid;
}

unsigned long CurrentSessionId() {
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
    return 0;
  return session;
}
