// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileVersion.h"

#include <vector>

#include <windows.h>

// Reads the file version from the running program's own version resource: it finds the path, loads
// the resource and picks out the fixed block. The outputs are written only after every step has
// succeeded, so on false the caller's values are unchanged.
bool ProgramFileVersion(quint16 &aMajor, quint16 &aMinor, quint16 &aRelease, quint16 &aBuild) {
  // The running program's own file: its path may be longer than MAX_PATH.
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      return false;
    // A length equal to the buffer size means the path was cut short, so the buffer doubles and
    // the call is repeated.
    if (length < path.size())
      break;
    if (path.size() >= 32768)
      return false;
    path.resize(path.size() * 2);
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.data(), &ignored);
  if (size == 0)
    return false; // no version resource
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(path.data(), 0, size, info.data()))
    return false;
  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT fixedSize = 0;
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &fixedSize) ||
      !fixed || fixedSize < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD)
    return false;
  // Each 32-bit half packs two numbers: 0x00010002 gives 1 and 2.
  aMajor = HIWORD(fixed->dwFileVersionMS);
  aMinor = LOWORD(fixed->dwFileVersionMS);
  aRelease = HIWORD(fixed->dwFileVersionLS);
  aBuild = LOWORD(fixed->dwFileVersionLS);
  return true;
}
