#pragma once
// Ids of the card views: the card page setup dialog 970 and its controls.

namespace res {

inline constexpr int kDlgCardPageSetup = 970;
inline constexpr int kCardTitle = 1015;
inline constexpr int kCardPaper = 1019;
inline constexpr int kCardMarginLeft = 1023;
inline constexpr int kCardMarginTop = 1024;
inline constexpr int kCardMarginBottom = 1025;
inline constexpr int kCardMarginRight = 1026;
inline constexpr int kCardConfirm = 1027;
inline constexpr int kCardTitleFont = 1028;
inline constexpr int kCardScreenWidth = 1029;
inline constexpr int kCardBodyFont = 1030;
inline constexpr int kCardScreenHeight = 1031;
inline constexpr int kCardPortrait = 1034;
inline constexpr int kCardLandscape = 1035;

}  // namespace res
