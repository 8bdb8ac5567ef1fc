#pragma once

#include "engine/live_ac.h"

// A new live aircraft waits in the buffer while its first positions collect; shortly before its first position falls
// due the buffer step decides whether it is spawned, must go, or waits. Worker thread.
namespace cvl {

// The buffer step of one aircraft, every tick. "Must go" sets the record's remove flag: the tick erases it.
void lf_handleBuffered(LiveAc& aircraft);
// Whether the buffer step, as far as the flight's identity tells, may create it rather than remove it as soon as it
// falls due: its callsign (or the registration standing in for it) has a form, it is neither blocked nor a known
// ghost, and no livery is known to be missing for it. A ghost is known once the ghost list holds it; finding the live
// twin of one not yet known would search the records.
bool gf_mayBeCreated(const LiveAc& aircraft);

}  // namespace cvl
