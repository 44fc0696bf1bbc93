/*
 * Prepares two databases for a generator test: the ledger year file, which the base fixture opens
 * as db, and an inventory file reached through source. Tests add rows with Src, run the generator
 * and read the outcome back with SrcText or Op.
 */
#pragma once
// The voucher test year file (2006) beside an inventory data file 2006.CHD with a few stock items,
// warehouses, partners, money accounts and documents.
#include <memory>
#include <string>

#include "../vouchers/voucher_fixture.h"
#include "core/sys_cs_row.h"
#include "generator/inventory_file.h"
#include "generator/pz_maker.h"

namespace generatortest {

using vouchertest::Strings;

struct GeneratorTest : vouchertest::VoucherTest {
    std::string sourcePath;
    std::unique_ptr<CDaoDatabase> source;

    // The base runs first because sourcePath is built from set.folder().
    void SetUp() override {
        VoucherTest::SetUp();
        Accounts({{"1243", "0", ""}, {"1243-01", "0", ""}, {"1243-02", "0", ""}, {"2121", "0", ""}});
        sourcePath = set.folder() + "/2006.CHD";
        source = MakeSourceFile(sourcePath);
        Src("Insert Into CH(KNO,NA) Values('01','原料'),('01-001','钢'),('01-002','铁'),('02','成品')");
        Src("Insert Into GdLib(KNO,NA) Values('A','一库'),('B','二库')");
        // One partner for each Yw value from 0 to 3.
        Src("Insert Into Frd(KNO,NA,Yw) "
            "Values('K1','甲','0'),('K2','乙','1'),('U1','车间','3'),('R1','门市','2')");
        Src("Insert Into MoneyDir(KNO,NA) Values('X1','现金')");
    }

    static std::unique_ptr<CDaoDatabase> MakeSourceFile(const std::string& path) {
        return CreateInventoryFile(path);
    }

    void Src(const std::string& sql) { source->execute(sql, platform::dbFailOnError); }
    std::string SrcText(const std::string& sql) { return GetSqlText(source.get(), sql); }
    // Reads the year file, unlike SrcText, which queries the inventory file.
    std::string Op(const std::string& account) {
        return GetSqlText(&db, "Select OP From SUBT Where KNO=" + platform::sqlQuote(account));
    }
};

}  // namespace generatortest
