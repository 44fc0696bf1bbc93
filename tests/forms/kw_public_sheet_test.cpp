/*
 * Types edits into the controls of a form's property sheet, then presses OK or changes the page. A
 * refusal shows in the prompt text and in the sheet or page staying where it was. A save is
 * checked by loading the form from the database again through a fresh CFormDef. The database and
 * the prompt log belong to the fixture, so each looped case first puts the stored form back and
 * clears the prompts.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <functional>
#include <string>
#include <vector>

#include "forms/form_properties.h"
#include "forms/form_storage.h"
#include "forms/kw_public_sheet.h"
#include "kw_doc_fixture.h"
#include "res/forms_ids.h"

namespace {

using test::kDocForm;
using test::kDocModule;

struct PublicSheet : test::KwDocFixture {
    long Stored(int form) {
        // A count of 0 means the module no longer has a form under that number.
        return GetSqlLong(&set.db(), "Select Count(*) From KwFormList Where nFlag=" +
                                         std::to_string(kDocModule) + " And nForm=" + std::to_string(form));
    }
};

TEST_F(PublicSheet, OkStoresTheEditedPageOrRefusesIt) {
    const struct {
        const char* title;
        const char* number;
        int topRows;
        const char* message;  // "" when OK stores
        // Form number expected to hold the saved definition, or -1 when OK must refuse.
        int storedUnder;
    } cases[] = {
        {"新表名", "3", 2, "", kDocForm},
        {"新表名", "8", 2, "", 8},
        {"   ", "3", 2, "标题名称不能为空，返回修改。", -1},
        {"新表名", "5", 2, "文档模板的序号已被使用，返回修改！", -1},
        {"新表名", "3a", 2, "请键入一个整数。", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + c.number);
        auto doc = open({{100, "金额/NUMBER/RIGHT/11/0/"}});
        // The case that renumbers to 8 leaves a form there and none under kDocForm, so both are
        // deleted before the document's definition is stored afresh.
        CFormDef::DeleteForm(kDocModule, kDocForm, &set.db());
        CFormDef::DeleteForm(kDocModule, 8, &set.db());
        CFormDef(doc->Definition()).StoreDefinition();
        prompt.clear();

        CKwPublicSheet sheet(*doc, true, {0, 5});
        sheet.show();
        sheet.control<QLineEdit>(res::kIdcFormTitle)->setText(QString::fromUtf8(c.title));
        sheet.control<QLineEdit>(res::kIdcFormNumber)->setText(c.number);
        sheet.control<QSpinBox>(res::kIdcTopRows)->setValue(c.topRows);
        sheet.OnCommand(1);
        if (*c.message) {
            EXPECT_EQ(prompt.lastText(), c.message);
        }
        // After a refusal the stored title must still be the original one, which shows that
        // nothing was written before the check failed.
        if (c.storedUnder < 0) {
            EXPECT_TRUE(sheet.isVisible());
            CFormDef stored(&set.db(), kDocModule, kDocForm);
            ASSERT_TRUE(stored.Load());
            EXPECT_EQ(stored.sFna, "样表");
            continue;
        }
        CFormDef stored(&set.db(), kDocModule, c.storedUnder);
        ASSERT_TRUE(stored.LoadDefinition());
        EXPECT_EQ(stored.sFna, "新表名");
        EXPECT_EQ(stored.topWords, doc->Definition().topWords);
        EXPECT_EQ(sheet.TemplateListChanged(), true);
        // Saving under a new number moves the form: with "8" typed, the definition loads from 8
        // and the count under kDocForm is 0.
        if (c.storedUnder != kDocForm) {
            EXPECT_EQ(Stored(kDocForm), 0);
        }
    }
}

// A form number that is no integer keeps the user on page 1 with the message, and nothing is stored.
TEST_F(PublicSheet, ANonIntegerFormNumberKeepsPageOne) {
    auto doc = open({{100, "金额/NUMBER/RIGHT/11/0/"}});
    CKwPublicSheet sheet(*doc, true, {0});
    sheet.show();
    prompt.clear();
    sheet.control<QLineEdit>(res::kIdcFormNumber)->setText(QStringLiteral("九"));
    sheet.Tabs().setCurrentIndex(1);
    EXPECT_EQ(sheet.Tabs().currentIndex(), 0);
    // Comparing the whole list also proves that the message appears just once for one attempted
    // page change.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"请键入一个整数。"});
    EXPECT_EQ(sheet.EditedDefinition().nForm, kDocForm);

    // A valid number lets the page change through, and that alone carries 7 into the edited
    // definition, without OK.
    sheet.control<QLineEdit>(res::kIdcFormNumber)->setText(QStringLiteral("7"));
    sheet.Tabs().setCurrentIndex(1);
    EXPECT_EQ(sheet.Tabs().currentIndex(), 1);
    EXPECT_EQ(sheet.EditedDefinition().nForm, 7);
}

// Operator B saves or deletes the same form on a connection of its own while A's sheet is open: A's OK
// refuses naming the form, the sheet keeps A's edits and the year file keeps B's.
TEST_F(PublicSheet, AFormSavedOrDeletedMeanwhileRefusesTheSave) {
    // B's own save through the sheet's store, after B's change to what B loaded.
    const auto bSaves = [](CDaoDatabase& b, const std::function<void(CFormDef&)>& change) {
        CFormDef loaded(&b, kDocModule, kDocForm);
        // A failed ASSERT here leaves only the lambda; the calling test carries on.
        ASSERT_TRUE(loaded.LoadDefinition());
        // The loaded copy stays unchanged, so the save receives the state before the edit, the
        // state after it and what is stored right now.
        CFormDef edited = loaded;
        change(edited);
        ASSERT_TRUE(SaveFormProperties(loaded, edited, nullptr, ReadStoredForm(&b, kDocModule, kDocForm)));
    };
    const std::string name = "文档模板“样表”（模板号107，序号3）";
    const std::string changed = name + "已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。";
    const struct {
        const char* what;
        std::function<void(CDaoDatabase&)> bActs;
        std::string message;
        const char* storedTitle;  // nullptr: the form is gone
        const char* storedNote;
    } cases[] = {
        {"B retitles", [&](CDaoDatabase& b) { bSaves(b, [](CFormDef& d) { d.sFna = "乙改的表"; }); }, changed,
         "乙改的表", "单位："},
        {"B rewrites a note",
         [&](CDaoDatabase& b) { bSaves(b, [](CFormDef& d) { d.notes.front().sWords = "乙："; }); }, changed,
         "样表", "乙："},
        {"B deletes the form", [](CDaoDatabase& b) { CFormDef::DeleteForm(kDocModule, kDocForm, &b); },
         name + "已被其他操作员删除，不能存盘！", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting first makes open store the default form again; otherwise B's title from the
        // previous case would remain.
        CFormDef::DeleteForm(kDocModule, kDocForm, &set.db());
        auto doc = open({{100, "金额/NUMBER/RIGHT/11/0/"}});  // stores the default form
        prompt.clear();

        CKwPublicSheet sheet(*doc, true, {0});
        sheet.show();
        sheet.control<QLineEdit>(res::kIdcFormTitle)->setText(QStringLiteral("甲改的表"));
        {
            // B acts after the sheet was built and before A's OK, on a connection object that ends
            // with this block.
            CDaoDatabase desk(set.db().name());
            c.bActs(desk);
        }
        sheet.OnCommand(1);

        // In the note case A changed only the title and B only a note, yet OK still refuses: edits
        // to different fields are not merged.
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.control<QLineEdit>(res::kIdcFormTitle)->text(), QStringLiteral("甲改的表"));
        CFormDef stored(&set.db(), kDocModule, kDocForm);
        // Loading must fail exactly when B deleted the form, so A's OK may not bring it back.
        ASSERT_EQ(stored.LoadDefinition(), c.storedTitle != nullptr);
        if (!c.storedTitle) continue;
        EXPECT_EQ(stored.sFna, c.storedTitle);
        EXPECT_EQ(stored.notes.front().sWords, c.storedNote);
    }
}

}  // namespace
