#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/live_ac.h"
#include "foundation/geometry.h"

// How the places under the live limit stand at one look: the aircraft that hold a place (in the simulator or being
// created, and not leaving), how many they are, and the farthest of them from the user. Finding the farthest needs
// only the order of the distances, which a flat measure around the user gives without trigonometry; the farthest one
// is then measured on the great circle, as the aircraft judged against it is. The flights waiting for a place are
// ordered by the same measure. Worker thread.
namespace cvl {

// The share of the farthest aircraft's distance from the user by which another must lie nearer to take its place:
// enough that a user and traffic flying their ways do not swap aircraft at similar distances within minutes, and a
// share rather than miles, so that at an airport an aircraft at the next stand still replaces one across the field.
inline constexpr double swapShare = 0.2;

// Orders points by their distance from the user as the great circle does, in squared radians: near the user the
// squared length of a flat projection, with the cosine of the mid latitude taken to first order from the user's own,
// which stays within a ten-thousandth of the great circle over the range of the simulator's scans.
class DistanceOrder {
 public:
  explicit DistanceOrder(const LatLon& user)
      : user_(user),
        cosUser_(std::cos(user.lat * degreesToRadians)),
        sinUser_(std::sin(user.lat * degreesToRadians)),
        flat_(std::abs(user.lat) <= flatUpToLatitude) {}

  double operator()(const LatLon& point) const {
    const double north = (point.lat - user_.lat) * degreesToRadians;
    double lonDegrees = point.lon - user_.lon;
    lonDegrees -= lonDegrees > 180.0 ? 360.0 : lonDegrees < -180.0 ? -360.0 : 0.0;
    const double lon = lonDegrees * degreesToRadians;
    if (!flat_ || std::abs(north) > flatUpToRadians || std::abs(lon * cosUser_) > flatUpToRadians) {
      const double radians = gf_distanceNM(user_, point) / nmPerRadian;
      return radians * radians;
    }
    const double east = (cosUser_ - sinUser_ * north / 2.0) * lon;
    return north * north + east * east;
  }

 private:
  static constexpr double nmPerRadian = 10800.0 / 3.141592653589793;
  // Beyond these the flat measure strays: nearer a pole, and for points farther than about 170 nm (only aircraft the
  // user left behind lie there).
  static constexpr double flatUpToLatitude = 70.0;
  static constexpr double flatUpToRadians = 0.05;

  LatLon user_;
  double cosUser_;
  double sinUser_;
  bool flat_;
};

struct PlacesLook {
  std::size_t holders = 0;
  // The farthest aircraft that holds a place and its distance; nullptr with none.
  LiveAc* farthestHolder = nullptr;
  double farthestHolderNm = 0.0;
};

// In the simulator or on its way in, and neither leaving nor held back without a place.
bool gf_holdsPlace(const LiveAc& aircraft);
PlacesLook gf_lookAtPlaces();
// The holders of a place, the farthest first.
std::vector<LiveAc*> gf_holdersFarthestFirst();
// Whether a flight at the point (where it would be created now: its first report to fly) lies markedly nearer to the
// user than the distance: the one measure of every judgement at the limit.
bool gf_markedlyNearer(const LatLon& at, double farthestNm);

}  // namespace cvl
