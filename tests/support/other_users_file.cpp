#include "support/other_users_file.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace cvl::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;
// The capabilities that let root read, search and write what its permission bits refuse.
constexpr __u32 accessAnyFile = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

bool lf_getCapabilities(__user_cap_header_struct& header, __user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
  return ::syscall(SYS_capget, &header, data) == 0;
}

// Sets or clears the capabilities in the calling thread's effective set; they stay permitted, so they can come back.
bool lf_setEffective(__u32 capabilities, bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (!lf_getCapabilities(header, data)) {
    return false;
  }
  if (on) {
    data[0].effective |= capabilities & data[0].permitted;
  } else {
    data[0].effective &= ~capabilities;
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

// The mode bits of the others' class (rwx at the lowest three bits).
mode_t lf_othersBits(fs::perms othersMay) {
  return static_cast<mode_t>(othersMay & fs::perms::others_all);
}

}  // namespace

OtherUsersFile::OtherUsersFile(const fs::path& file, fs::perms othersMay)
    : handle_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
  struct stat status {};
  if (handle_ < 0 || ::fstat(handle_, &status) != 0) {
    return;
  }
  permissions_ = status.st_mode & 07777U;
  owner_ = status.st_uid;
  group_ = status.st_gid;
  const mode_t others = lf_othersBits(othersMay);
  if (::geteuid() != 0) {
    // The owner's own file, which the owner's bits then grant no more than the others' would.
    locked_ = ::fchmod(handle_, others << 6U | others << 3U | others) == 0;
    return;
  }
  ownerChanged_ = ::fchown(handle_, nobody, nobody) == 0;
  locked_ = ownerChanged_ && ::fchmod(handle_, S_IRUSR | S_IWUSR | others << 3U | others) == 0;
  capabilitiesDropped_ = locked_ && lf_setEffective(accessAnyFile, false);
  locked_ = capabilitiesDropped_;
}

OtherUsersFile::~OtherUsersFile() {
  if (handle_ < 0) {
    return;
  }
  if (capabilitiesDropped_) {
    lf_setEffective(accessAnyFile, true);
  }
  if (ownerChanged_) {
    [[maybe_unused]] const int ignored = ::fchown(handle_, owner_, group_);
  }
  [[maybe_unused]] const int ignored = ::fchmod(handle_, permissions_);
  ::close(handle_);
}

void keepFileRightsGivenUpAcrossExec() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (!lf_getCapabilities(header, data)) {
    return;
  }
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    const __u32 bit = 1U << static_cast<unsigned>(capability);
    if ((data[0].permitted & bit) != 0 && (data[0].effective & bit) == 0) {
      ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
  }
}

}  // namespace cvl::test
