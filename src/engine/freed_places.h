#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/live_ac.h"

// Places that free together (the start, Max live raised, flights ending) go to the flights that want them nearest
// first. A newcomer that finds a place free leaves it to flights waiting in the buffer nearer to the user, as many as
// there are free places: each of them asks within the half minute its reports take to fall due, and would otherwise
// take the newcomer's place again soon after it was created. It leaves them the places once: asking again it takes a
// free place whoever is nearer, since a flight that waits for other reasons (its stand, its callsign) may never take
// one. Worker thread.
namespace cvl {

// Whether the newcomer, asking below the limit, is to leave the free places to nearer flights waiting for them.
bool gf_leavesFreePlacesToNearer(const LiveAc& newcomer, std::size_t freePlaces);
// The newcomer's asking is over: it was kept out to leave the free places to nearer flights (`left`), or it was
// admitted or kept out otherwise, which ends what a first leaving granted it.
void gf_noteLeftToNearer(std::uint32_t hexid, bool left);
// Forgets every flight (the reset of the traffic state).
void gf_forgetLeftToNearer();

}  // namespace cvl
