// The report tables of a year file: made for a new file, upgraded for a file from before multi-level
// sub-tables, and the default rows of the report-group tables.
#include <array>
#include <ctime>
#include <string_view>

#include "core/data_access.h"
#include "platform/prompt.h"
#include "reports/bb_data_type.h"
#include "reports/report_file_tree.h"

using platform::dbFailOnError;

namespace {

// SQLite keeps indexes and tables in one namespace, so each index is named after its table with
// "_key" instead of the table's own name.
constexpr std::array<std::string_view, 20> kNewTables{
    "Create Table bbInfo(\tnNo Long,\tsNa Char(60),\tsCopyRight Char(10),\tsWritePsd Char(20),\tsReadPsd "
    "Char(20),\tnRowNum Long,\tnColNum Long)",
    "Create Index bbInfo_key On bbInfo(nNo)",
    "Create Table bbInfo1(\tnNo Long,\trectBound char(30),\trectStatic char(30),\tsizePaper "
    "char(12),\tbIsRowFirst "
    "Long,\tnScrFact Long,\tnLpFact Long)",
    "Create Index bbInfo1_key On bbInfo1(nNo)",
    "Create Table bbInfo2(nNo Long,sFlg Char(1),sValue Char(20))",
    "Create Index bbInfo2_key On bbInfo2(nNo,sFlg)",
    "Create Table bbInfo3(nNo Long,sFlg Char(1),nxy Long,nValue Long)",
    "Create Index bbInfo3_key On bbInfo3(nNo,sFlg,nxy)",
    "Create Table bbInfo4(nNo Long,sFlg Char(1),nx Long,ny Long,sValue char(30))",
    "Create Index bbInfo4_key On bbInfo4(nNo,sFlg,nx,ny)",
    "Create Table bbInfo5(nNo Long,sFlg Char(1),nx Long,ny Long,sValue char(250))",
    "Create Index bbInfo5_key On bbInfo5(nNo,sFlg,nx,ny)",
    "Create Table bbInfo6(nNo Long,sSubNo char(15),nx Long,ny Long,sValue char(250))",
    "Create Index bbInfo6_key On bbInfo6(nNo,sSubNo,nx,ny)",
    "Create Table bbInfo7(nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20))",
    "Create Index bbInfo7_key On bbInfo7(nNo,sSubNo)",
    "Create Table FMT1(N1 Long,Na Char(100))",
    "Create Table FMT2(N1 Long,N2 Long,Na Char(100))",
    "Create Table FMT3(N1 Long,N2 Long,N3 Long,Na Char(100))",
    "Create Table SheetTab(N1 Long,N2 Long,Na Char(250),pth Char(250))",
};

// Sub-table numbers become texts of levels, and the catalogue bbInfo7 is filled from the reports and
// the sub-tables found.
constexpr std::array<std::string_view, 11> kMultiLevelUpgrade{
    "Create Table bbInfotmp(nNo Long,nSubNo Long,nx Long,ny Long,sValue char(250))",
    "Insert Into bbInfotmp(nNo,nSubNo,nx,ny,sValue) Select nNo,nSubNo,nx,ny,sValue From bbInfo6",
    "Drop Table bbInfo6",
    "Create Table bbInfo6(nNo Long,sSubNo char(15),nx Long,ny Long,sValue char(250))",
    "Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Select nNo,Left(nSubNo,15),nx,ny,sValue From bbInfotmp",
    "Drop Table bbInfotmp",
    "Create Index bbInfo6_key On bbInfo6(nNo,sSubNo,nx,ny)",
    "Create Table bbInfo7(nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20))",
    "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select nNo,'',sNa,'' From bbInfo",
    "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select distinct nNo,sSubNo,'月','' From bbInfo6",
    "Create Index bbInfo7_key On bbInfo7(nNo,sSubNo)",
};

template <std::size_t N>
void RunAll(CDaoDatabase* db, const std::array<std::string_view, N>& statements) {
    // One unit of work: an interrupted upgrade never strands the sub-table values in bbInfotmp.
    platform::Transaction work(*db);
    for (std::string_view statement : statements)
        db->execute(statement, dbFailOnError);
    work.commit();
}

// A report or sub-table has one catalogue row: earlier versions could write a unit's sub-table twice,
// so the duplicates (all but the first row of a key) go before the index that forbids them.
void EnsureUniqueCatalogKeys(CDaoDatabase* db) {
    if (GetSqlLong(db, "Select Count(*) From sqlite_master Where type='index' And name='bbInfo7_unique'") > 0)
        return;
    platform::Transaction work(*db);
    db->execute("Delete From bbInfo7 Where rowid Not In (Select Min(rowid) From bbInfo7 Group By nNo,sSubNo)",
                dbFailOnError);
    db->execute("Create Unique Index bbInfo7_unique On bbInfo7(nNo,sSubNo)", dbFailOnError);
    work.commit();
}

int CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

}  // namespace

void CBbDataType::CreateTables(CDaoDatabase* db) {
    if (!TableExists(db, "bbInfo1")) {
        RunAll(db, kNewTables);
    } else if (!TableExists(db, "bbInfo7")) {
        platform::prompt().message("需要为“报表的多级化”而升级本年度数据", platform::Icon::Information);
        RunAll(db, kMultiLevelUpgrade);
    }
    EnsureUniqueCatalogKeys(db);
    report_files::CreateRecordTables(db);
}

void CBbDataType::InsertDefaultRows(CDaoDatabase* db, int /*year*/) {
    // The key "年度" starts with the computer's current year, whatever year the file is for.
    const std::string year = std::to_string(CurrentYear());
    platform::Transaction work(*db);
    db->execute("Insert Into FMT1(N1,Na) Values(1,'年报表')", dbFailOnError);
    db->execute("Insert Into FMT1(N1,Na) Values(2,'月报表')", dbFailOnError);
    db->execute("Insert Into FMT2(N1,N2,Na) Values(1,1,'年度')", dbFailOnError);
    db->execute("Insert Into FMT2(N1,N2,Na) Values(2,1,'年度')", dbFailOnError);
    db->execute("Insert Into FMT2(N1,N2,Na) Values(2,2,'月份')", dbFailOnError);
    for (int format = 1; format <= 2; ++format)
        db->execute("Insert Into FMT3(N1,N2,N3,Na) Values(" + std::to_string(format) + ",1,1,'" + year + "')",
                    dbFailOnError);
    for (int month = 1; month <= 12; ++month)
        db->execute("Insert Into FMT3(N1,N2,N3,Na) Values(2,2," + std::to_string(month) + ",'" +
                        std::to_string(month) + "')",
                    dbFailOnError);
    work.commit();
}
