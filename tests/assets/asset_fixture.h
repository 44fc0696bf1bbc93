#pragma once
// The voucher test year file with a few fixed-asset subjects and helpers that store cards.
#include "../vouchers/voucher_fixture.h"
#include "assets/ast_record.h"
#include "common/unit_of_work.h"

namespace assettest {

using vouchertest::Strings;

struct AssetTest : vouchertest::VoucherTest {
    void SetUp() override {
        VoucherTest::SetUp();
        Accounts({{"171", "0", ""},
                  {"171-1", "0", ""},
                  {"171-2", "0", ""},
                  {"171-2-1", "0", ""},
                  {"1711", "0", ""},
                  {"172", "0", ""},
                  {"5502", "0", ""}});
        Sql("Update SUBT Set NA='名'||KNO");
    }
    static CAstRecord Card(const std::string& code, int method = 0, const std::string& bt = "200601",
                           double life = 5, double periods = 1, double salvage = 0) {
        CAstRecord card;
        card.KNO = code;
        card.K = method;
        card.BT = bt;
        card.uy = life;
        card.zt = periods;
        card.zy = salvage;
        card.nu = 1;
        card.dw = "台";
        card.MO = "172";
        card.ZO = "5502";
        return card;
    }
    void Store(const CAstRecord& card) {
        test::InUnitOfWork(db, [&] { card.Insert(&db); });
    }
    // The expense accounts afresh: 6602 with 6602-1 办公费 and 6602-3 折旧费, the codes another
    // program's change then moves.
    void ExpenseAccounts() {
        Sql("Delete From SUBT Where KNO Like '6602*'");
        Accounts({{"6602", "0", ""}, {"6602-1", "0", ""}, {"6602-3", "0", ""}});
        Sql("Update SUBT Set NA='办公费' Where KNO='6602-1'");
        Sql("Update SUBT Set NA='折旧费' Where KNO='6602-3'");
    }
    // Posts every line stored so far.
    void PostAll() {
        Sql("Update P0 Set MK='4'");
        Sql("Update CerDir Set MK='4'");
    }
};

}  // namespace assettest
