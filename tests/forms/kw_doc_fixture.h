/*
 * SampleDoc answers the hooks of CKwDoc from public members, so a test sets those members and then
 * drives the base class code. KwDocFixture::open keeps the order this needs: members, form key,
 * AttachForm, InitDocument, rows, recalculation. Documents opened in one test share the year
 * database, so a later one reads the form an earlier one stored.
 */
#pragma once
// A logged-on account set with a settings database and a small module document whose default
// form the test chooses: columns, notes and the rows its data load gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "forms/kw_doc.h"
#include "platform/scripted_prompt.h"

namespace test {

inline constexpr int kDocModule = 107;
inline constexpr int kDocForm = 3;

// A column of the default definition: nType, column text, nMore.
struct DocColumn {
    int type = 100;
    std::string spec;
    int more = 2;
};

class SampleDoc : public CKwDoc {
  public:
    void DefineDefaultTitle(CFormDef* def) override {
        def->sFna = "样表";
        def->nTopNum = 2;
    }
    void DefineDefaultColumns(CFormDef* def) override {
        for (const DocColumn& c : columns)
            def->columns.emplace_back().Set(c.type, 1010, 0, c.more, c.spec);
        // The base call comes last because it applies the display rules to the columns already in
        // the definition.
        CKwDoc::DefineDefaultColumns(def);
    }
    void DefineDefaultNotes(CFormDef* def) override {
        // The first argument picks head (0) or foot (1), the second the row. The third packs width
        // and position: 1620 is 16 characters at 20 %. This first note is a label and gets no
        // value cell.
        def->notes.emplace_back().Set(0, 0, 1205, 1, 0, "", "单位：");
        def->notes.emplace_back().Set(0, 0, 1620, 1, 1, "单位", "");
        def->notes.emplace_back().Set(0, 1, 810, 1, 1, "日期", "");
        def->notes.emplace_back().Set(1, 0, 2050, 1, 1, "制表人", "");
    }
    int GetColumnDisplayRule(CFormDef*, int column) override {
        // Rule 0 hides, 1 shows and 2 keeps the flag, so columns beyond the list stay as defined.
        return column < static_cast<int>(rules.size()) ? rules[column] : 2;
    }
    void LoadData() override {
        for (const auto& cells : data) {
            AppendEmptyRow();
            // The new row is as wide as the definition, so a data row must not hold more cells
            // than there are columns.
            for (std::size_t i = 0; i < cells.size(); ++i)
                m_Rows.back()[i] = cells[i];
        }
    }
    void GetNoteFieldValue(int note, std::string& text, int arg) override {
        text = Definition().notes[note].sNote + std::to_string(arg);
    }
    bool IsReadOnly() override { return readOnly; }
    bool GetSavePrompt(std::string& text) override {
        text = question;
        return asks;
    }
    bool SaveData(bool saveAs) override {
        // Logged before the result is given, so failed attempts count too.
        saves.push_back(saveAs);
        return saveSucceeds;
    }

    std::vector<DocColumn> columns;
    std::vector<int> rules;
    std::vector<std::vector<std::string>> data;
    bool readOnly = false;
    bool asks = false;
    std::string question;
    bool saveSucceeds = true;
    std::vector<bool> saves;
};

struct KwDocFixture : ::testing::Test {
    TestApp app;
    AccountSet set{app};
    platform::ScopedScriptedPrompt prompt;

    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        ASSERT_TRUE(app.OpenSettingsDatabase(set.folder() + "/settings.PST"));
    }

    // A document opened the way the template opens one: attached, defined, filled, computed.
    std::unique_ptr<SampleDoc> open(std::vector<DocColumn> columns,
                                    std::vector<std::vector<std::string>> data = {}, int openMode = 1) {
        auto doc = std::make_unique<SampleDoc>();
        doc->columns = std::move(columns);
        doc->data = std::move(data);
        doc->SetFormKey(0, kDocModule, kDocForm, "样表", openMode);
        doc->AttachForm();
        doc->InitDocument();
        if (openMode == 1)
            doc->LoadData();
        else
            doc->NewData();
        if (doc->m_Rows.empty()) doc->AppendEmptyRow();
        // Only mode 1 loads rows from data, and only those are computed here.
        if (openMode == 1) {
            doc->Recalculate();
            doc->RecalculateNumbers();
        }
        return doc;
    }
};

}  // namespace test
