// The ledger record search: what each kind of condition finds and how the head reads, the checks of
// the conditions in their order, the dialog's buttons, and the result window on a small ledger.
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "books/marky_doc.h"
#include "books/marky_find_dlg.h"
#include "books/marky_search.h"
#include "books/marky_view.h"
#include "books_fixture.h"
#include "core/fixed_text.h"
#include "forms/kw_child_frm.h"
#include "ledger/zw_data_type.h"
#include "res/books_ids.h"
#include "res/command_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"

namespace bookstest {
namespace {

// Searches one small ledger at three levels: the condition functions alone, the dialog that
// collects the conditions, and the window that lists the result. Conditions are first checked,
// then turned into a caption and a statement, and the statement is run to give the rows and a
// total. The fixture's amounts are chosen so that ranges, sides, quotes and negative figures pick
// out different vouchers. The last voucher is unreviewed and repeats an amount of 100, so a search
// that let it in would return extra lines.
struct BookSearchTest : BooksTest {
    void SetUp() override {
        BooksTest::SetUp();
        Accounts({{"1001"}, {"1001-01"}, {"1001-02"}, {"1002"}, {"2001"}});
        Opening("1001", 1, 200);
        Voucher("01", "记01", {Line("1001-01", 1, 100, 0, "提现"), Line("2001", -1, 100, 0, "提现")}, "05");
        Voucher("01", "记02",
                {Line("1001-02", -1, 30, 0, "付O'Brien费"), Line("2001", 1, 30, 0, "付O'Brien费")}, "20");
        Voucher("02", "记01", {Line("1002", 1, -50, 0, "冲销"), Line("2001", -1, -50, 0, "冲销")}, "15");
        Voucher("03", "记01", {Line("1002", 1, 500, 0, "工资"), Line("2001", -1, 500, 0, "工资")});
        Voucher("03", "记02", {Line("1001-01", 1, 100), Line("2001", -1, 100)}, "11", false);
    }

    // Gives conditions with just the year set. The cases change what they are about and otherwise
    // search January to December, as their captions show.
    static BookSearchConditions Conditions() {
        BookSearchConditions c;
        c.year = "2006";
        return c;
    }

