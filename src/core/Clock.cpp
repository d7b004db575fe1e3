/*
 * Hands out one shared local-time clock, created on the first call.
 */
#include "Clock.h"

namespace {
class TSystemClock final : public IClock {
public:
  QDateTime Now() const override { return QDateTime::currentDateTime(); }
};
} // namespace

IClock &SystemClock() {
  static TSystemClock clock;
  return clock;
}
