// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher actions of Windows: the taskbar jump list of the program, with the
// category "Maximize App on:" and one entry per monitor that starts the program with
// "/MonitorNum=NN". Made through the shell's ICustomDestinationList; where the system
// offers none, the program goes on without it and says why.
#include "LauncherActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <windows.h>
#include <objbase.h>
#include <propidl.h>
#include <propsys.h>
#include <shobjidl.h>

namespace {

// The documented identifiers of the classes and the title property used here.
constexpr CLSID kClsidDestinationList = {
    0x77f10cf0, 0x3db5, 0x4966, {0xb5, 0x20, 0xb7, 0xc5, 0x4f, 0xd3, 0x5e, 0xd6}};
constexpr CLSID kClsidEnumerableObjectCollection = {
    0x2d3468c1, 0x36a7, 0x43b6, {0xac, 0x24, 0xd3, 0xf0, 0x2f, 0xd9, 0x60, 0x7a}};
constexpr CLSID kClsidShellLink = {
    0x00021401, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr PROPERTYKEY kTitleKey = {
    {0xf29f85e0, 0x4ff9, 0x1068, {0xab, 0x91, 0x08, 0x00, 0x2b, 0x27, 0xb3, 0xd9}}, 2};

template <class T> struct TComPtr {
  T *Ptr = nullptr;
  ~TComPtr() {
    if (Ptr)
      Ptr->Release();
  }
  T **Out() { return &Ptr; }
  void **Void() { return reinterpret_cast<void **>(&Ptr); }
  T *operator->() const { return Ptr; }
};

QString Failure(const char *aWhat, HRESULT aResult) {
  // Wine, for one, has the list's class but not its calls.
  if (aResult == E_NOTIMPL || aResult == REGDB_E_CLASSNOTREG)
    return QStringLiteral("this system offers no taskbar jump list (%1: 0x%2)")
        .arg(QLatin1String(aWhat))
        .arg(quint32(aResult), 8, 16, QLatin1Char('0'));
  return QStringLiteral("%1 failed (0x%2)")
      .arg(QLatin1String(aWhat))
      .arg(quint32(aResult), 8, 16, QLatin1Char('0'));
}

// One entry: the executable with the monitor's argument, titled "Monitor N (WxH)".
bool AddMonitorEntry(IObjectCollection *aCollection, const std::wstring &aExecutable, int aIndex,
                     const QSize &aSize, QString &aError) {
  TComPtr<IShellLinkW> link;
  HRESULT hr = CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IShellLinkW), link.Void());
  if (FAILED(hr)) {
    aError = Failure("Making a shell link", hr);
    return false;
  }
  const std::wstring arguments =
      QStringLiteral("/MonitorNum=%1").arg(aIndex, 2, 10, QLatin1Char('0')).toStdWString();
  link->SetPath(aExecutable.c_str());
  link->SetArguments(arguments.c_str());
  TComPtr<IPropertyStore> properties;
  hr = link->QueryInterface(__uuidof(IPropertyStore), properties.Void());
  if (FAILED(hr)) {
    aError = Failure("The shell link's properties", hr);
    return false;
  }
  const std::wstring title = QStringLiteral("Monitor %1 (%2x%3)")
                                 .arg(aIndex + 1)
                                 .arg(aSize.width())
                                 .arg(aSize.height())
                                 .toStdWString();
  PROPVARIANT value;
  PropVariantInit(&value);
  const size_t bytes = (title.size() + 1) * sizeof(wchar_t);
  value.vt = VT_LPWSTR;
  value.pwszVal = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!value.pwszVal) {
    aError = QStringLiteral("Out of memory for the entry's title");
    return false;
  }
  memcpy(value.pwszVal, title.c_str(), bytes);
  hr = properties->SetValue(kTitleKey, value);
  PropVariantClear(&value);
  if (SUCCEEDED(hr))
    hr = properties->Commit();
  if (SUCCEEDED(hr))
    hr = aCollection->AddObject(link.Ptr);
  if (FAILED(hr)) {
    aError = Failure("Adding a jump-list entry", hr);
    return false;
  }
  return true;
}

} // namespace

QString LauncherEntryPath(const QString &) { return QStringLiteral("the taskbar jump list"); }

bool PublishLauncherEntry(QString *aPath, QString *aError) {
  if (aPath)
    *aPath = LauncherEntryPath(QString());
  QString error;
  const auto fail = [&error, aError](const QString &aText) {
    if (aError)
      *aError = aText;
    return false;
  };
  // The main thread's apartment is Qt's already; a call that finds it so is fine.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  struct TUninit {
    bool Needed;
    ~TUninit() {
      if (Needed)
        CoUninitialize();
    }
  } uninit{SUCCEEDED(init)};

  TComPtr<ICustomDestinationList> list;
  HRESULT hr = CoCreateInstance(kClsidDestinationList, nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(ICustomDestinationList), list.Void());
  if (FAILED(hr))
    return fail(Failure("ICustomDestinationList", hr));
  // The list is the executable's own, as its taskbar button is: the system's default
  // application ID is taken from the executable's path.
  list->DeleteList(nullptr);
  UINT minSlots = 0;
  TComPtr<IObjectArray> removed;
  hr = list->BeginList(&minSlots, __uuidof(IObjectArray), removed.Void());
  if (FAILED(hr))
    return fail(Failure("BeginList", hr));
  TComPtr<IObjectCollection> collection;
  hr = CoCreateInstance(kClsidEnumerableObjectCollection, nullptr, CLSCTX_INPROC_SERVER,
                        __uuidof(IObjectCollection), collection.Void());
  if (FAILED(hr)) {
    list->AbortList();
    return fail(Failure("Making the entry collection", hr));
  }
  const std::wstring executable =
      QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdWString();
  const QList<QScreen *> screens = QGuiApplication::screens();
  for (int i = 0; i < screens.size(); ++i) {
    // The monitor's size in its own pixels, as the system lists it.
    const QSize size = screens[i]->geometry().size() * screens[i]->devicePixelRatio();
    if (!AddMonitorEntry(collection.Ptr, executable, i, size, error)) {
      list->AbortList();
      return fail(error);
    }
  }
  TComPtr<IObjectArray> entries;
  hr = collection->QueryInterface(__uuidof(IObjectArray), entries.Void());
  if (SUCCEEDED(hr))
    hr = list->AppendCategory(reinterpret_cast<LPCWSTR>(u"Maximize App on:"), entries.Ptr);
  if (FAILED(hr)) {
    list->AbortList();
    return fail(Failure("AppendCategory", hr));
  }
  hr = list->CommitList();
  if (FAILED(hr))
    return fail(Failure("CommitList", hr));
  return true;
}

bool PublishLauncherEntryBeforeDisplay(QString *aPath, QString *) {
  // The jump list needs no entry before the window: it is made with the monitors.
  if (aPath)
    aPath->clear();
  return true;
}
