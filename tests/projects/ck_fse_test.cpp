// The project and unit balance table (row 106 of 复式账) as a user reaches it: opened from the template
// list through dialog 964, its rows by first project, second project or unit add up to the ledger's
// own figures of the subject; a plain account gives the ledger's balance table; "查明细账" opens the
// project and unit detail ledger (row 260) on the row's subject, projects and unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTimer>
#include <array>
#include <tuple>

#include "books/book_queries.h"
#include "common/statement_log.h"
#include "core/number_text.h"
#include "core/planner_statistics.h"
#include "forms/kw_template_list.h"
#include "ledger/account_subject.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "projects/ck_book_doc.h"
#include "projects/ck_fse_cond_dlg.h"
#include "projects/ck_fse_view.h"
#include "projects/ck_pm_balance_query.h"
#include "projects/ck_type.h"
#include "projects_fixture.h"
#include "res/books_ids.h"
#include "res/ledger_ids.h"
#include "res/project_ids.h"
#include "res/ui_ids.h"
#include "shell/frame_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class BalanceApp : public shelltest::FrameApp {
  public:
    void RegisterModuleTypes() override {
        auto type = std::make_unique<CCkType>();
        ledgerType = &static_cast<CCkType&>(RegisterDataType(std::move(type)));
    }
    // Cash; a bank account with two sub-accounts; materials kept by first project (kind 1), second
    // project (kind 2) and unit, posted in March (one voucher unreviewed) and April, with an opening.
    void Seed(CDaoDatabase& db) override {
        const auto sql = [&](const std::string& text, std::initializer_list<platform::SqlValue> values) {
            db.execute(text, values);
        };
        struct Account {
            const char *code, *name, *op, *k0, *k1, *dw;
        };
        for (const Account& a :
             {Account{"1001", "库存现金", "0", "", "", ""}, Account{"1002", "银行存款", "0", "", "", ""},
              Account{"1002-01", "工行", "0", "", "", ""}, Account{"1002-02", "建行", "0", "", "", ""},
              Account{"5101", "材料", "a", "1", "2", "1"}})
            sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                "Values(?,?,?,?,'0','',0,0,0,?,?,?)",
                {a.code, a.name, std::int64_t{std::string(a.code).size() > 4 ? 2 : 1}, a.op, a.k0, a.k1,
                 a.dw});
        sql("Insert Into PRG(KNO,Na,UN) Values('101','甲',''),('10101','甲一',''),('10102','甲二',''),"
            "('102','乙',''),('201','丙',''),('202','丁','')",
            {});
        sql("Insert Into CKDW(KNO,Na,Path) Values('001','一分厂',''),('002','二分厂','')", {});
        for (const char* code : {"0101", "0106"})
            sql("Insert Into PWR(OPNO,PWR) Values('101',?)", {code});
        struct Entry {
            const char *date, *cer, *kno0, *kno1, *dw;
            int f;
            double my;
            const char* mk;
        };
        const Entry entries[] = {
            {"20060101", "", "10101", "201", "001", 1, 100, "4"},  // opening
            {"20060310", "记01", "10101", "201", "001", 1, 30, "4"},
            {"20060310", "记01", "102", "202", "002", 1, 20, "4"},
            {"20060320", "记02", "10102", "201", "002", -1, 12.5, "4"},
            {"20060325", "记03", "10101", "202", "001", 1, 5, "0"},
            {"20060405", "记01", "102", "201", "001", 1, 7, "4"},
        };
        std::int64_t rn = 0;
        for (const Entry& e : entries) {
            const std::string date = e.date, month = date.substr(4, 2);
            ++rn;
            sql("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                "Values(?,?,?,'摘要','5101',?,?,?,?,?,0,?,?,'101','0','0','0')",
                {date, e.cer, rn, e.kno0, e.kno1, e.dw, std::int64_t{e.f}, e.my, e.mk, month});
            // One P0 line per PM line keeps the subject's line the sum of its breakdown.
            for (const auto& [code, f] : {std::pair<const char*, int>{"5101", e.f}, {"1001", -e.f}})
                if (*e.cer || std::string(code) == "5101")
                    sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                        "Values(?,?,?,'摘要',?,?,?,0,?,?,'101','0','0')",
                        {date, e.cer, rn, code, std::int64_t{f}, e.my, e.mk, month});
        }
    }

    CCkType* ledgerType = nullptr;
};

