// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Any desktop with the XDG desktop portal: org.freedesktop.portal.RemoteDesktop with a
// pointer device. The session is set up in the background (create, select the pointer,
// start); the desktop may ask the user first. From portal version 2 on the grant can be
// kept: the restore token of each start is saved and offered at the next one, so the
// user is asked once. Moves made before the session has started are dropped; a refusal
// is reported in plain words and the back end then stops reaching the desktop.

#include "PointerBackEnd.h"
#include "RelativeSteps.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class TPortalPointer : public QObject, public IPointerBackEnd {
  Q_OBJECT

public:
  // Null when no portal with a remote-desktop pointer answers on the session bus.
  static std::unique_ptr<TPortalPointer> Start();
  // The same on a given bus, keeping the restore token in aTokenFile.
  static std::unique_ptr<TPortalPointer> Start(const QDBusConnection &aBus,
                                               const QString &aTokenFile);
  ~TPortalPointer() override;

  void SetCursorPos(int aX, int aY) override;
  void SetStepOrigin(int aX, int aY) override { fSteps.SetOrigin(aX, aY); }
  void mouse_event(std::uint32_t aFlags) override;
  bool Nudge() override;
  std::string Name() const override;
  bool KnowsPosition() const override { return false; }
  bool Reaches() const override { return !fRefused; }

  bool Started() const { return fStarted; }
  // The file the restore token is kept in: $XDG_DATA_HOME/FenwoPaint/portal-restore-token.
  static QString DefaultTokenFile();

private slots:
  void RequestAnswered(uint aResponse, const QVariantMap &aResults);

private:
  TPortalPointer(const QDBusConnection &aBus, QString aTokenFile, uint aVersion);
  // Calls a method that answers through a Request object's Response signal.
  void Ask(const QString &aMethod, QVariantList aArgs, QVariantMap aOptions,
           std::function<void(const QVariantMap &)> aNext);
  void CreateSession();
  void SelectDevices();
  void StartSession();
  void Refuse(const std::string &aText);
  void Notify(const QString &aMethod, const QVariantList &aArgs);

  QDBusConnection fBus;
  QString fTokenFile;
  uint fVersion = 0;
  QDBusObjectPath fSession;
  QString fRequestPath;
  std::function<void(const QVariantMap &)> fNext;
  int fTokenCounter = 0;
  bool fStarted = false;
  bool fRefused = false;
  TRelativeSteps fSteps;
};
