// One record of an Orbit Mean-Elements Message (OMM) as its reader found
// it: the texts of the keys the conversion uses, whatever the message's
// form (CSV, JSON, XML or KVN).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace t2a {

enum class OmmKey : int {
  kObjectName,
  kNoradCatId,
  kEpoch,
  kMeanMotion,
  kEccentricity,
  kInclination,
  kRaOfAscNode,
  kArgOfPericenter,
  kMeanAnomaly,
  kMeanMotionDot,
  kElementSetNo,
  kRevAtEpoch,
  kEphemerisType,
  kCenterName,
  kRefFrame,
  kTimeSystem,
};
inline constexpr int kOmmKeyCount = 16;

// The keys' names, as the messages spell them, in OmmKey's order.
inline constexpr std::array<std::string_view, kOmmKeyCount> kOmmKeyNames = {
    "OBJECT_NAME",    "NORAD_CAT_ID",    "EPOCH",          "MEAN_MOTION",
    "ECCENTRICITY",   "INCLINATION",     "RA_OF_ASC_NODE", "ARG_OF_PERICENTER",
    "MEAN_ANOMALY",   "MEAN_MOTION_DOT", "ELEMENT_SET_NO", "REV_AT_EPOCH",
    "EPHEMERIS_TYPE", "CENTER_NAME",     "REF_FRAME",      "TIME_SYSTEM",
};

// The key of a name, or -1 for a name the conversion does not use.
inline int ommKeyIndex(std::string_view name) {
  for (int i = 0; i < kOmmKeyCount; ++i) {
    if (kOmmKeyNames[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

// The longest value a reader keeps: a longer one is refused as a long item
// is (ErrorCode 5).
inline constexpr std::size_t kLongestOmmValue = 32767;

struct OmmRecord {
  std::array<Text, kOmmKeyCount> values;
  std::uint32_t given = 0;  // bit i: values[i] was given

  bool has(OmmKey key) const { return (given >> static_cast<int>(key)) & 1U; }
  const Text& value(OmmKey key) const { return values[static_cast<std::size_t>(key)]; }
  void set(int key, std::string_view text) {
    values[static_cast<std::size_t>(key)].assign(text);
    given |= 1U << key;
  }
  // Storage kept for the next record.
  void clear() { given = 0; }
};

}  // namespace t2a
