// SPDX-License-Identifier: GPL-3.0-or-later
#include "PointerChoice.h"
#include "TestEnv.h"

// Checks which pointer back ends are tried for a desktop session, and in what order. Rows of a
// table describe sessions as four strings, which become a TSessionInfo without reading the
// environment here; the kinds returned are joined by their short names, so one string comparison
// covers both count and order. The last test sets environment variables instead and asks for a
// real back end.
Q_DECLARE_METATYPE(TPointerKind)

namespace {

QString Names(const std::vector<TPointerKind> &aKinds) {
  QStringList names;
  for (TPointerKind kind : aKinds)
    names << QLatin1String(PointerKindShortName(kind));
  return names.join(QLatin1Char(','));
}

} // namespace

class TestPointerChoice : public QObject {
  Q_OBJECT

private slots:
  void order_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("forced");
    QTest::addColumn<QString>("expected");
    // The fallback order. A known desktop only moves its own kind to the front: for KDE it becomes
    // kwin,mutter,wlr,portal.
    const QString all = QStringLiteral("mutter,kwin,wlr,portal");
    QTest::newRow("X11 session") << "x11" << "" << "GNOME" << "" << "xtest";
    QTest::newRow("X11 session with a stray Wayland display")
        << "x11" << "wayland-0" << "KDE" << "" << "xtest";
    QTest::newRow("no session type, no Wayland display") << "" << "" << "" << "" << "xtest";
    QTest::newRow("GNOME on Wayland") << "wayland" << "wayland-0" << "GNOME" << "" << all;
    QTest::newRow("Ubuntu's GNOME") << "wayland" << "wayland-0" << "ubuntu:GNOME" << "" << all;
    QTest::newRow("Plasma") << "wayland" << "wayland-0" << "KDE" << ""
                            << "kwin,mutter,wlr,portal";
    QTest::newRow("sway") << "wayland" << "wayland-1" << "sway" << ""
                          << "wlr,mutter,kwin,portal";
    QTest::newRow("unknown Wayland desktop") << "wayland" << "wayland-0" << "Foo" << "" << all;
    QTest::newRow("Wayland display, no session type (a rig)")
        << "" << "/tmp/w" << "GNOME" << "" << all;
    QTest::newRow("forced") << "wayland" << "wayland-0" << "GNOME" << "XTest" << "xtest";
    // An unknown forced name gives an empty list; it does not fall back to the session's own
    // choice.
    QTest::newRow("forced, unknown name") << "x11" << "" << "" << "nothing" << "";
  }
  void order() {
    QFETCH(QString, type);
    QFETCH(QString, wayland);
    QFETCH(QString, desktop);
    QFETCH(QString, forced);
    QFETCH(QString, expected);
    const TSessionInfo session{type.toStdString(), wayland.toStdString(), desktop.toStdString(),
                               forced.toStdString()};
    QCOMPARE(Names(PointerKindsToTry(session)), expected);
  }

  // Nothing answers here (no display, no bus): the back end says it does not reach.
  void nothingAnswers() {
    qunsetenv("DISPLAY");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // WAYLAND_DISPLAY needs no clearing: with type x11 a stray one does not change the choice.
    qputenv("XDG_SESSION_TYPE", "x11");
    qunsetenv("FENWO_POINTER");
    auto backEnd = CreatePointerBackEnd();
    QVERIFY(!backEnd->Reaches());
    QCOMPARE(backEnd->Name(), std::string("none"));
  }
};

FENWO_TEST_MAIN(TestPointerChoice)
#include "tst_pointerchoice.moc"
