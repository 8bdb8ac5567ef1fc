/*
 * Plays the simulator for in-process clients. It keeps each client, the creations whose models are
 * still loading and the record of closed links under one mutex: the public members here each take
 * the lock, while private helpers such as dropClient, notify, removeObject and runPeriodicRequests
 * expect it to be held already. Each connection is an Endpoint that forwards request frames to
 * handle, which decodes them and dispatches by body type to an on overload. runFrame drives time:
 * it advances the running clock, and the world clock unless paused, then calls addModelsLoaded,
 * sends Frame events and sends any periodic data that is due. Every reply is an encoded frame
 * pushed onto the client's outbox queue.
 */
#include "simemu/sim_emulator.h"

#include <fmt/core.h>

#include <chrono>

namespace cvl::simemu {

namespace {

// Frame times add up with rounding errors; a second is due when it is this close.
constexpr double frameTolerance = 1e-6;

}  // namespace

// One Endpoint exists per accepted client. Its shared_ptr keeps the emulator alive for as long as
// any connection lives.
class SimEmulator::Endpoint : public simconnect::InProcessEndpoint {
 public:
  Endpoint(std::shared_ptr<SimEmulator> emulator, std::uint32_t clientId)
      : emulator_(std::move(emulator)), clientId_(clientId) {}
  // Destroying an endpoint that was never closed still drops its client. disconnect ignores ids
  // that are already gone, so a second call does nothing.
  ~Endpoint() override { clientClosed(); }

  void handle(std::span<const std::byte> request) override { emulator_->handle(clientId_, request); }
  void clientClosed() override { emulator_->disconnect(clientId_); }

