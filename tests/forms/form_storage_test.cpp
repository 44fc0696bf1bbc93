/*
 * Exercises the storage of form definitions against a database: storing, loading, replacing and
 * deleting, together with the print settings and remembered parameters kept under the same form
 * number. Tests usually build a definition with Sample or insert raw rows, run one operation, then
 * reload or count rows to see what is left. Several store a second form beside the first to show
 * that an operation stays within its own number. The last two imitate another operator by opening
 * a second connection to the same database between two steps of the first.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/print_setting.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "forms/form_definition.h"
#include "forms/form_storage.h"

namespace {

// Also written out as nFlag=105 in the SQL texts and as 105 in the expected messages below.
constexpr int kModule = 105;

class FormStorage : public ::testing::Test {
  protected:
    CDaoDatabase& db() { return set_.db(); }

    long Count(const std::string& table, const std::string& where) {
        return GetSqlLong(&db(), "Select Count(*) From " + table + " Where " + where);
    }

    // A definition with a per-page title, a hidden and a computed column, heading blocks over two rows
    // and a head and a tail note, with quotes in the texts a user may type.
    CFormDef Sample(int form) {
        // Bound to the fixture's connection; a test that wants another connection has to rebind
        // the result with Set.
        CFormDef def(&db(), kModule, form);
        def.sFna = "客户's 明细账";
        def.bPageSum = true;
        def.nOpen = 1;
        def.nTopNum = 2;
        def.columns.emplace_back().Set(101, 1208, 0, 0, "日  期/TIMESTRING/MID");
        def.columns.emplace_back().Set(2, 1010, 2, 2, "客户's名称/MDBSTRING/LEFT");
        // The formula part holds spaces, slashes and quotes of its own, so reading the text back
        // must not split or cut it there.
        def.columns.emplace_back().Set(100, 1212, 2, 4, "小计/NUMBER/RIGHT/22/-2/#c1:2 // 'x'");
        def.topWords.emplace_back().Set(1, 1, 1, 2, "日  期");
        def.topWords.emplace_back().Set(2, 1, 2, 2, "O'Brien");
        def.notes.emplace_back().Set(0, 0, 1210, 1, 1, "单位", "单位：");
        def.notes.emplace_back().Set(1, 1, 850, 0, 0, "制表'人", "第#pp页 共#pt页");
        return def;
    }

    test::TestApp app_;
    test::AccountSet set_{app_};
};

}  // namespace

TEST_F(FormStorage, ADefinitionIsStoredAndReadBack) {
    const CFormDef stored = Sample(3);
    // Stores through a copy, which leaves the const original untouched for the comparison after
    // loading.
    CFormDef(stored).StoreDefinition();

    CFormDef loaded(&db(), kModule, 3);
    ASSERT_TRUE(loaded.LoadDefinition());
    EXPECT_TRUE(loaded.IsEqual(stored));
    // The title is stored with a leading tab that loading takes off again, since the loaded
    // definition equals the one without it. SQL that compares or sets sFna directly has to include
    // the tab.
    EXPECT_EQ(GetSqlText(&db(), "Select sFna From KwFormList Where nFlag=105"), "\t客户's 明细账");
    // nCol counts from 0, so the computed column, third in Sample, is found at 2.
    EXPECT_EQ(Count("KwFormFormula", "nFlag=105 And nForm=3 And nCol=2 And nType=100"), 1);

    CFormDef missing(&db(), kModule, 4);
    // Filled in beforehand to show that a failed load clears old values instead of leaving them to
    // pass for stored ones.
    missing.sFna = "旧";
    missing.nOpen = 1;
    EXPECT_FALSE(missing.LoadDefinition());
    EXPECT_EQ(missing.sFna, "");
    EXPECT_EQ(missing.nOpen, 0);
    EXPECT_EQ(missing.LoadColumns(), 0);
}

TEST_F(FormStorage, RowsLoadInTheirDefinedOrder) {
    // Values are nCol, nType and sFormula, inserted out of order and with gaps. Loading sorts by
    // nCol and closes the gaps, so 0, 2 and 5 become indexes 0, 1 and 2.
    for (const char* values : {"5,5,'c'", "0,0,'a'", "2,2,'b'"})
        db().execute(
            std::string("Insert Into KwFormFormula(nFlag,nForm,nCol,nType,sFormula,nFact,nLess,nMore) "
                        "Values(105,0,") +
                values + ",0,0,0)",
            platform::dbFailOnError);
    // Tail after head; within a line by position percent, whatever the edit width; blanks trimmed.
    for (const char* values : {"1,0,5,'尾'", "0,1,0,'次行'", "0,0,8,'八'", "0,0,1201,' 一 '"})
        db().execute(std::string("Insert Into KwFormHeadNote(nFlag,nForm,bIsTail,nRow,nColPecent,sNote,"
                                 "bIsUse,bIsSystem,sWords) Values(105,0,") +
                         values + ",0,0,'')",
                     platform::dbFailOnError);

    CFormDef def(&db(), kModule, 0);
    ASSERT_EQ(def.LoadColumns(), 3);
    EXPECT_EQ(def.columns[0].sFormula, "a");
    EXPECT_EQ(def.columns[1].sFormula, "b");
    EXPECT_EQ(def.columns[2].sFormula, "c");
    EXPECT_EQ(def.columns[2].nType, 5);

    ASSERT_EQ(def.LoadHeadNotes(), 4);
    std::vector<std::string> order;
    for (const auto& note : def.notes)
        order.push_back(note.sNote);
    EXPECT_EQ(order, (std::vector<std::string>{"一", "八", "次行", "尾"}));
}

TEST_F(FormStorage, DeletingAFormTakesItsPrintSettingsAlong) {
    Sample(1).StoreDefinition();
    Sample(2).StoreDefinition();
    CPrintSetting print;
    print.SetWidths({100, 200, 300});
    print.Save(&db(), kModule, "1");
    print.Save(&db(), kModule, "2");

    // Form 2 has the same kinds of rows, so the loops below can tell a delete of one form from a
    // delete of the whole module.
    CFormDef::DeleteForm(kModule, 1, &db());

    const std::string tables[] = {"KwFormList", "KwFormFormula", "KwFormTopWord", "KwFormHeadNote"};
    for (const auto& table : tables) {
        EXPECT_EQ(Count(table, "nFlag=105 And nForm=1"), 0) << table;
        EXPECT_GT(Count(table, "nFlag=105 And nForm=2"), 0) << table;
    }
    for (const char* table : {"FIELDWIDTH", "KWPAGESET", "KWFONT"}) {
        EXPECT_EQ(Count(table, "nFlag=105 And SFIELDMODE='1'"), 0) << table;
        EXPECT_GT(Count(table, "nFlag=105 And SFIELDMODE='2'"), 0) << table;
    }
}

TEST_F(FormStorage, AFailedReplaceKeepsTheStoredFormWhole) {
    const CFormDef stored = Sample(1);
    CFormDef(stored).StoreDefinition();
    CPrintSetting print;
    print.SetWidths({100, 200, 300});
    print.Save(&db(), kModule, "1");

    CFormDef edited = stored;
    edited.sFna = "新标题";
    edited.columns.pop_back();
    // Under 100 characters, but past 100 when counted in bytes. The title and column changes made
    // above are valid by themselves, so the failure also has to take those back.
    edited.topWords.back().sWords =
        std::string(60, '\'') + "长长长长长长长长长长长长长长长长长长长长长长";  // over 100 bytes
    EXPECT_THROW(edited.ReplaceDefinition(), platform::SqlError);

    CFormDef loaded(&db(), kModule, 1);
    ASSERT_TRUE(loaded.LoadDefinition());
    EXPECT_TRUE(loaded.IsEqual(stored));
    // One width row for each of the three saved widths. They must outlast the failed replace,
    // because a successful one removes them, as the end of this test shows.
    EXPECT_EQ(Count("FIELDWIDTH", "nFlag=105 And SFIELDMODE='1'"), 3);

    edited.topWords.back().sWords = "短";
    edited.ReplaceDefinition();
    ASSERT_TRUE(loaded.LoadDefinition());
    EXPECT_TRUE(loaded.IsEqual(edited));
    EXPECT_EQ(Count("FIELDWIDTH", "nFlag=105 And SFIELDMODE='1'"), 0);
}

TEST_F(FormStorage, RememberedParametersComeBackInOrder) {
    std::vector<std::string> texts;
    // Going past ten matters: ordered as text, 10 would come before 2. The quote in each text and
    // the empty last entry must come back unchanged too.
    for (int i = 0; i < 12; ++i)
        texts.push_back("条件'" + std::to_string(i));
    texts.push_back("");
    SaveFormSettings(&db(), kModule, 2, texts);
    SaveFormSettings(&db(), kModule, 3, {"别的"});

    // Starts with an old entry to show that loading replaces the list and does not append to it.
    std::vector<std::string> read{"旧"};
    EXPECT_EQ(LoadFormSettings(&db(), kModule, 2, read), 13);
    EXPECT_EQ(read, texts);

    // Saving replaces the whole list, so one text remains of the earlier 13.
    SaveFormSettings(&db(), kModule, 2, {"一"});
    EXPECT_EQ(LoadFormSettings(&db(), kModule, 2, read), 1);
    // A list of 1001 is refused before the stored one is lost: the single text saved above is
    // still there afterwards.
    EXPECT_THROW(SaveFormSettings(&db(), kModule, 2, std::vector<std::string>(1001, "x")), std::length_error);
    EXPECT_EQ(LoadFormSettings(&db(), kModule, 2, read), 1);
    EXPECT_EQ(read, (std::vector<std::string>{"一"}));
    EXPECT_EQ(LoadFormSettings(&db(), kModule, 3, read), 1);
}

// Two operators open a window whose form is not stored yet: B's first opening stores it after A's
// window found none; A's store then keeps B's rows instead of writing a second list row. A alone stores.
TEST_F(FormStorage, AFirstOpeningStoresTheFormOnce) {
    for (const bool otherFirst : {false, true}) {
        SCOPED_TRACE(otherFirst);
        // Both passes share the fixture's database, so the form stored by the first has to go
        // before the second.
        CFormDef::DeleteForm(kModule, 3, &db());
        CFormDef mine = Sample(3);
        ASSERT_FALSE(CFormDef(&db(), kModule, 3).Load());
        if (otherFirst) {
            CDaoDatabase other(db().name());
            CFormDef theirs = Sample(3);
            // Sample binds to the fixture's connection; this moves the definition to the second
            // operator's.
            theirs.Set(&other, kModule, 3);
            ASSERT_TRUE(theirs.StoreDefinitionOnce());
        }
        // True means this call did the storing. Either way there is one list row and three column
        // rows; a second store would have made it 2 and 6.
        EXPECT_EQ(mine.StoreDefinitionOnce(), !otherFirst);
        EXPECT_EQ(Count("KwFormList", "nFlag=105 And nForm=3"), 1);
        EXPECT_EQ(Count("KwFormFormula", "nFlag=105 And nForm=3"), 3);
    }
}

// The template list's delete takes a user form only as the list showed it.
TEST_F(FormStorage, ADeleteTakesOnlyTheFormAsShown) {
    const struct {
        const char* label;
        const char* b;  // another operator's statement between A's list and A's delete
        std::string told;
        long left;
    } cases[] = {
        {"A alone", nullptr, "", 0},
        {"B retitled it", "Update KwFormList Set sFna='\t新名' Where nFlag=105 And nForm=3",
         "文档模板“客户's 明细账”（模板号105，序号3）已被其他操作员修改，不能删除！", 1},
        {"B deleted it", "Delete From KwFormList Where nFlag=105 And nForm=3",
         "文档模板“客户's 明细账”（模板号105，序号3）已被其他操作员删除！", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what the case before left behind. After a refused delete that includes column
        // rows, in one case without their list row.
        CFormDef::DeleteForm(kModule, 3, &db());
        Sample(3).StoreDefinition();
        if (c.b) CDaoDatabase(db().name()).execute(c.b, platform::dbFailOnError);
        // The title is passed as the list shows it, without the stored tab. An empty result means
        // the form was deleted; otherwise the message says why nothing was.
        EXPECT_EQ(CFormDef::DeleteFormAsShown(kModule, 3, "客户's 明细账", &db()), c.told);
        EXPECT_EQ(Count("KwFormList", "nFlag=105 And nForm=3"), c.left);
        // A refused delete touches nothing. Even where B removed the list row, the three column
        // rows stay, because B's statement covered only that table.
        EXPECT_EQ(Count("KwFormFormula", "nFlag=105 And nForm=3"), c.b ? 3 : 0);
    }
}
