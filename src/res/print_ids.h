#pragma once
// Ids of the printing services: the print-direct command, the colour picker 827, the font dialog 830
// and the list page setup dialog 947 with their controls.

namespace res {

// Prints on the application's printer without the print dialog.
inline constexpr int kCmdPrintDirect = 57608;

// Colour picker 827.
inline constexpr int kDlgColorPick = 827;
inline constexpr int kColorPickFrame = 1002;
inline constexpr int kColorPickKeep = 1008;

// Font dialog 830.
inline constexpr int kDlgFont = 830;
inline constexpr int kFontFace = 1000;
inline constexpr int kFontSize = 1001;
inline constexpr int kFontEffectOn = 1007;
inline constexpr int kFontEffectOff = 1008;
inline constexpr int kFontEffectKeep = 1009;
inline constexpr int kFontEffectTabs = 1010;
inline constexpr int kFontPreview = 1016;
inline constexpr int kFontColourButton = 1032;
inline constexpr int kFontColourField = 1033;

// List page setup 947.
inline constexpr int kDlgListPageSetup = 947;
inline constexpr int kPageTitle = 1015;
inline constexpr int kPageHead = 1016;
inline constexpr int kPageFoot = 1017;
inline constexpr int kPagePaper = 1019;
inline constexpr int kPageTitleHeight = 1021;
inline constexpr int kPageHeadHeight = 1022;
inline constexpr int kPageMarginLeft = 1023;
inline constexpr int kPageMarginTop = 1024;
inline constexpr int kPageMarginBottom = 1025;
inline constexpr int kPageMarginRight = 1026;
inline constexpr int kPageConfirm = 1027;
inline constexpr int kPageTitleFont = 1028;
inline constexpr int kPageHeadFont = 1029;
inline constexpr int kPageBodyFont = 1030;
inline constexpr int kPageFootFont = 1031;
inline constexpr int kPageBodyHeight = 1032;
inline constexpr int kPageFootHeight = 1033;
inline constexpr int kPagePortrait = 1034;
inline constexpr int kPageLandscape = 1035;

}  // namespace res
