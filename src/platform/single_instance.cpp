#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace cvl::platform {
namespace {

std::filesystem::path lockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && std::filesystem::path{runtime}.is_absolute()) {
    std::error_code error;
    if (std::filesystem::is_directory(runtime, error)) {
      return runtime;
    }
  }
  std::error_code error;
  auto temporary = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path{"/tmp"} : temporary;
}

bool isPlainNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

// A lock taken without waiting on an open file. One that cannot be had for another reason than another process
// holding it (the file could not be opened) does not stop the program.
struct LockAttempt {
  int descriptor = -1;  // open while it holds the lock
  bool heldElsewhere = false;

  void release() {
    if (descriptor >= 0) {
      ::close(descriptor);
      descriptor = -1;
    }
  }
};

LockAttempt lf_lockWithoutWaiting(int descriptor) {
  if (descriptor < 0) {
    return {};
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
    return {descriptor, false};
  }
  const bool held = errno == EWOULDBLOCK;
  ::close(descriptor);
  return {-1, held};
}

}  // namespace

std::filesystem::path singleInstanceLockFile(std::string_view guardName) {
  std::string name;
  for (char c : guardName) {
    name += isPlainNameCharacter(c) ? c : '_';
  }
  return lockFolder() / (name + ".lock");
}

InstanceClaim claimSingleInstance(std::string_view guardName, const std::filesystem::path& programFolder) {
  // Close-on-exec, so that programs started from here (the desktop's opener) never hold a guard after we end.
  LockAttempt user =
      lf_lockWithoutWaiting(::open(singleInstanceLockFile(guardName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (user.heldElsewhere) {
    return InstanceClaim::alreadyRunning;
  }
  // The folder itself is locked: that needs no right to write it and leaves no file behind that could hold off a
  // later start of another user.
  const LockAttempt folder = lf_lockWithoutWaiting(::open(programFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.heldElsewhere) {
    user.release();
    return InstanceClaim::alreadyRunning;
  }
  // The descriptors that hold a lock stay open for the life of the process: closing one would release its guard.
  return InstanceClaim::first;
}

}  // namespace cvl::platform