 private:
  std::shared_ptr<SimEmulator> emulator_;
  std::uint32_t clientId_;
};

std::optional<SimIdentity> identityOf(int simYear) {
  switch (simYear) {
    case 2020:
      return SimIdentity{"KittyHawk", {11, 0, 1, 0}};
    case 2024:
      return SimIdentity{"SunRise", {12, 0, 1, 0}};
    default:
      return std::nullopt;
  }
}

// The current Unix time, in whole seconds, is handed to World; a scenario without unixTime starts
// its clock at this time.
SimEmulator::SimEmulator(const EmulatorSettings& settings)
    : identity_(settings.identity),
      refusedTitles_(settings.refusedTitles),
      modelLoads_(settings.scenario.modelLoads),
      world_(settings.scenario,
             std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count()) {}

std::shared_ptr<simconnect::InProcessEndpoint> SimEmulator::accept(std::shared_ptr<simconnect::FrameQueue> toClient) {
  std::lock_guard lock(mutex_);
  // This returns nullptr after quit or setAcceptingConnections(false).
  if (!accepting_) {
    return nullptr;
  }
  // Ids start at 1 and only grow, so an id in closedLinks_ never names a later client.
  const auto clientId = ++lastClientId_;
  auto& client = clients_[clientId];
  client.id = clientId;
  client.outbox = std::move(toClient);
  return std::make_shared<Endpoint>(shared_from_this(), clientId);
}

void SimEmulator::setAcceptingConnections(bool accepting) {
  std::lock_guard lock(mutex_);
  accepting_ = accepting;
}

void SimEmulator::handle(std::uint32_t clientId, std::span<const std::byte> frame) {
  std::lock_guard lock(mutex_);
  const auto found = clients_.find(clientId);
  if (found == clients_.end()) {
    return;
  }
  auto& client = found->second;
  auto request = simconnect::decodeRequest(frame);
  if (!request) {
    // A frame that cannot be decoded has no packet id to refer to, so the exception carries 0.
    sendException(client, SIMCONNECT_EXCEPTION_ERROR, 0, 0);
    return;
  }
  // std::visit picks the on overload that matches the decoded body's type.
  std::visit([&](const auto& body) { on(client, request->packetId, body); }, request->body);
  // The close runs only after on returns, because dropClient erases the client that on still
  // refers to.
  if (client.closing) {
    dropClient(clientId);
  }
}

void SimEmulator::disconnect(std::uint32_t clientId) {
  std::lock_guard lock(mutex_);
  if (clients_.contains(clientId)) {
    dropClient(clientId);
  }
}

// The simulator takes away the AI aircraft of a client that goes, and those it was still loading; the state tells
// which they were, so that a client that removes its aircraft before it closes can be told from one that leaves them.
void SimEmulator::dropClient(std::uint32_t clientId) {
  // The name and removedObjects are copied before the erase, because `client` dangles after it.
  // Creations still loading are recorded and then discarded, so they never become objects. The
  // client's objects are removed last, and since the client is already gone, ObjectRemoved reaches
  // only the other clients.
  auto& client = clients_.at(clientId);
  client.outbox->close();
  ClosedLink closed;
  closed.clientId = clientId;
  closed.clientName = client.name;
  closed.removedObjects = client.removedObjects;
  clients_.erase(clientId);
  for (const auto& creation : loading_) {
    if (creation.clientId == clientId) {
      closed.droppedCreations.push_back(creation.aircraft);
    }
  }
  std::erase_if(loading_, [clientId](const Loading& creation) { return creation.clientId == clientId; });
  for (const auto objectId : world_.objectsOf(clientId)) {
    if (auto dropped = removeObject(objectId)) {
      closed.droppedObjects.push_back(std::move(*dropped));
    }
  }
  closedLinks_.push_back(std::move(closed));
}

void SimEmulator::runFrame(double seconds) {
  std::lock_guard lock(mutex_);
  // The running clock advances even while paused, so model loads and periodic requests keep their
  // timing; only the world clock stops.
  runningSeconds_ += seconds;
  if (!paused_) {
    world_.advanceClock(seconds);
  }
  addModelsLoaded();
  // The rate is the reciprocal of the frame time, for example 0.02 s gives 50. A zero-length frame
  // reports 0 instead of dividing by zero.
  const float frameRate = seconds > 0 ? static_cast<float>(1.0 / seconds) : 0.0f;
  notify("Frame", [frameRate](std::uint32_t eventId) {
    SIMCONNECT_RECV_EVENT_FRAME frame;
    frame.uEventID = eventId;
    frame.fFrameRate = frameRate;
    return simconnect::encodeMessage(frame);
  });
  runPeriodicRequests();
}

// Each request sends at most once per frame and never catches up. For example, due at 2.0, a 3 s
// frame brings the clock from 1.2 to 4.2: the request sends once, 2.0 + 1 = 3.0 is not past 4.2,
// so the next is due at 5.2.
void SimEmulator::runPeriodicRequests() {
  for (auto& [clientId, client] : clients_) {
    for (auto request = client.periodicRequests.begin(); request != client.periodicRequests.end();) {
      auto& [requestId, periodic] = *request;
      const auto* object = world_.find(periodic.objectId);
      // A request whose object no longer exists is dropped silently.
      if (object == nullptr) {
        request = client.periodicRequests.erase(request);
        continue;
      }
      // For example, fifty frames of 0.02 s can add up to slightly under 1.0 and still count as
      // the second.
      if (runningSeconds_ >= periodic.dueSeconds - frameTolerance) {
        sendData(client, requestId, periodic.definitionId, *object);
        periodic.dueSeconds += 1.0;
        if (periodic.dueSeconds <= runningSeconds_) {
          periodic.dueSeconds = runningSeconds_ + 1.0;
        }
      }
      ++request;
    }
  }
}

// Unlike flyUser, nothing is checked against the ground here.
void SimEmulator::teleportUser(double latitude, double longitude, std::optional<double> altitudeFt) {
  std::lock_guard lock(mutex_);
  auto& user = world_.user();
  user.latitude = latitude;
  user.longitude = longitude;
  user.altitudeFt = altitudeFt.value_or(user.altitudeFt);
}

std::optional<std::string> SimEmulator::flyUser(const FlightPoint& point) {
  std::lock_guard lock(mutex_);
  auto& user = world_.user();
  const double ground = world_.view().groundAltitudeFt;
  // When a point is refused, nothing is changed.
  if (point.altitudeFt < ground) {
    return fmt::format("fly: {} ft is below the ground, which lies at {} ft", point.altitudeFt, ground);
  }
  if (point.onGround && !standsAtHeight(user, point.altitudeFt, ground)) {
    return fmt::format("fly: {} ft is off the ground, which lies at {} ft", point.altitudeFt, ground);
  }
  user.latitude = point.latitude;
  user.longitude = point.longitude;
  user.altitudeFt = point.altitudeFt;
  user.headingDeg = point.headingDeg;
  // The world has no wind, so ground speed stands in for airspeed.
  user.airspeedKt = point.groundSpeedKt;
  user.onGround = point.onGround;
  return std::nullopt;
}

void SimEmulator::loadNewFlight() {
  std::lock_guard lock(mutex_);
  // Flight numbers count from 1, so the first file is flights/flight1.FLT.
  flightFile_ = fmt::format("flights/flight{}.FLT", ++flightNumber_);
  notify("FlightLoaded", [this](std::uint32_t eventId) {
    SIMCONNECT_RECV_EVENT_FILENAME loaded;
    loaded.uEventID = eventId;
    // A longer name is cut so that one byte of the field stays free.
    flightFile_.copy(loaded.szFileName, sizeof(loaded.szFileName) - 1);
    return simconnect::encodeMessage(loaded);
  });
}

void SimEmulator::setPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
  notify("Sim", [paused](std::uint32_t eventId) {
    SIMCONNECT_RECV_EVENT event;
    event.uEventID = eventId;
    event.dwData = paused ? 0 : 1;
    return simconnect::encodeMessage(event);
  });
}

