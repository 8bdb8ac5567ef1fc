#pragma once

#include <map>
#include <optional>
#include <string>

// How long the emulated simulator takes to load the model of an AI aircraft a client creates, as a real simulator
// takes seconds or minutes for some liveries and never loads others. Meanwhile the creation has no object: its id
// and its ObjectAdded event come when the model has loaded, and never for a model that never loads.
namespace cvl::simemu {

struct ModelLoads {
  // Seconds by tail number and by title; nullopt: the model never loads.
  std::map<std::string, std::optional<double>> byTail;
  std::map<std::string, std::optional<double>> byTitle;

  // The seconds a creation's model takes: its tail number's, else its title's, else none (it loads at once);
  // nullopt when it never loads.
  std::optional<double> secondsFor(const std::string& title, const std::string& tail) const;
};

}  // namespace cvl::simemu
