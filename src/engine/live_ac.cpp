/*
 * Builds a live aircraft's record from its first report, stamping the accepting tick from the
 * shared tick count.
 */
#include "engine/live_ac.h"

#include "engine/tick_count.h"

namespace cvl {

// The first report's due tick counts as the last that moved the flight, so stillness is measured
// from it.
LiveAc::LiveAc(AcIdentity& identity, const TimedPosition& first, double itemTime)
    : StaticAc(identity, 0, StandPlace{}, false),
      stream{first},
      lastItemTime(itemTime),
      lastItemTick(tickCount),
      stillSinceDue(first.dueTick) {}

}  // namespace cvl
