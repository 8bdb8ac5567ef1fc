// How the emulated simulator loads the models of the AI aircraft its clients create: an object appears, gets its id
// and is reported added only once its model has loaded, which for some models is never.
#include <algorithm>
#include <iterator>

#include "simemu/sim_emulator.h"

namespace cvl::simemu {

void SimEmulator::startLoading(EmulatorClient& client, std::uint32_t requestId, SimObject aircraft) {
  const auto seconds = modelLoads_.secondsFor(aircraft.title, aircraft.tail);
  if (seconds == 0.0) {
    addLoaded(client, requestId, std::move(aircraft));
    return;
  }
  const auto loadedAt = seconds ? std::optional(runningSeconds_ + *seconds) : std::nullopt;
  loading_.push_back({client.id, requestId, std::move(aircraft), runningSeconds_, loadedAt});
}

void SimEmulator::addLoaded(EmulatorClient& client, std::uint32_t requestId, SimObject aircraft) {
  const auto& added = world_.add(std::move(aircraft));
  SIMCONNECT_RECV_ASSIGNED_OBJECT_ID assigned;
  assigned.dwRequestID = requestId;
  assigned.dwObjectID = added.id;
  client.outbox->push(simconnect::encodeMessage(assigned));
  notifyObject("ObjectAdded", added);
}

// A client that goes takes its creations still loading with it, so each one due has its client.
void SimEmulator::addModelsLoaded() {
  const auto stillLoading = std::stable_partition(loading_.begin(), loading_.end(), [this](const Loading& creation) {
    return !creation.loadedAtSeconds || *creation.loadedAtSeconds > runningSeconds_;
  });
  std::vector<Loading> loaded(std::make_move_iterator(stillLoading), std::make_move_iterator(loading_.end()));
  loading_.erase(stillLoading, loading_.end());
  for (auto& creation : loaded) {
    addLoaded(clients_.at(creation.clientId), creation.requestId, std::move(creation.aircraft));
  }
}

}  // namespace cvl::simemu
