// Two operators on one year file, and the commands that act on a voucher a window or the list shows:
// A holds his window or list, B (another operator, or the maker's second window) changes the voucher
// through a connection of his own, then A presses the command. Nothing is reviewed, taken back or
// deleted but the voucher as A saw it: the file keeps B's voucher and A is told why. A alone acts.
#include <functional>
#include <memory>

#include "common/box_while_locked.h"
#include "platform/database.h"
#include "res/command_ids.h"
#include "res/ledger_ids.h"
#include "res/voucher_ids.h"
#include "ui/dialog_fixture.h"
#include "voucher_window_fixture.h"
#include "vouchers/pz_list.h"

namespace vouchertest {
namespace {

using namespace pz_column;

constexpr const char* kChanged = "已被其他操作员或另一窗口修改，不能";

struct ShownVoucherCommands : VoucherWindowTest {
    test::TestDialogHost host;
    std::vector<std::string> settings = std::vector<std::string>(14);
    std::unique_ptr<CZwPzList> list;

    // 03_0001 of maker 102, 800 on each side, reviewed by 103 when asked.
    void Seed(bool reviewed) {
        Sql("Delete From CerDir");
        Sql("Delete From P0");
        ASSERT_TRUE(Voucher("03", "0001", "102", Balanced(800)));
        if (reviewed) {
            Sql("Update CerDir Set OPN='103',MK='4'");
            Sql("Update P0 Set MK='4'");
        }
    }
    // The list showing every voucher, its one row selected.
    CZwPzList& ListShown() {
        list = std::make_unique<CZwPzList>(&db, settings, 0);
        list->Init();
        list->InitColumns();
        list->BuildFilter();
        list->SetItemSelected(0, true);
        return *list;
    }
    Strings Stored() {
        Strings rows = Column("Select TT||'_'||CER||' '||Trim(OPN)||'/'||MK From CerDir");
        for (const std::string& line : Column("Select MY||'/'||MK From P0 Order By RN"))
            rows.push_back(line);
        return rows;
    }
};

TEST_F(ShownVoucherCommands, ACommandTakesTheVoucherOnlyAsShown) {
    LogOn("102");
    using Press = std::function<void()>;
    const auto window = [this]() -> Press {
        Open("03_0001");
        View();
        return [this] { view->OnCommand(res::kCmdReviewKey); };
    };
    const auto listCommand = [this](int id) -> Press {
        CZwPzList& shown = ListShown();
        return [&shown, id] { shown.SendCommand(id); };
    };
    const std::string p = "凭证：03_0001\n\t";
    const struct Race {
        const char* name;
        const char* a;  // the operator who presses
        bool reviewed;  // the voucher before
        std::function<Press()> open;
        Strings told;  // when B changed it first (A alone is told nothing but the delete's question)
        Strings aloneStores;
    } races[] = {
        {"凭证窗口 复核",
         "103",
         false,
         window,
         {p + kChanged + "复核！\n\n是否重新读入该凭证？"},
         {"03_0001 103/4", "800.0/4", "800.0/4"}},
        {"凭证窗口 取消复核",
         "103",
         true,
         window,
         {p + kChanged + "取消它的复核！\n\n是否重新读入该凭证？"},
         {"03_0001 /0", "800.0/0", "800.0/0"}},
        {"凭证列表 复核",
         "103",
         false,
         [&] { return listCommand(res::kCmdReviewVouchers); },
         {p + kChanged + "复核！"},
         {"03_0001 103/4", "800.0/4", "800.0/4"}},
        {"凭证列表 取消复核",
         "103",
         true,
         [&] { return listCommand(res::kCmdCancelReview); },
         {p + kChanged + "取消它的复核！"},
         {"03_0001 /0", "800.0/0", "800.0/0"}},
        {"凭证列表 删除（同一制作员的另一窗口改过）",
         "102",
         false,
         [&] { return listCommand(res::kCmdDelete); },
         {"真的要删除这 1 张凭证吗？", std::string("03月份 0001号凭证") + kChanged + "删除！"},
         {}},
    };
    for (const Race& race : races) {
        for (const bool bFirst : {false, true}) {
            SCOPED_TRACE(std::string(race.name) + (bFirst ? " / B changed it first" : " / A alone"));
            Seed(race.reviewed);
            Become(race.a);
            // Every box is shown once the command's unit of work has ended: meanwhile another program
            // writes.
            test::WriteWhileBoxShown boxes(db.name());
            const Press press = race.open();
            if (bFirst) {
                platform::Database b(db.name());
                b.execute("Update P0 Set MY=500 Where CER='0001'", platform::dbFailOnError);
            }
            const Strings held = Stored();
            boxes.queueAnswer(platform::Answer::Yes);
            boxes.queueAnswer(platform::Answer::Yes);
            press();
            Strings alone;
            if (race.told.size() > 1) alone.push_back(race.told.front());
            EXPECT_EQ(boxes.texts(), bFirst ? race.told : alone);
            EXPECT_EQ(boxes.locked(), Strings{});
            EXPECT_EQ(Stored(), bFirst ? held : race.aloneStores);
            list.reset();
        }
    }
}

// Asked to, the window reads the voucher again and shows it as stored now; a second F11 then reviews
// what it shows.
TEST_F(ShownVoucherCommands, TheRefusedWindowReadsTheVoucherAgain) {
    LogOn("102");
    Seed(false);
    Become("103");
    Open("03_0001");
    View();
    platform::Database(db.name()).execute("Update P0 Set MY=500 Where CER='0001'", platform::dbFailOnError);
    prompt.queueAnswer(platform::Answer::Yes);
    view->OnCommand(res::kCmdReviewKey);
    EXPECT_EQ(doc->Cell(0, kDebit), "500");
    EXPECT_TRUE(doc->m_Head.OPN.empty());
    view->OnCommand(res::kCmdReviewKey);
    EXPECT_EQ(doc->m_Head.OPN, "103");
    EXPECT_EQ(Stored(), (Strings{"03_0001 103/4", "500.0/4", "500.0/4"}));
}

// The window's own step again: F11 reviews, cancels and reviews once more what it shows, nobody between.
TEST_F(ShownVoucherCommands, TheWindowsOwnReviewCancelAndReviewAgainPass) {
    LogOn("102");
    Seed(false);
    Become("103");
    Open("03_0001");
    View();
    prompt.clear();
    for (int press = 0; press < 3; ++press)
        view->OnCommand(res::kCmdReviewKey);
    for (const std::string& text : prompt.texts())
        EXPECT_EQ(text.find("修改"), std::string::npos) << text;
    EXPECT_EQ(Stored(), (Strings{"03_0001 103/4", "800.0/4", "800.0/4"}));
}

}  // namespace
}  // namespace vouchertest
