#include "foundation/write_rights.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/files.h"

namespace cvl {
namespace {

std::error_code lf_lastSystemError() {
  return {errno, std::generic_category()};
}

// A file with a name, made and removed again, where the file system knows no file without one.
std::error_code lf_namedFileRefusal(const std::filesystem::path& folder) {
  const auto probe = gf_temporaryPathBeside(folder / "write-test");
  const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) {
    return lf_lastSystemError();
  }
  ::close(file);
  ::unlink(probe.c_str());
  return {};
}

}  // namespace

// Not blocking, so that a named pipe does not wait for a reader.
bool gf_mayNotWrite(const std::filesystem::path& file) {
  const int handle = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    return errno == EACCES;
  }
  ::close(handle);
  return false;
}

// A file without a name leaves nothing behind, not even when the process is killed while it holds it.
std::error_code gf_folderWriteRefusal(const std::filesystem::path& folder) {
  const int file = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (file >= 0) {
    ::close(file);
    return {};
  }
  if (errno == EOPNOTSUPP || errno == EISDIR) {
    return lf_namedFileRefusal(folder);
  }
  return lf_lastSystemError();
}

}  // namespace cvl
