/*
 * Finds how long a creation's model takes to load; a tail number's entry wins over its title's.
 */
#include "simemu/model_loads.h"

namespace cvl::simemu {

std::optional<double> ModelLoads::secondsFor(const std::string& title, const std::string& tail) const {
  if (const auto found = byTail.find(tail); found != byTail.end()) {
    return found->second;
  }
  if (const auto found = byTitle.find(title); found != byTitle.end()) {
    return found->second;
  }
  // Listed under neither: 0 seconds, so the model loads at once.
  return 0.0;
}

}  // namespace cvl::simemu
