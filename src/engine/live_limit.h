#pragma once

#include <cstdint>
#include <optional>

#include "engine/live_ac.h"
#include "engine/places_look.h"

// Who may take a place under the MAX_LIVE_SEL limit of live aircraft in the simulator or being created. Every path
// that may give an aircraft a place asks gf_decidePlace, whose whole rule is this:
//
// - Below the limit an aircraft takes a free place. At the limit it takes the place of the farthest aircraft that
//   holds one, shown or being created, only where it lies markedly nearer to the user (by a fifth of that one's
//   distance), so that aircraft at similar distances from a moving user do not swap places back and forth; the
//   farthest makes room only once the newcomer is really on its way in.
// - A newcomer that finds places free leaves them to as many nearer flights waiting for a place, which would soon take
//   its place again, as long as such flights move in (freed_places.h); an aircraft the hold (below) keeps out of them
//   waits for none.
// - Traffic waits for a place while the limit has kept a flight out within the last two minutes: a newcomer at the
//   reached limit, or a flight whose model may never load that only the share (below) kept out. A flight's own
//   keep-outs are never traffic that waits for its place.
// - An aircraft that made room for a nearer one stays out of a place that comes free for two minutes from then, unless
//   it lies markedly nearer than the farthest aircraft that holds a place, while another newcomer nearer to the user
//   than itself waits for one: it would only blink back to be the next to go. A farther newcomer waiting never takes
//   its place, so it leaves none to such. A farther creation still loading goes before it, so it comes back in
//   that one's place. Those a lowered limit took out are not held back.
// - A creation taken out while being created holds no place; asking to be taken back in while another newcomer waits
//   for a place, it must lie markedly nearer than the farthest aircraft, free place or not: traffic reported now has
//   the better claim.
// - A flight whose model may never load (its last creation was given up, nothing of it has shown since) takes only a
//   free place that no traffic waits for. While places are contested (the limit is reached or traffic waits) it is
//   created on trial instead, without a place, costing no aircraft its own until its object shows: once it has waited
//   after its give-up (a minute after its first, six and a part of a minute after a later one), and where a place is
//   free or it lies markedly nearer than the farthest aircraft (the trial rule). Such a creation that holds a place
//   goes on trial as soon as traffic waits. While places are contested no more go on trial than leave creations of
//   such flights, with a place or on trial, at a third of the limit (one at least: the share); the nearest that may go
//   goes first.
// - An object that shows for a creation that holds no place, or for a flight waiting after a give-up, is a model that
//   loads: its aircraft is judged as any newcomer that holds its object. Where it has a place, the aircraft that makes
//   room leaves at once; where it has none, the object does.
// - A new limit judges every aircraft anew. Where it leaves places contested, creations that may never show that hold a
//   place go on trial first, however near: those beyond their share, and as many more as the limit needs; then the
//   farthest aircraft are taken out, however far, down to the limit.
//
// Which flight's creation is under way under a callsign is the creation code's concern, not the limit's. Worker thread.
namespace cvl {

// Who asks for a place, which decides the rules that apply.
enum class PlaceClaim : std::uint8_t {
  // A flight in the buffer step: new, kept out before, back after a refusal for room, or one whose late object was
  // removed.
  newcomer,
  // A flight whose model may never load, waiting in the buffer.
  mayNeverLoad,
  // A creation that holds no place, asking to be taken back in.
  withoutPlace,
  // A creation that holds no place, or a flight waiting after a give-up, whose object has shown.
  objectShown,
};

struct PlaceVerdict {
  enum class Outcome : std::uint8_t { keptOut, freePlace, replaces, onTrial };
  Outcome outcome = Outcome::keptOut;
  // With `replaces`, the hexid of the aircraft that makes room, and whether its object must leave the simulator at
  // once, not at the removal backlog's pace: the object that takes its place is there already.
  std::uint32_t makesRoom = 0;
  bool makesRoomAtOnce = false;
  // With `keptOut`, whether a newcomer leaves the free places to nearer flights waiting for them, and whether the
  // flight is traffic waiting for a place from now: a newcomer at the reached limit, or a flight whose model may never
  // load that only the share keeps out.
  bool leftToNearer = false;
  bool waitsForPlace = false;

  bool keptOut() const { return outcome == Outcome::keptOut; }
};

// Whether and how the aircraft, where it would be created now, may take a place. Changes nothing: a newcomer may still
// be turned away while it is spawned (no livery, no stand to stand on), and must then cost no other aircraft its place.
// The claims that wait and ask once a second are first held against the look of that second, which costs one distance
// where a judgement measures every aircraft; a place that came free within the second is found a second later.
PlaceVerdict gf_decidePlace(const LiveAc& aircraft, PlaceClaim claim);
// The verdict where the look of this second keeps out a flight or creation that waits and asks once a second (the
// claims mayNeverLoad and withoutPlace): then gf_decidePlace keeps it out, and what else it would wait for this second
// is not to be looked for. Nullopt where the flight is to be judged.
std::optional<PlaceVerdict> gf_keptOutThisSecond(const LiveAc& aircraft, PlaceClaim claim);
// Carries the verdict out for the aircraft now being created: the aircraft it replaces goes, one on trial holds no
// place, and the aircraft is no longer held back.
void gf_admitToPlace(LiveAc& aircraft, const PlaceVerdict& verdict);
// The limit kept the flight out: a newcomer waits for a place until its next report asks again, and one that left the
// free places to nearer flights takes one then; the verdict tells whether it is traffic waiting for a place.
void gf_noteKeptOut(const LiveAc& flight, PlaceClaim claim, const PlaceVerdict& verdict);
// Whether traffic other than the asking flight waits for a place, at the limit's present value.
bool gf_trafficWaitsForPlace(const LiveAc& asking);
// ... and of that traffic a newcomer, which would take a place from an aircraft that holds one.
bool gf_newcomerWaitsForPlace(const LiveAc& asking);
// Whether the hold keeps the flight, asking from the point, out of the places free at the look: the limit took it out
// lately, another newcomer nearer to the user than the point waits for a place, and it lies not markedly nearer than
// the farthest aircraft that holds one.
bool gf_heldOutOfFreePlaces(std::uint32_t hexid, const LatLon& at, const PlacesLook& look);
// Where places are contested at a limit the user changed, brings the creations that may never show that hold a place
// down to their share and all aircraft that hold one down to the limit: those creations first, however near, then the
// farthest from the user, however far. A creation not yet handed over is withdrawn; one the simulator has holds no
// place from then on (one that may never show is on trial), and its object goes as soon as it shows unless the limit
// admits the aircraft again by then.
void gf_trimToLiveLimit();
// Forgets the aircraft the limit took out and the newcomers it kept out (the reset of the traffic state).
void gf_clearLiveLimitMemory();

}  // namespace cvl
