// SPDX-License-Identifier: GPL-3.0-or-later
#include "XExtensionCalls.h"

#include <dlfcn.h>

namespace {

template <typename T>
bool Take(void *aLibrary, const char *aName, T &aCall, std::string &aWhy) {
  aCall = reinterpret_cast<T>(dlsym(aLibrary, aName));
  if (!aCall)
    aWhy = std::string(aName) + " is missing";
  return aCall != nullptr;
}

// Opens aName (kept open for the rest of the process: its calls stay in statics); empty
// when it was opened, else why not.
void *Open(const char *aName, std::string &aWhy) {
  void *library = dlopen(aName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char *error = dlerror();
    aWhy = error ? error : aName;
  }
  return library;
}

} // namespace

const TXTestCalls *XTestCalls(std::string *aWhy) {
  static std::string why;
  static const TXTestCalls *const calls = []() -> const TXTestCalls * {
    static TXTestCalls taken{};
    void *library = Open("libXtst.so.6", why);
    if (!library || !Take(library, "XTestQueryExtension", taken.QueryExtension, why) ||
        !Take(library, "XTestFakeMotionEvent", taken.FakeMotionEvent, why) ||
        !Take(library, "XTestFakeButtonEvent", taken.FakeButtonEvent, why) ||
        !Take(library, "XTestFakeKeyEvent", taken.FakeKeyEvent, why))
      return nullptr;
    return &taken;
  }();
  if (aWhy)
    *aWhy = why;
  return calls;
}

const TXScreenSaverCalls *XScreenSaverCalls(std::string *aWhy) {
  static std::string why;
  static const TXScreenSaverCalls *const calls = []() -> const TXScreenSaverCalls * {
    static TXScreenSaverCalls taken{};
    void *library = Open("libXss.so.1", why);
    if (!library || !Take(library, "XScreenSaverQueryExtension", taken.QueryExtension, why) ||
        !Take(library, "XScreenSaverQueryInfo", taken.QueryInfo, why) ||
        !Take(library, "XScreenSaverSelectInput", taken.SelectInput, why))
      return nullptr;
    return &taken;
  }();
  if (aWhy)
    *aWhy = why;
  return calls;
}
