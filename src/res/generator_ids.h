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

// The choosers over the inventory data file: warehouses 916 (edit 915), stock catalogue 917 (edit 918),
// partners 941 (edit 920), money accounts 936 (edit 937). Their lists are control 1000.
inline constexpr int kDlgWarehouses = 916;
inline constexpr int kDlgWarehouseEdit = 915;
inline constexpr int kDlgStockCatalogue = 917;
inline constexpr int kDlgStockEdit = 918;
inline constexpr int kDlgPartners = 941;
inline constexpr int kDlgPartnerEdit = 920;
inline constexpr int kDlgMoneyAccounts = 936;
inline constexpr int kDlgMoneyAccountEdit = 937;
inline constexpr int kInventoryList = 1000;
inline constexpr int kInventoryCodeEdit = 1001;
inline constexpr int kInventoryNameEdit = 1003;
inline constexpr int kInventoryFirstNoteEdit = 1014;
inline constexpr int kStockAddGroup = 1007;
inline constexpr int kStockAddItem = 1008;
inline constexpr int kTreeDelete = 1003;
inline constexpr int kTreeBack = 1006;
inline constexpr int kTreeModify = 1009;
inline constexpr int kTreeEnter = 1011;
inline constexpr int kTreeOpen = 1005;
inline constexpr int kStockCostEdit = 1026;
inline constexpr int kStockTaxEdit = 1094;
inline constexpr int kStockNameFilter = 1096;
inline constexpr int kCmdAddStockItem = 44218;
// Dialog 941: open all (button and command), the partner kind.
inline constexpr int kPartnerOpenAll = 1055;
inline constexpr int kPartnerOpen = 1053;
inline constexpr int kPartnerEnter = 1054;
inline constexpr int kPartnerBack = 1066;
inline constexpr int kPartnerKindCombo = 1047;
inline constexpr int kCmdOpenAll = 44231;

// The document choosers of a run: 927 (stock documents), 935 (settlements), 932 (cost sheets).
inline constexpr int kChooserList = 1004;
inline constexpr int kCostSheetList = 1012;
inline constexpr int kChooserMonthCombo = 1007;
inline constexpr int kChooserPartnerLabel = 1008;
inline constexpr int kChooserKeeperCombo = 1009;
inline constexpr int kChooserMakerCombo = 1010;  // 935: the operator
inline constexpr int kChooserPartnerCaption = 1011;
inline constexpr int kChooserBrowsePartner = 1050;
inline constexpr int kChooserBrowseSettled = 1051;
inline constexpr int kCmdConfirmReceipt = 44221;
inline constexpr int kCmdShowConfirmed = 44223;
inline constexpr int kCmdShowUnconfirmed = 44224;
inline constexpr int kCmdShowWithVoucher = 44226;
inline constexpr int kCmdShowWithoutVoucher = 44228;
inline constexpr int kCmdShowSameVoucher = 44233;

// Icons of the lists.
inline constexpr int kIconGenerator = 645;
inline constexpr int kIconGeneratorLink = 665;
inline constexpr int kIconGeneratorCategory = 666;

}  // namespace res
