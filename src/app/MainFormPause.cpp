// "Pause While I'm Active": a tick launches no move when the user gave input since the
// window's own last synthetic event. The desktop's idle time cannot tell the program's
// moves from the user's (both reset it), so the window notes when it made its own.
#include "MainForm.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

// The server notes an injected event a little after the window sent it; input that
// close behind the window's own is taken for its echo.
constexpr qint64 kOwnEventEchoMs = 200;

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

bool TMainFormTavlek::UserActiveDuringInterval() {
  if (!mniPauseWhenActive || !mniPauseWhenActive->isChecked() ||
      !mniPauseWhenActive->isEnabled() || !fIdleReader)
    return false;
  const std::optional<qint64> idle = fIdleReader->IdleMs();
  if (!idle)
    return false; // unread this time: the run goes on as without the option
  // Only input within the last interval counts, and none that came before the window's
  // own last event (that reset the idle time itself).
  qint64 window = tmrSetPos->interval();
  if (fLastOwnInputMs >= 0)
    window = std::min(window, fOwnInputClock.elapsed() - fLastOwnInputMs - kOwnEventEchoMs);
  return *idle < window;
}
