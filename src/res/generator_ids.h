#pragma once
// Ids of the voucher generator's set-up dialogs.

namespace res {

// Dialog 942 "设置凭证生成器的数据源文件": one label (1000 + 2i) and edit (1001 + 2i) per data source.
inline constexpr int kDlgGeneratorSources = 942;
inline constexpr int kGeneratorSourceFirstLabel = 1000;
inline constexpr int kGeneratorSourceFirstEdit = 1001;

// Dialog 943 "设置凭证生成器的数据关联".
inline constexpr int kDlgGeneratorLinks = 943;
inline constexpr int kGeneratorSourceCombo = 1006;
inline constexpr int kGeneratorCategoryList = 1007;
inline constexpr int kGeneratorLinkList = 1008;

// Dialog 944 "选择当前在使用凭证生成器".
inline constexpr int kDlgSelectGenerator = 944;
inline constexpr int kGeneratorSelectList = 1004;

// Dialog 945, the relation edit: the account row, then per item caption i a label (1000 + 3i), an edit
// (1001 + 3i) and a browse button (1002 + 3i).
inline constexpr int kDlgGeneratorLinkEdit = 945;
inline constexpr int kGeneratorLinkAccountLabel = 1000;
inline constexpr int kGeneratorLinkAccountEdit = 1001;
inline constexpr int kGeneratorLinkAccountBrowse = 1002;

// Icons of the lists.
inline constexpr int kIconGenerator = 645;
inline constexpr int kIconGeneratorLink = 665;
inline constexpr int kIconGeneratorCategory = 666;

}  // namespace res
