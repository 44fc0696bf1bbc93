#pragma once
// A running program with one form module type of the test's own: its template list in the template
// box, two templates of module 107 (the second allows user copies) and a document that records the
// steps of its opening.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "forms/form_data_type.h"
#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"
#include "forms/kw_template_list.h"
#include "platform/scripted_prompt.h"
#include "res/forms_ids.h"
#include "shell/frame_fixture.h"

namespace formtest {

inline constexpr int kModule = 107;
inline constexpr int kTab = 5;

// What the documents of a test answer and what they did.
struct DocScript {
    bool parameters = true;    // QueryParameters
    bool handlesArgs = false;  // OpenWithArguments
    bool asksToSave = false;   // an editable document that asks before it closes
    std::vector<std::string> steps;
    int alive = 0;
};

class ScriptedDoc : public CKwDoc {
  public:
    explicit ScriptedDoc(DocScript& script) : script_(script) { ++script_.alive; }
    ~ScriptedDoc() override { --script_.alive; }

    void OnFormAttached() override { script_.steps.push_back("attach"); }
    bool OpenWithArguments(const std::vector<std::string>& args) override {
        script_.steps.push_back("args " + std::to_string(args.size()));
        return script_.handlesArgs;
    }
    bool QueryParameters(int mode) override {
        script_.steps.push_back("query " + std::to_string(mode));
        return script_.parameters;
    }
    void DefineDefaultTitle(CFormDef* def) override { def->sFna = "样表"; }
    void DefineDefaultColumns(CFormDef* def) override {
        def->columns.emplace_back().Set(101, 1010, 0, 2, "摘要/STRING/LEFT");
        CKwDoc::DefineDefaultColumns(def);
    }
    void NewData() override {
        script_.steps.push_back("new");
        CKwDoc::NewData();
    }
    void LoadData() override { script_.steps.push_back("load"); }
    bool IsReadOnly() override { return !script_.asksToSave; }
    bool GetSavePrompt(std::string& text) override {
        text.clear();
        return script_.asksToSave;
    }

  private:
    DocScript& script_;
};

class FakeFormType : public CFormDataType {
  public:
    explicit FakeFormType(DocScript& script) : CFormDataType(kTab, 320), script_(script) {
        m_strLabel = "样表模块";
    }

    void Register() override {
        CFormDataType::Register();
        auto factory = [this] { return std::unique_ptr<CKwDoc>(std::make_unique<ScriptedDoc>(script_)); };
        auto& fixed = AddDocTemplate(
            std::make_unique<CKwDocTemplate>(res::kMenuOperationLog, factory, CKwDocTemplate::FrameKind::Form,
                                             CKwDocTemplate::ViewFactory{}, kModule + 1, 0));
        fixed.AddFormItem(0, "固定表", "", 0, "0001", 130);
        auto& copies = AddDocTemplate(
            std::make_unique<CKwDocTemplate>(res::kMenuOperationLog, factory, CKwDocTemplate::FrameKind::Form,
                                             CKwDocTemplate::ViewFactory{}, kModule, 1));
        copies.AddFormItem(0, "样表", "样表的说明", 0, "0001", 130);
        copies.AddFormItem(1, "只读表", "", 1, "0001", 130);
        copies.AddFormItem(2, "禁用表", "", 0, "9999", 130);
    }

  private:
    DocScript& script_;
};

class FormApp : public shelltest::FrameApp {
  public:
    void RegisterModuleTypes() override { type = &add<FakeFormType>(script); }
    DocScript script;
    FakeFormType* type = nullptr;
};

// Control back in the program's loop: the windows closed meanwhile are deleted, and with them the
// documents they kept.
inline void ReturnToLoop() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct FormWindows : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(app.Start()); }

    CKwTemplateList& list() { return *app.type->GetTemplateList(); }
    CKwDocTemplate& copies() { return *app.type->FindTemplate(kModule); }
    CDaoDatabase* db() { return app.GetYearDatabase(); }
    // Selects the row of the form key alone.
    void Select(int module, int form) {
        list().ClearSelection();
        list().SelectItem(list().FindRow(module, form));
    }
    // Stores a definition under the key: a user form when open is not 0.
    void StoreForm(int module, int form, const std::string& title, int open, CDaoDatabase* where = nullptr) {
        CFormDef def(where ? where : db(), module, form);
        def.sFna = title;
        def.nOpen = open;
        def.nTopNum = 1;
        def.columns.emplace_back().Set(101, 1010, 0, 2, "摘要/STRING/LEFT");
        def.StoreDefinition();
    }

    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    FormApp app;
};

}  // namespace formtest