// Dialog 964's entries for one opening.
struct Conditions {
    Conditions(std::string account_, std::string group_ = {}, std::string first_ = {},
               std::string second_ = {}, std::string unit_ = {}, bool allLevels_ = false)
        : account(std::move(account_)),
          group(std::move(group_)),
          first(std::move(first_)),
          second(std::move(second_)),
          unit(std::move(unit_)),
          allLevels(allLevels_) {}

    std::string account;
    std::string group;  // the item of the output list, "" to leave it
    std::string first, second, unit;
    bool allLevels;
};

struct BalanceTable : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(app.Start()); }

    // Opens row 106 from the template list and answers dialog 964 for March; the table opened.
    CCkFseDoc* Open(const Conditions& c, const std::string& refusedAccount = {}) {
        QTimer::singleShot(0, [c, refusedAccount] {
            auto* dlg = qobject_cast<CCkBalanceCondDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            // The buttons stand below every field, over none.
            for (const int id : {res::kIdOk, res::kIdCancel}) {
                const QRect button = dlg->control(id)->geometry();
                EXPECT_GT(button.top(), dlg->control(res::kBalanceCondUnit)->geometry().bottom());
                for (const QWidget* field : dlg->findChildren<QLineEdit*>())
                    EXPECT_FALSE(field->parentWidget() == dlg && field->isVisible() &&
                                 button.intersects(field->geometry()));
            }
            dlg->control<QRadioButton>(res::kBookQueryWithAmounts)->click();
            const std::pair<int, const char*> dates[] = {{res::kBookQueryStartMonth, "03"},
                                                         {res::kBookQueryStartDay, "01"},
                                                         {res::kBookQueryEndMonth, "03"},
                                                         {res::kBookQueryEndDay, "31"}};
            for (const auto& [id, text] : dates)
                dlg->control<QLineEdit>(id)->setText(text);
            if (c.allLevels) dlg->control<QRadioButton>(res::kBookQueryAllLevels)->click();
            if (!refusedAccount.empty()) {
                dlg->control<QLineEdit>(res::kBalanceCondAccount)
                    ->setText(QString::fromStdString(refusedAccount));
                dlg->OnCommand(res::kIdOk);
                ASSERT_TRUE(dlg->isVisible());
            }
            dlg->control<QLineEdit>(res::kBalanceCondAccount)->setText(QString::fromStdString(c.account));
            auto* group = dlg->control<QComboBox>(res::kBalanceCondGroup);
            if (!c.group.empty()) group->setCurrentIndex(group->findText(QString::fromStdString(c.group)));
            dlg->control<QLineEdit>(res::kBalanceCondFirst)->setText(QString::fromStdString(c.first));
            dlg->control<QLineEdit>(res::kBalanceCondSecond)->setText(QString::fromStdString(c.second));
            dlg->control<QLineEdit>(res::kBalanceCondUnit)->setText(QString::fromStdString(c.unit));
            dlg->OnCommand(res::kIdOk);
        });
        CKwTemplateList& list = *app.ledgerType->GetTemplateList();
        list.ClearSelection();
        list.SelectItem(list.FindRow(106, 0));
        app.ledgerType->OpenDocument();
        QApplication::processEvents();
        QMdiSubWindow* child = app.frame().ActiveChild();
        view = child ? child->findChild<CCkFseView*>() : nullptr;
        return view ? static_cast<CCkFseDoc*>(view->GetDocument()) : nullptr;
    }

    static Strings Codes(const CCkFseDoc& doc) {
        Strings codes;
        for (const auto& row : doc.m_Rows)
            codes.push_back(row[static_cast<std::size_t>(doc.FindDisplayColumn(2))]);
        return codes;
    }
    // Debit and credit of the period and the signed closing balance, summed over the rows.
    static std::array<double, 3> Totals(const CCkFseDoc& doc) {
        std::array<double, 3> totals{};
        const auto displayed = static_cast<std::size_t>(doc.GetDisplayCount());
        for (const auto& row : doc.m_Rows) {
            totals[0] += TextToDouble(row[static_cast<std::size_t>(doc.FindDisplayColumn(23))]);
            totals[1] += TextToDouble(row[static_cast<std::size_t>(doc.FindDisplayColumn(24))]);
            totals[2] += TextToDouble(row[displayed + CZwFaShengEDoc::hidClosing]);
        }
        return totals;
    }
    // The ledger's own figures of an account over P0 for March.
    std::array<double, 3> LedgerFigures(const std::string& account) {
        CZwSubt subject(CZwSubt::ledgerMode);
        subject.SetCode(account);
        CKwDataArray accounts;
        subject.LoadAll(&app.set->db(), accounts, scopeSelf);
        BalanceSums sums;
        int kinds = 0;
        ZwLoadBalances(CZwBookLine(), false, true, false, false, account, "20060301", "20060331", "P0",
                       &app.set->db(), kinds, accounts, sums);
        return {sums[sumDebit].at(0), sums[sumCredit].at(0), sums[sumBalance].at(0)};
    }

    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    BalanceApp app;
    CCkFseView* view = nullptr;
};

