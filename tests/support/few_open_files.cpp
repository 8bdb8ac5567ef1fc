/*
 * Caps the soft open-file limit at the lowest free descriptor plus more, and restores the saved
 * limits in the destructor.
 */
#include "support/few_open_files.h"

#include <fcntl.h>
#include <unistd.h>

namespace cvl::test {

FewOpenFiles::FewOpenFiles(int more) {
  getrlimit(RLIMIT_NOFILE, &saved_);
  // open returns the lowest free descriptor, e.g. 3 when only 0 to 2 are open.
  const int lowestFree = ::open("/dev/null", O_RDONLY);
  ::close(lowestFree);
  rlimit few = saved_;
  few.rlim_cur = static_cast<rlim_t>(lowestFree + more);
  setrlimit(RLIMIT_NOFILE, &few);
}

FewOpenFiles::~FewOpenFiles() {
  setrlimit(RLIMIT_NOFILE, &saved_);
}

}  // namespace cvl::test
