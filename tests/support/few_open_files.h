#pragma once

#include <sys/resource.h>

// Lets the process open only a few files more than it holds, so that a walk deeper than that meets "too many open
// files"; the limit goes back when the object goes.
namespace cvl::test {

class FewOpenFiles {
 public:
  explicit FewOpenFiles(int more);
  ~FewOpenFiles();
  FewOpenFiles(const FewOpenFiles&) = delete;
  FewOpenFiles& operator=(const FewOpenFiles&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace cvl::test