    // Each found row as "account|direction|amount", the total line as "合计|...".
    std::vector<std::string> Found(const BookSearchStatement& statement) {
        std::vector<CZwBookFindRow> rows;
        ZwRunBookSearch(statement, rows, &db, "Subt");
        std::vector<std::string> out;
        // The total line is recognised by its summary and gets a short name in place of an
        // account. Amounts are written with two decimals, so that rows compare as text.
        for (const CZwBookFindRow& row : rows)
            out.push_back((row.m_strSummary == "  合      计" ? "合计" : row.m_strAccount) + "|" +
                          std::to_string(row.m_nDirection) + "|" + FixedText(row.m_dAmount, 2));
        return out;
    }
};

TEST_F(BookSearchTest, EachConditionFindsItsReviewedLinesAndNamesItselfInTheHead) {
    struct Case {
        const char* name;
        BookSearchConditions conditions;
        const char* caption;
        std::vector<std::string> found;
    };
    // Applies one change to fresh conditions, so no case inherits anything from the case before
    // it.
    const auto with = [](auto change) {
        BookSearchConditions c = Conditions();
        change(c);
        return c;
    };
    // The totals are signed sums: 200 + 100 - 30 = 270 for account 1001, and 200 + 100 - 100 + 500
    // - 500 = 200 for the range. Two lines that cancel out give a total of 0 with direction 0. A
    // search that finds a single line has no total line.
    const Case cases[] = {
        {"an account with its sub-accounts, opening rows included, by account",
         with([](auto& c) {
             // By account the opening row of 1001 comes first, then its sub-accounts in code
             // order.
             c.account = "1001";
             c.startMonth = c.endMonth = "1";
             c.byAccount = true;
         }),
         "账户：科目1001  2006 年 1 月",
         {"1001|1|200.00", "1001-01|1|100.00", "1001-02|-1|30.00", "合计|1|270.00"}},
        {"an amount range, by date",
         with([](auto& c) {
             // Both limits belong to the range, since lines of exactly 100 and of exactly 500 are
             // found.
             c.firstAmount = "100";
             c.secondAmount = "500";
         }),
         "  2006 年 1 月 至 12 月 金额在[100.00 ～ 500.00]内",
         {"1001|1|200.00", "1001-01|1|100.00", "2001|-1|100.00", "1002|1|500.00", "2001|-1|500.00",
          "合计|1|200.00"}},
        {"one amount, with balanced lines",
         with([](auto& c) { c.firstAmount = "100"; }),
         "  2006 年 1 月 至 12 月 限制金额 = 100.00",
         {"1001-01|1|100.00", "2001|-1|100.00", "合计|0|0.00"}},
        {"a summary holding a quote, debit side only",
         with([](auto& c) {
             // The voucher has this summary on both of its lines; the debit side leaves the one on
             // 2001.
             c.summary = "O'Brien";
             c.side = 1;
         }),
         "  2006 年 1 月 至 12 月(借方) 摘要包含“O'Brien”",
         {"2001|1|30.00"}},
        {"a negative amount in the second field",
         with([](auto& c) {
             // One amount alone is an exact match, whichever field holds it. The sign counts too:
             // the line is a credit of -50, not a debit of 50.
             c.secondAmount = "-50";
             c.side = 2;
         }),
         "  2006 年 1 月 至 12 月 限制金额 = -50.00(贷方)",
         {"2001|-1|-50.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check may rewrite the conditions it is given, so it works on a copy, and the caption
        // and the statement are then built from that same copy.
        BookSearchConditions conditions = c.conditions;
        EXPECT_EQ(CheckBookSearch(conditions, true, &db).message, "");
        EXPECT_EQ(BookSearchCaption(conditions, ZwGetAccountName(&db, "Subt", conditions.account)),
                  c.caption);
        EXPECT_EQ(Found(BookSearchSql(conditions, true)), c.found);
    }
}

TEST_F(BookSearchTest, ConditionsAreCheckedInOrderAndTheFirstFailureIsReported) {
    struct Case {
        BookSearchConditions conditions;
        const char* message;
        int focus;
    };
    const auto with = [](auto change) {
        BookSearchConditions c = Conditions();
        change(c);
        return c;
    };
    // The texts with a NUL are built with an explicit length, 7 bytes for two three-byte
    // characters and the NUL between them. Without the length the string would end at the NUL, and
    // "1001" would be found as an account.
    const Case cases[] = {
        {with([](auto& c) {
             // Both the account and the amount are wrong here, and the message must be the one
             // about the account.
             c.account = "1009";
             c.firstAmount = "x";
         }),
         "给定的科代码不存在，请重输!", res::kBookFindAccount},
        {with([](auto& c) { c.firstAmount = "1.2.3"; }), "非法的金额，请重输!", res::kBookFindFirstAmount},
        {with([](auto& c) { c.secondAmount = "1-"; }), "非法的金额，请重输!", res::kBookFindSecondAmount},
        {with([](auto& c) {
             // Each amount is valid by itself; it is their order that fails, and the focus goes to
             // the second.
             c.firstAmount = "500";
             c.secondAmount = "100";
         }),
         "后一个金额应不小于前一个金额", res::kBookFindSecondAmount},
        {with([](auto& c) {
             c.account = "1001";
             c.startMonth = "13";
         }),
         "起始月份不合理，请重输!", res::kBookFindStartMonth},
        {with([](auto& c) {
             c.account = "1001";
             c.startMonth = "";
         }),
         "起始月份不合理，请重输!", res::kBookFindStartMonth},
        {with([](auto& c) {
             // Both months exist, but the end lies before the start. The end month is the one
             // reported.
             c.account = "1001";
             c.startMonth = "3";
             c.endMonth = "2";
         }),
         "终止月份不合理，请重输!", res::kBookFindEndMonth},
        {with([](auto& c) { c.summary = "无此摘要"; }), "没有满足条件的记录", res::kBookFindSummary},
        // A NUL byte is only a character of the text searched for.
        {with([](auto& c) { c.summary = std::string("提\0现", 7); }), "没有满足条件的记录",
         res::kBookFindSummary},
        {with([](auto& c) { c.account = std::string("1001\0", 5); }), "给定的科代码不存在，请重输!",
         res::kBookFindAccount},
        // Unreviewed lines are never searched.
        {with([](auto& c) {
             // The account and month are valid, but the one line of 1001-01 in March belongs to
             // the unreviewed voucher. A search without results puts the focus on the summary,
             // even when no summary was given.
             c.account = "1001-01";
             c.startMonth = c.endMonth = "3";
         }),
         "没有满足条件的记录", res::kBookFindSummary},
    };
    for (const Case& c : cases) {
        BookSearchConditions conditions = c.conditions;
        const BookSearchCheck check = CheckBookSearch(conditions, true, &db);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focus, c.focus) << c.message;
    }
    // The check removes blanks inside the text as well as around it and writes the result back, so
    // the caller goes on with the text that was really searched for.
    BookSearchConditions blanks = Conditions();
    blanks.summary = " 工 资 ";
    EXPECT_EQ(CheckBookSearch(blanks, true, &db).message, "");
    EXPECT_EQ(blanks.summary, "工资");
}

TEST_F(BookSearchTest, TheDialogOpensOnlyOnASearchThatFindsLines) {
    BookSearchConditions start = Conditions();
    CZwBookFindDlg dialog(start, true, &db);
    dialog.show();
    auto edit = [&dialog](int id) { return dialog.control<QLineEdit>(id); };
    QPushButton* open = dialog.control<QPushButton>(res::kBookFindOpen);
    EXPECT_FALSE(open->isEnabled());  // months alone are no search, not even by Enter
    dialog.OnCommand(res::kIdOk);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.control(res::kBookFindByAccount)->isEnabled());

    // An account alone makes a search. It also selects the order by account, a choice that was
    // disabled while the field was empty.
    edit(res::kBookFindAccount)->setText("1001");
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(dialog.control<QRadioButton>(res::kBookFindByAccount)->isChecked());
    EXPECT_TRUE(dialog.control<QRadioButton>(res::kBookFindBothSides)->isChecked());
    edit(res::kBookFindFirstAmount)->setText("500");
    edit(res::kBookFindSecondAmount)->setText("100");
    dialog.OnCommand(res::kBookFindOpen);
    // Exactly one message so far also proves that the attempt with months alone was turned away
    // silently.
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages().back().text, "后一个金额应不小于前一个金额");
    EXPECT_EQ(prompt.messages().back().caption, "Quibra软件");
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // The range that was refused has to go, or the next attempt would fail on it again.
    edit(res::kBookFindFirstAmount)->setText("");
    edit(res::kBookFindSecondAmount)->setText("");
    edit(res::kBookFindSummary)->setText("提现");
    dialog.control<QRadioButton>(res::kBookFindDebit)->click();
    dialog.OnCommand(res::kBookFindOpen);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    std::string caption;
    BookSearchStatement statement;
    // The caption and the statement are composed from the accepted dialog, and the statement is
    // then run to see that it really finds the line.
    dialog.ComposeSearch(caption, statement);
    EXPECT_EQ(caption, "账户：科目1001  2006 年 1 月 至 12 月(借方) 摘要包含“提现”");
    EXPECT_EQ(Found(statement), (std::vector<std::string>{"1001-01|1|100.00"}));

