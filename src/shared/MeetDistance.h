#pragma once

namespace tp {

// World units. Two balls running toward each other on one track meet when strictly closer than
// this; the two balls of one launch, which start on one spot, ignore each other until they are
// farther apart than this.
inline constexpr float kMeetDistance = 0.2f;

}  // namespace tp
