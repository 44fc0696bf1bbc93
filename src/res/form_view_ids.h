#pragma once
// Ids of the form grid view: its context menu and the form page setup
// dialog 850 with its controls.

namespace res {

// Context menu of the grid view ("KwFormMenu").
inline constexpr int kMenuFormView = 306;

// Operation-log code of a form's page setup.
inline constexpr int kLogFormPageSetup = 16;

// Form page setup 850.
inline constexpr int kDlgFormPageSetup = 850;
inline constexpr int kFormPageWidth = 1017;
inline constexpr int kFormPageWidthSpin = 1026;
inline constexpr int kFormPageLength = 1018;
inline constexpr int kFormPageLengthSpin = 1027;
inline constexpr int kFormPageRow = 1038;
inline constexpr int kFormPageRowSpin = 1040;
inline constexpr int kFormPageTop = 1019;
inline constexpr int kFormPageTopSpin = 1028;
inline constexpr int kFormPageBottom = 1020;
inline constexpr int kFormPageBottomSpin = 1000;
inline constexpr int kFormPageLeft = 1021;
inline constexpr int kFormPageLeftSpin = 1030;
inline constexpr int kFormPageRight = 1022;
inline constexpr int kFormPageRightSpin = 1031;
inline constexpr int kFormPagePortrait = 1008;
inline constexpr int kFormPageLandscape = 1009;
inline constexpr int kFormPageLineColour = 1010;
inline constexpr int kFormPageFrameColour = 1011;
inline constexpr int kFormPageLineSample = 1001;
inline constexpr int kFormPageFrameSample = 1130;
inline constexpr int kFormPageFonts = 1005;
inline constexpr int kFormPageDefaults = 1041;
inline constexpr int kFormPageCopy = 1179;
inline constexpr int kIconPageFont = 686;

}  // namespace res