void SimEmulator::quit() {
  std::lock_guard lock(mutex_);
  // No ClosedLink is recorded here, and the clients' objects stay in the world. Later disconnect
  // calls from the endpoints find no client and do nothing.
  accepting_ = false;
  for (auto& [clientId, client] : clients_) {
    // QUIT goes before the close so that it is the last frame each client gets.
    client.outbox->push(simconnect::encodeMessage(SIMCONNECT_RECV_QUIT{}));
    client.outbox->close();
  }
  clients_.clear();
  loading_.clear();
}

void SimEmulator::sendToAll(const simconnect::Frame& message) {
  std::lock_guard lock(mutex_);
  for (auto& [clientId, client] : clients_) {
    // The frame is pushed unchanged to every client, whether subscribed or not.
    client.outbox->push(message);
  }
}

template <class Build>
void SimEmulator::notify(const std::string& systemEvent, Build message) {
  for (auto& [clientId, client] : clients_) {
    if (const auto subscribed = client.subscriptions.find(systemEvent); subscribed != client.subscriptions.end()) {
      // The message is built once per client, because each client chose its own event id for the
      // event.
      client.outbox->push(message(subscribed->second));
    }
  }
}

void SimEmulator::notifyObject(const std::string& systemEvent, const SimObject& object) {
  notify(systemEvent, [&object](std::uint32_t eventId) {
    SIMCONNECT_RECV_EVENT_OBJECT_ADDREMOVE event;
    event.uEventID = eventId;
    event.dwData = object.id;
    event.eObjType = object.type;
    return simconnect::encodeMessage(event);
  });
}

std::optional<SimObject> SimEmulator::removeObject(std::uint32_t objectId) {
  // When the id is unknown, nothing is notified and nullopt is returned.
  auto removed = world_.remove(objectId);
  if (removed) {
    notifyObject("ObjectRemoved", *removed);
  }
  return removed;
}

void SimEmulator::sendException(EmulatorClient& client, SIMCONNECT_EXCEPTION code, std::uint32_t packetId,
                                std::uint32_t argument) {
  SIMCONNECT_RECV_EXCEPTION exception;
  exception.dwException = code;
  exception.dwSendID = packetId;
  // The argument tells which argument of the request was refused.
  exception.dwIndex = argument;
  client.outbox->push(simconnect::encodeMessage(exception));
}

void SimEmulator::sendData(EmulatorClient& client, std::uint32_t requestId, std::uint32_t definitionId,
                           const SimObject& object) {
  const auto definition = client.definitions.find(definitionId);
  if (definition == client.definitions.end()) {
    // An unknown definition sends nothing, and no exception.
    return;
  }
  SIMCONNECT_RECV_SIMOBJECT_DATA data;
  data.dwRequestID = requestId;
  data.dwObjectID = object.id;
  data.dwDefineID = definitionId;
  // The data block is encoded from the client's datums for this object and the world view.
  client.outbox->push(simconnect::encodeMessage(data, encodeBlock(definition->second, object, world_.view())));
}

}  // namespace cvl::simemu
