#pragma once

#include <cstddef>

#include "engine/live_ac.h"
#include "engine/places_look.h"

// Places that free together (the start, Max live raised, flights ending) go to the flights that want them nearest
// first. A newcomer that finds places free leaves them to as many flights nearer to the user that wait for a place,
// which would otherwise take the newcomer's place again soon after it was created. Waiting are the flights in the
// buffer that will ask within the half minute their reports take to fall due and that the buffer step may create
// (not those it removes as soon as they fall due), and the newcomers the limit kept out, whose records went, until
// their next reports ask again; of either, not an aircraft the hold keeps out of the free places, which leaves them to
// the newcomers waiting (live_limit.h). A newcomer leaves them the places again only while they move in (fewer wait
// nearer than when it last left, within a minute): asking again with as many still nearer it takes a free place
// whoever is nearer, since a flight that waits for other reasons (its stand, its callsign) may never take one.
//
// Many newcomers may ask in one tick (the start, a feed coming back): the distances of the waiting flights are sorted
// at the first question of a tick, by the look at the places of that question, and each question is a search of
// them. Worker thread.
namespace cvl {

// Whether the newcomer, asking below the limit at the look, is to leave the free places to nearer flights waiting for
// them.
bool gf_leavesFreePlacesToNearer(const LiveAc& newcomer, std::size_t freePlaces, const PlacesLook& look);
// The limit kept the newcomer out (`leftToNearer`: to leave the free places to nearer flights); its record goes, and
// it waits for a place until its next report asks again.
void gf_noteNewcomerKeptOut(const LiveAc& newcomer, bool leftToNearer);
// The aircraft took a place: it waits no more, and what a first leaving granted it is over.
void gf_noteTookPlace(const LiveAc& aircraft);
// Forgets every flight (the reset of the traffic state).
void gf_forgetWaitingFlights();

}  // namespace cvl
