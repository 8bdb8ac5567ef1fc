/*
 * Runs one cycle's SimClient thread: it retries SimConnect_Open every 100 ms until a simulator
 * answers or a stop is asked for, sets the link up, and calls the dispatcher about every
 * millisecond until stopped, then sends the removals still queued. Every ending, whether normal,
 * by exception or by a lost simulator, leads to lf_leave, which turns the lamp off and closes the
 * handle once. hSimConnect is written under simConnectMutex, and simRunning and simConnectFailed
 * are shared with other threads. gf_resetSimLinkState joins the thread before it clears the
 * queues, the AI objects and the user aircraft.
 */
#include "simlink/sim_client_thread.h"

#include <fmt/format.h>
#include <pthread.h>

#include <chrono>

#include "app/closing_down.h"
#include "app/exit_reasons.h"
#include "app/main_window.h"
#include "app/sim_choice.h"
#include "app/status_line.h"
#include "foundation/log.h"
#include "foundation/user_error.h"
#include "parking/user_stand.h"
#include "platform/timer_resolution.h"
#include "simlink/ai_objects.h"
#include "simlink/dispatch.h"
#include "simlink/send_queues.h"
#include "simlink/sim_setup.h"
#include "simlink/user_aircraft.h"

namespace cvl {

std::atomic<HANDLE> hSimConnect{nullptr};
std::mutex simConnectMutex;
std::jthread simClientThread;
std::atomic<bool> simRunning{false};
std::atomic<bool> simConnectFailed{false};

namespace {

using namespace std::chrono_literals;

constexpr auto openRetryPause = 100ms;
constexpr auto dispatchPace = 1ms;
constexpr const char* threadName = "SimClient";

bool lf_mustStop(const std::stop_token& stop) {
  // Any of three stop sources ends the waiting: the program's stop, a close of the window, or the
  // jthread's own stop request.
  return stopRequested || closeRequested || stop.stop_requested();
}

void lf_showWaiting() {
  // The year is put together from "20" and the mode, giving "Waiting for MSFS 2020 ..." or
  // "Waiting for MSFS 2024 ...".
  gf_setStatusLine(fmt::format("Waiting for MSFS 20{} ...", msfs2020Mode ? "20" : "24"), true);
  gf_flushLog();
  gf_invalidateBand(rcStatusLine);
}

// False when the cycle ended before a simulator answered.
bool lf_connect(const std::stop_token& stop) {
  // firstPass shows the waiting line only once, not on every 100 ms retry.
  for (bool firstPass = true; !lf_mustStop(stop); firstPass = false) {
    if (firstPass) {
      lf_showWaiting();
    }
    HANDLE handle = nullptr;
    if (SUCCEEDED(SimConnect_Open(&handle, "Corvalen", nullptr, 0, nullptr, 0))) {
      // Stored under simConnectMutex, the lock under which lf_closeConnection takes the handle
      // back.
      const std::lock_guard lock{simConnectMutex};
      hSimConnect = handle;
      return true;
    }
    std::this_thread::sleep_for(openRetryPause);
  }
  return false;
}

// The simulator is gone: its QUIT came, or the connection ended under the library.
void lf_simulatorGone() {
  simRunning = false;
  gf_simNoLongerConnected();
}

// The removals the run queued as it closed reach the simulator while the link still stands: a program's aircraft
// leave by its own removals, not only because its link to the simulator ends.
void lf_dispatchUntilStopped(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    // A failed dispatch counts as the simulator gone, and the return skips gf_sendRemovalsNow,
    // since the link no longer stands.
    if (FAILED(SimConnect_CallDispatch(hSimConnect, lf_dispatch, nullptr))) {
      lf_simulatorGone();
      return;
    }
    // The deadline is taken after the dispatch, so each pass is the dispatch time plus about 1 ms.
    const auto deadline = std::chrono::steady_clock::now() + dispatchPace;
    std::this_thread::sleep_until(deadline);
  }
  gf_sendRemovalsNow();
}

void lf_connectAndDispatch(const std::stop_token& stop) {
  // Without a connection there is no setup and no timer period to end.
  if (!lf_connect(stop)) {
    return;
  }
  lf_setupSimConnect();
  // Each path out, the normal one and a rethrown exception alike, ends the period begun here
  // exactly once.
  platform::beginTimerPeriod(1);
  try {
    lf_dispatchUntilStopped(stop);
  } catch (...) {
    platform::endTimerPeriod(1);
    throw;
  }
  platform::endTimerPeriod(1);
}

void lf_closeConnection() {
  HANDLE handle = nullptr;
  {
    const std::lock_guard lock{simConnectMutex};
    // The exchange leaves nullptr behind, so a second call finds nothing and closes nothing.
    handle = hSimConnect.exchange(nullptr);
  }
  if (handle == nullptr) {
    return;
  }
  if (FAILED(SimConnect_Close(handle))) {
    gf_logFlagged("Closing SimConnect failed?!");
  } else {
    gf_log("SimConnect closed ok");
  }
}

void lf_leave() {
  gf_watchUserStand();
  mainWindow.simConnectLamp = false;
  gf_invalidateBand(rcHeader);
  lf_closeConnection();
}

void lf_failedWithSimulatorLost(std::string_view text) {
  gf_setErrorLine(text);
  simRunning = false;
  gf_simNoLongerConnected();
}

}  // namespace

void lf_simClientThread(std::stop_token stop) {
  // The thread shows as "SimClient" in debuggers and thread lists.
  pthread_setname_np(pthread_self(), threadName);
  try {
    lf_connectAndDispatch(stop);
  } catch (const UserErrorException& failure) {
    // The user must act (choose the other simulator, select an aircraft): the error stays shown, nothing restarts.
    const std::string_view text = failure.what();
    // Unlike the other two catches, this one leaves simRunning as it is and does not call
    // gf_simNoLongerConnected; an empty what() is shown as "Unknown exception".
    gf_setErrorLine(text.empty() ? "Unknown exception" : text);
  } catch (const std::exception& failure) {
    lf_failedWithSimulatorLost(failure.what());
  } catch (...) {
    lf_failedWithSimulatorLost(fmt::format("Exception in {}", threadName));
  }
  // Every exception is caught above, so leaving runs after every ending.
  lf_leave();
}

void gf_joinSimClientThread() {
  // Does nothing when no thread was started or it was joined already.
  if (simClientThread.joinable()) {
    simClientThread.request_stop();
    simClientThread.join();
  }
}

void gf_resetSimLinkState() {
  gf_joinSimClientThread();
  // Only cleared, not closed: the joined thread's lf_leave has already closed any handle it
  // opened.
  hSimConnect = nullptr;
  simRunning = false;
  simConnectFailed = false;
  gf_clearSendQueues();
  gf_clearAiObjects();
  gf_resetUserAircraft();
}

}  // namespace cvl