TEST_F(BalanceTable, RowsByFirstProjectSecondProjectAndUnitAddUpToTheLedger) {
    struct Case {
        Conditions conditions;
        Strings codes;
    };
    const Case cases[] = {
        {{"5101", "0 第一项目"}, {"01", "02"}},
        {{"5101", "0 第一项目", "", "", "", true}, {"01", "0101", "0102", "02"}},
        {{"5101", "1 第二项目"}, {"01", "02"}},
        {{"5101", "2 单位"}, {"001", "002"}},
    };
    const std::array<double, 3> ledger = LedgerFigures("5101");
    EXPECT_EQ(ledger, (std::array<double, 3>{50, 12.5, 137.5}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions.group + (c.conditions.allLevels ? " 所有下级" : ""));
        CCkFseDoc* doc = Open(c.conditions);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Codes(*doc), c.codes);
        // With every level listed a parent and its sub-codes both carry the figures.
        if (!c.conditions.allLevels) {
            EXPECT_EQ(Totals(*doc), ledger);
        }
    }
}

TEST_F(BalanceTable, TypedCodesNarrowTheRowsAndShowInTheHead) {
    CCkFseDoc* doc = Open({"5101", "2 单位", "01", "01", ""});
    ASSERT_NE(doc, nullptr);
    // First project 01 (甲 and its sub-codes) with second project 201: units 001 (100 + 30) and 002 (-12.5).
    EXPECT_EQ(Codes(*doc), (Strings{"001", "002"}));
    EXPECT_EQ(Totals(*doc), (std::array<double, 3>{30, 12.5, 117.5}));
    EXPECT_EQ(doc->m_strHeadTexts[0], "");
    EXPECT_EQ(doc->m_strHeadTexts[1], "账户：(5101)材料");
    EXPECT_EQ(doc->m_strHeadTexts[2], "科目：(01)甲×(01)丙");
    EXPECT_EQ(doc->FormSettings().size(), 14u);
    EXPECT_EQ(Strings(doc->FormSettings().begin() + 9, doc->FormSettings().end()),
              (Strings{"5101", "101", "201", "", "2"}));
}

