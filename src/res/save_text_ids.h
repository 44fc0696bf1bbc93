#pragma once
// Ids of the save-as-text wizard: its three pages, their controls and the wizard buttons.
namespace res {

inline constexpr int kDialogSaveTextColumns = 847;
inline constexpr int kDialogSaveTextPreview = 848;
inline constexpr int kDialogSaveTextFile = 849;

inline constexpr int kSaveTextColumnList = 1002;
inline constexpr int kSaveTextPreview = 1003;
inline constexpr int kSaveTextHelp = 1004;
inline constexpr int kSaveTextFileName = 1005;

inline constexpr int kWizardBack = 12323;
inline constexpr int kWizardNext = 12324;
inline constexpr int kWizardFinish = 12325;

}  // namespace res
