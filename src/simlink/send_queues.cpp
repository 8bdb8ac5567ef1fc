/*
 * Holds the one SimSendQueues and drains it on each simulator frame. Other threads queue creations
 * and removals under simConnectMutex, and the engine swaps its filled position vector in.
 * lf_onFrame only tries the lock: when it gets it, it drops everything after a SimConnect failure,
 * or sends positions, client events, creations and removals in that order, emptying each queue
 * after it. The reset functions reserve room at a cycle's start and empty everything before a
 * restart.
 */
#include "simlink/send_queues.h"

#include <fmt/format.h>

#include <mutex>

#include "app/status_line.h"
#include "simlink/ai_objects.h"
#include "simlink/sim_client_thread.h"
#include "simlink/sim_ids.h"
#include "simlink/user_aircraft.h"

namespace cvl {

SimSendQueues simSendQueues;

namespace {

constexpr std::size_t queueRoom = 256;

void lf_sendPositions() {
  // Read once, so the whole batch is compared with one value.
  const std::uint32_t userId = userObjectId;
  for (const auto& position : *simSendQueues.sendPositions) {
    // Only ids above the user's object id are sent: an entry with the user's own id, or one left
    // at 0, moves nothing.
    if (position.objectId > userId) {
      SimConnect_SetDataOnSimObject(hSimConnect, DEF_AI_POSITION, position.objectId, 0, 0, positionBlockBytes,
                                    &position);
    }
  }
  // Emptied after sending, so a batch goes out at most once, even if no exchange follows before
  // the next frame.
  simSendQueues.sendPositions->clear();
}

// The simulator's AI takes control back with a flaps change: it is released before and again after it.
void lf_sendClientEvents() {
  for (const auto& [objectId, event, value] : simSendQueues.clientEvents) {
    if (event == FLAPS_SET) {
      SimConnect_AIReleaseControl(hSimConnect, objectId, REQ_RELEASE_CONTROL);
    }
    // A failed transmit is shown with the event's id, the second release is skipped for it, and
    // the loop goes on with the remaining events.
    if (FAILED(SimConnect_TransmitClientEvent(hSimConnect, objectId, event, value, GROUP_AI_EVENTS, 0))) {
      gf_setStatusLine(fmt::format("SimConnect TransmitClientEvent: {} fails", event), true);
    } else if (event == FLAPS_SET) {
      SimConnect_AIReleaseControl(hSimConnect, objectId, REQ_RELEASE_CONTROL);
    }
  }
  simSendQueues.clientEvents.clear();
}

void lf_sendCreations() {
  for (const auto& request : simSendQueues.creations) {
    lf_createAcInSim(request);
  }
  simSendQueues.creations.clear();
}

void lf_sendRemovals() {
  for (const auto objectId : simSendQueues.removals) {
    lf_removeAcFromSim(objectId);
  }
  simSendQueues.removals.clear();
}

void lf_dropQueued() {
  simSendQueues.sendPositions->clear();
  simSendQueues.clientEvents.clear();
  simSendQueues.creations.clear();
  simSendQueues.removals.clear();
}

}  // namespace

void SimSendQueues::exchangePositions() {
  // Only the pointers change places, so no position is copied; the clear then empties what was the
  // send vector, dropping any batch the frame handler had not sent.
  std::swap(fillPositions, sendPositions);
  fillPositions->clear();
}

void gf_queueCreateRequest(const CreateRequest& request) {
  const std::lock_guard lock{simConnectMutex};
  simSendQueues.creations.push_back(request);
}

void gf_queueRemoval(std::uint32_t objectId) {
  const std::lock_guard lock{simConnectMutex};
  simSendQueues.removals.push_back(objectId);
}

void lf_onFrame() {
  // The frame never waits for the engine: a frame in which the engine holds the lock is skipped.
  const std::unique_lock lock{simConnectMutex, std::try_to_lock};
  // Nothing is touched, so everything queued waits whole for a frame in which the lock is free.
  if (!lock.owns_lock()) {
    return;
  }
  if (simConnectFailed) {
    lf_dropQueued();
    return;
  }
  lf_sendPositions();
  lf_sendClientEvents();
  lf_sendCreations();
  lf_sendRemovals();
}

void gf_sendRemovalsNow() {
  const std::lock_guard lock{simConnectMutex};
  if (!simConnectFailed) {
    lf_sendRemovals();
  }
}

void gf_resetSimConnectQueues() {
  // Joined before the lock is taken: the closing thread's gf_sendRemovalsNow needs
  // simConnectMutex, and holding it while joining would leave both threads waiting.
  gf_joinSimClientThread();
  {
    const std::lock_guard lock{simConnectMutex};
    // reserve only grows capacity; a vector already larger keeps its entries and room.
    for (auto& positions : simSendQueues.positions) {
      positions.reserve(queueRoom);
    }
    simSendQueues.creations.reserve(queueRoom);
    simSendQueues.removals.reserve(queueRoom);
  }
  gf_reserveAiObjectLists(queueRoom);
  simConnectFailed = false;
}

void gf_clearSendQueues() {
  const std::lock_guard lock{simConnectMutex};
  for (auto& positions : simSendQueues.positions) {
    positions.clear();
  }
  // Put back in fixed places, because after an odd number of exchanges fillPositions points at
  // positions[1].
  simSendQueues.fillPositions = &simSendQueues.positions[0];
  simSendQueues.sendPositions = &simSendQueues.positions[1];
  lf_dropQueued();
}

}  // namespace cvl