    std::vector<std::string> saved;
    BookSearchToSettings(dialog.Conditions(), saved);
    // The order is summary, account, first and second amount, year, start and end month, order by
    // account and side. The last value is 1 for the debit side, as in the conditions.
    EXPECT_EQ(saved, (std::vector<std::string>{"提现", "1001", "", "", "", "01", "12", "1", "1"}));
}

TEST_F(BookSearchTest, TheResultWindowListsTheLinesAndFindsTheirVouchers) {
    ASSERT_TRUE(set.logOn());
    const LedgerTemplateRow& row =
        *std::ranges::find_if(CZwDataType::TemplateRows(), [](const auto& r) { return r.module == 107; });
    std::unique_ptr<CKwDocTemplate> search = MakeBookSearchTemplate(row);
    search->SetTabIndex(1);
    search->AddFormItem(0, std::string(row.name), std::string(row.title), row.noNew,
                        std::string(row.permission), row.icon);
    // The answer has to be in place before the form is opened, because opening it runs the dialog
    // and waits for it to close.
    test::answerModal<CZwBookFindDlg>([](CZwBookFindDlg& dialog) {
        dialog.control<QLineEdit>(res::kBookFindFirstAmount)->setText("100");
        dialog.control<QLineEdit>(res::kBookFindSecondAmount)->setText("500");
        dialog.OnCommand(res::kBookFindOpen);
    });
    CKwDoc* opened = search->OpenFormItem(search->Items().front(), 1, true, false);
    ASSERT_NE(opened, nullptr);
    auto& doc = dynamic_cast<CMarkyDoc&>(*opened);
    // The window keeps the dialog's entries as its settings; the refresh at the end of the test
    // runs with the same range.
    EXPECT_EQ(doc.FormSettings(),
              (std::vector<std::string>{"", "", "100", "500", "2006", "01", "12", "0", "3"}));
    auto* view = dynamic_cast<CMarkyView*>(search->GetFrames(opened).front()->GetView());
    ASSERT_NE(view, nullptr);

    using C = CMarkyDoc;
    // Five lines and the total, as for the same range further up. Row 0 is the opening row, row 3
    // the 500 on 1002 and row 5 the total.
    ASSERT_EQ(doc.m_Rows.size(), 6u);
    // -1 means that the column is not displayed. The year stands in the heading instead, and the
    // name is carried as a hidden value.
    EXPECT_EQ(doc.FindDisplayColumn(C::kYear), -1);
    EXPECT_EQ(doc.FindDisplayColumn(C::kAccountName), -1);
    const std::string row3[] = {doc.Cell(3, C::kMonth),   doc.Cell(3, C::kDay),  doc.Cell(3, C::kVoucher),
                                doc.Cell(3, C::kAccount), doc.Cell(3, C::kSide), doc.Cell(3, C::kAmount)};
    EXPECT_EQ(std::vector<std::string>(std::begin(row3), std::end(row3)),
              (std::vector<std::string>{"03", "10", "记01", "1002", "借", "500"}));
    EXPECT_EQ(doc.Hidden(3, C::kHiddenName), "科目1002");  // drawn in the code column
    EXPECT_EQ(doc.Hidden(3, C::kHiddenDate), "20060310");
    EXPECT_EQ(doc.Cell(5, C::kSummary), "  合      计");
    EXPECT_EQ(view->GetHeadText("条件", "系统生成"), "  2006 年 1 月 至 12 月 金额在[100.00 ～ 500.00]内");

    // Headings in two tiers: the year over month and day, the side and amount under one block.
    std::vector<std::string> words;
    // Writes a heading as first and last column, first and last row, then its words: "1-2:1-1
    // 2006年" covers columns 1 and 2 in the top row, above the month and the day in rows 2 and 3.
    for (const CFormTopWord& word : doc.Definition().topWords)
        words.push_back(std::to_string(word.nCol1) + "-" + std::to_string(word.nCol2) + ":" +
                        std::to_string(word.nRow1) + "-" + std::to_string(word.nRow2) + " " + word.sWords);
    EXPECT_EQ(words,
              (std::vector<std::string>{"1-2:1-1 2006年", "1-1:2-3 月", "2-2:2-3 日", "3-3:1-3 凭证\\号码",
                                        "4-4:1-3 账     户", "5-5:1-3 摘        要", "6-7:1-3 金    额"}));

    // The voucher of a line by its business month; the total and opening lines have none.
    const auto at = [view](int row) {
        KwCellPos cell;
        cell.row = row;
        view->SetCurrentCell(cell);
    };
    // The context menu: "查凭证" and a separator before cut, "刷新" before select-all.
    const auto menu = [view] {
        view->PrepareContextMenu();
        std::vector<std::string> items;
        for (QAction* action : view->ContextMenu()->actions()) {
            const int id = action->data().toInt();
            items.push_back(action->isSeparator() ? "-"
                            : id == res::kCmdCut  ? "cut"
                            : id == res::kCmdSelectAll
                                ? "all"
                                : action->text().toStdString() + (action->isEnabled() ? "" : " off"));
        }
        return items;
    };
    // The item and the two after it.
    const auto after = [](const std::vector<std::string>& items, const std::string& item) {
        auto at = std::ranges::find(items, item);
        std::string run;
        for (int i = 0; i < 3 && at != items.end(); ++i, ++at)
            run += (i ? " " : "") + *at;
        return run;
    };
    at(3);
    // The key joins the two-digit month and the voucher number, because numbers such as 记01 come
    // back in several months.
    EXPECT_EQ(view->CurrentVoucherKey(), "03_记01");
    std::vector<std::string> items = menu();
    EXPECT_EQ(after(items, "查凭证"), "查凭证 - cut");
    // Only the beginning is compared, since whatever follows select-all does not matter here.
    EXPECT_TRUE(after(items, "刷新").starts_with("刷新 all"));
    for (const int row : {0, 5}) {
        at(row);
        EXPECT_EQ(after(menu(), "查凭证 off"), "查凭证 off - cut") << row;
    }

    // A refresh runs the same search on the ledger as it is now.
    Voucher("04", "记01", {Line("1002", 1, 300), Line("2001", -1, 300)});
    // The cursor stands on the total before the refresh, so that it can be seen to keep its row
    // number and not the line it was on.
    at(5);
    view->OnRefresh();
    // Both lines of the April voucher lie between 100 and 500, so six rows become eight. They come
    // before the total, and the total stays 200 because 300 and -300 cancel out.
    EXPECT_EQ(doc.m_Rows.size(), 8u);
    EXPECT_EQ(doc.Cell(6, C::kAmount), "300");
    EXPECT_EQ(doc.Cell(7, C::kAmount), "200");
    EXPECT_EQ(view->CurrentCell().row, 5);
}

}  // namespace
}  // namespace bookstest