TEST_F(BalanceTable, QuantityColumnsFollowTheKindThatKeepsQuantities) {
    app.set->db().execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,1,'材料','1')",
                          platform::dbFailOnError);
    struct Case {
        Conditions conditions;
        int kinds, quantityColumns;
    };
    // By the quantity kind the rows show quantities but the total line sums none; by unit only one
    // project of that kind (a code selecting exactly one) keeps them.
    const Case cases[] = {
        {{"5101", "0 第一项目"}, 1, 0},
        {{"5101", "2 单位", "0101"}, 1, 1},
        {{"5101", "2 单位", "01"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions.group + " " + c.conditions.first);
        CCkFseDoc* doc = Open(c.conditions);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->m_nKinds, c.kinds);
        EXPECT_EQ(doc->m_nQuantityColumns, c.quantityColumns);
        EXPECT_EQ(doc->FindDisplayColumn(36) >= 0, c.kinds == 1);
    }
}

TEST_F(BalanceTable, SubProjectsDrillDownAndBack) {
    CCkFseDoc* doc = Open({"5101", "0 第一项目"});
    ASSERT_NE(doc, nullptr);
    view->SetCurrentCell(KwCellPos{0, 0, 0, "TEXT"});
    view->DrillDown();
    EXPECT_EQ(Codes(*doc), (Strings{"0101", "0102"}));
    EXPECT_EQ(doc->m_strHeadTexts[2], "科目：(01)甲");
    view->DrillUp();
    EXPECT_EQ(Codes(*doc), (Strings{"01", "02"}));
    // A project without sub-codes goes no further down.
    EXPECT_EQ(doc->SetAccount("02", false), 0);
}

TEST_F(BalanceTable, APlainAccountGivesTheLedgerBalanceTable) {
    CCkFseDoc* doc = Open({"1002"}, "1001");
    EXPECT_EQ(prompt.texts(), (Strings{"会计科目“1001”不存在或没有子科目，请重输！"}));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsProjectAccount());
    EXPECT_EQ(Codes(*doc), (Strings{"1002-01", "1002-02"}));
}

TEST_F(BalanceTable, DetailLedgerGetsTheRowsSubjectProjectsAndUnit) {
    struct Case {
        Conditions conditions;
        std::string row;
        Strings args;
    };
    const Case cases[] = {
        {{"5101", "0 第一项目", "", "01", "001"}, "02", {"5101", "102", "201", "001"}},
        {{"5101", "1 第二项目", "01", "", ""}, "02", {"5101", "101", "202", ""}},
        {{"5101", "2 单位", "0101", "", ""}, "002", {"5101", "10101", "", "002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions.group);
        CCkFseDoc* doc = Open(c.conditions);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->DetailLedgerArgs(c.row), c.args);
    }
    // Through the view: the current row opens the project and unit detail ledger on its codes.
    ASSERT_NE(view, nullptr);
    view->SetCurrentCell(KwCellPos{0, 1, 0, "TEXT"});
    auto* ledger = dynamic_cast<CCkBookDoc*>(view->OpenDetailLedger());
    ASSERT_NE(ledger, nullptr);
    const CkPmSelection selection = ledger->Selection();
    EXPECT_EQ(selection.account, "5101");
    EXPECT_EQ(selection.projects[0], "10101");
    EXPECT_EQ(selection.unit, "002");
}

}  // namespace

