// "Pause While I'm Active": a tick launches no move when the user gave input since the
// window's own last synthetic event. The desktop's idle time cannot tell the program's
// moves from the user's (both reset it), so the window notes when it made its own.
#include "MainForm.h"

#include "SettingsTable.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The server notes an injected event a little after the window sent it, and its clock
// and ours round differently: input this close behind the window's own event or the
// start of the interval is not counted.
constexpr qint64 kSlackMs = 200;

// Passes every move and button event on and notes when it was made.
class TOwnInputPointer final : public IPointerBackEnd {
public:
  TOwnInputPointer(IPointerBackEnd &aInner, const QElapsedTimer &aClock, qint64 &aLastMs)
      : fInner(aInner), fClock(aClock), fLastMs(aLastMs) {}

  void SetCursorPos(int aX, int aY) override {
    fInner.SetCursorPos(aX, aY);
    fLastMs = fClock.elapsed();
  }
  void mouse_event(std::uint32_t aFlags) override {
    fInner.mouse_event(aFlags);
    fLastMs = fClock.elapsed();
  }
  std::string Name() const override { return fInner.Name(); }
  bool Flush() override { return fInner.Flush(); }
  bool Reaches() const override { return fInner.Reaches(); }
  bool KnowsPosition() const override { return fInner.KnowsPosition(); }

private:
  IPointerBackEnd &fInner;
  const QElapsedTimer &fClock;
  qint64 &fLastMs;
};

} // namespace

void TMainFormTavlek::CreatePauseSupport() {
  fOwnInputClock.start();
  fOwnInputPointer = std::make_unique<TOwnInputPointer>(*fPointer, fOwnInputClock, fLastOwnInputMs);

  mniPauseWhenActive = mniOpcje->addAction(QStringLiteral("Pause While I'm Active"));
  mniPauseWhenActive->setObjectName(QStringLiteral("mniPauseWhenActive"));
  mniPauseWhenActive->setCheckable(true);
  mniPauseWhenActive->setChecked(false);

  TIdleReaderChoice choice = CreateIdleReader();
  fIdleReader = std::move(choice.Reader);
  if (!fIdleReader) {
    mniPauseWhenActive->setEnabled(false);
    mniPauseWhenActive->setToolTip(choice.WhyNot);
    mniPauseWhenActive->setStatusTip(choice.WhyNot);
    mniOpcje->setToolTipsVisible(true);
  }
}

IPointerBackEnd &TMainFormTavlek::OwnInputPointer() { return *fOwnInputPointer; }

void TMainFormTavlek::RunStateChanged() {
  fIntervalStartMs = fOwnInputClock.elapsed();
  TrayRunStateChanged();
}

bool TMainFormTavlek::UserActiveDuringInterval() {
  const qint64 now = fOwnInputClock.elapsed();
  const qint64 intervalStart = std::exchange(fIntervalStartMs, now);
  if (!mniPauseWhenActive || !mniPauseWhenActive->isChecked() ||
      !mniPauseWhenActive->isEnabled() || !fIdleReader)
    return false;
  const std::optional<qint64> idle = fIdleReader->IdleMs();
  if (!idle)
    return false; // unread this time: the run goes on as without the option
  // The last input came after the later of the interval's start and the window's own
  // last event (which reset the idle time itself): that was the user.
  const qint64 quietSince = std::max(intervalStart, fLastOwnInputMs);
  return *idle < now - quietSince - kSlackMs;
}

void TMainFormTavlek::ApplyLivingSettings(const TStoredSettings &aRead) {
  // Kept also where the idle time cannot be read, so a later save does not lose it.
  mniPauseWhenActive->setChecked(aRead.Bool(QStringLiteral("PauseWhenActive")));
  mniTrayIcon->setChecked(aRead.Bool(QStringLiteral("TrayIcon")));
}

bool TMainFormTavlek::WriteLivingSettings(ISettingsStore &aStore) const {
  const bool pause = WriteSetting(aStore, QStringLiteral("PauseWhenActive"),
                                  mniPauseWhenActive->isChecked());
  const bool tray = WriteSetting(aStore, QStringLiteral("TrayIcon"), mniTrayIcon->isChecked());
  return pause && tray;
}
