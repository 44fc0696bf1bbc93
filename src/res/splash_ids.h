#pragma once
// Ids of the start-up window.

namespace res {

inline constexpr int kDlgSplash = 805;
// The picture the start-up window shows.
inline constexpr int kSplashPicture = 1001;

}  // namespace res