namespace test {
namespace {

// The grouped query alone: drop options keep codes and names parallel; a wildcard typed in a code
// is a character; quantities of sub-codes count only when the table is not grouped by their kind.
struct PmBalanceQueryTest : ProjectsTest {
    void SetUp() override {
        ProjectsTest::SetUp();
        for (const auto& [kno0, dw, f, my, nu] :
             {std::tuple<const char*, const char*, int, double, double>{"101", "001", 1, 10, 1},
              {"10101", "001", 1, 4, 2},
              {"102", "002", -1, 3, 0}})
            db.execute(
                "Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) "
                "Values('20060310','记01',1,'5101',?,'',?,?,?,?,'4','03','0')",
                {kno0, dw, std::int64_t{f}, my, nu});
    }
    int Run(PmBalanceQuery query, int& shown, Strings& codes, Strings& names, BalanceSums& sums) {
        query.selection.account = "5101";
        query.startDate = "20060301";
        query.endDate = "20060331";
        return QueryPmBalances(query, &db, shown, codes, names, sums);
    }
};

TEST_F(PmBalanceQueryTest, DropsKeepListsParallelAndCodesLoseTheirKind) {
    PmBalanceQuery query;
    query.dropZeroBalances = true;
    Strings codes{"101", "103", "102"}, names{"甲", "空", "乙"};
    BalanceSums sums;
    int shown = 0;
    EXPECT_EQ(Run(query, shown, codes, names, sums), 2);
    EXPECT_EQ(codes, (Strings{"01", "02"}));
    EXPECT_EQ(names, (Strings{"甲", "乙"}));
    EXPECT_EQ(sums[sumDebit], (std::vector<double>{14, 0}));
    EXPECT_EQ(sums[sumBalance], (std::vector<double>{14, -3}));
}

TEST_F(PmBalanceQueryTest, AWildcardInATypedCodeMatchesOnlyItself) {
    PmBalanceQuery query;
    query.groupColumn = pmGroupUnit;
    query.selection.projects[0] = "1*";
    Strings codes{"001"}, names{""};
    BalanceSums sums;
    int shown = 0;
    Run(query, shown, codes, names, sums);
    EXPECT_EQ(sums[sumDebit], (std::vector<double>{0}));
    query.selection.projects[0] = "1";
    Run(query, shown, codes, names, sums);
    EXPECT_EQ(sums[sumDebit], (std::vector<double>{14}));
}

TEST_F(PmBalanceQueryTest, SubCodeQuantitiesCountOnlyOutsideTheQuantityKind) {
    struct Case {
        int groupColumn, quantityProject;
        double parentQuantity;
        int shown;
    };
    // Grouped by the quantity kind: 101 holds its own quantity (1) only; by unit, 001 holds all (3).
    const Case cases[] = {{pmGroupFirst, 0, 1, 1}, {pmGroupUnit, 0, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupColumn);
        PmBalanceQuery query;
        query.groupColumn = c.groupColumn;
        query.quantityProject = c.quantityProject;
        Strings codes{c.groupColumn == pmGroupUnit ? "001" : "101"}, names{""};
        BalanceSums sums;
        int shown = 1;
        Run(query, shown, codes, names, sums);
        EXPECT_EQ(sums[sumDebitQty], (std::vector<double>{c.parentQuantity}));
        EXPECT_EQ(shown, c.shown);
    }
    // No listed code posted exactly under the quantity kind: no quantities.
    PmBalanceQuery query;
    Strings codes{"1"}, names{""};
    BalanceSums sums;
    int shown = 1;
    Run(query, shown, codes, names, sums);
    EXPECT_EQ(shown, 0);
}

// The table's one statement reads the covering index PM4 with and without statistics: no row of PM
// is looked up, and a project prefix is a range, never a pattern matched per row.
TEST_F(PmBalanceQueryTest, TheStatementReadsTheCoveringIndex) {
    for (const bool statistics : {false, true}) {
        SCOPED_TRACE(statistics ? "with statistics" : "without statistics");
        if (statistics) RefreshPlannerStatistics(db);
        std::vector<std::string> statements;
        {
            test::StatementLog log(db);
            PmBalanceQuery query;
            query.selection.projects[0] = "101";
            Strings codes{"101", "10101"}, names{"", ""};
            BalanceSums sums;
            int shown = 0;
            Run(query, shown, codes, names, sums);
            EXPECT_EQ(sums[sumDebit], (std::vector<double>{14, 4}));
            statements = log.texts();
        }
        ASSERT_EQ(statements.size(), 1u);
        EXPECT_EQ(statements[0].find("Like"), std::string::npos) << statements[0];
        const std::string plan = test::QueryPlan(db, statements[0]);
        EXPECT_NE(plan.find("USING COVERING INDEX PM4 (KNO=?"), std::string::npos) << plan;
    }
}

}  // namespace
}  // namespace test
