#pragma once
// Ids of the docking bars: their caption buttons, and the dock bars of the frame's four sides by which
// a bar's place is stored.

namespace res {

// Caption buttons of a docking bar.
inline constexpr int kCmdHideBar = 43020;
inline constexpr int kCmdFloatBar = 43021;

// Dock bars of the frame's sides; a floating bar's parent is the floating dock bar 59424.
inline constexpr int kDockBarTop = 59419;
inline constexpr int kDockBarLeft = 59420;
inline constexpr int kDockBarRight = 59421;
inline constexpr int kDockBarBottom = 59422;
inline constexpr int kDockBarFloating = 59424;

}  // namespace res
