#pragma once
// What the tests of start-up, exit and the main frame share: module types with template windows, a
// home folder of the test's own, and an application whose log-on opens a fixture account set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "core/data_type.h"
#include "core/sys_cs_row.h"
#include "fixtures/started_app.h"
#include "fixtures/test_app.h"
#include "shell/main_frame.h"
#include "shell/menu_builder.h"
#include "shell/template_box.h"

namespace shelltest {

// A module type with a template window in the template box and, when asked, a set-up menu.
class TabModule : public CKwDataType {
  public:
    TabModule(int index, std::string label, bool withMenu = false) {
        m_nIndex = index;
        m_nResourceId = 300 + index;
        m_strLabel = std::move(label);
        if (withMenu) {
            menu = std::make_unique<QMenu>();
            menu->addAction(QStringLiteral("会计科目(&S)..."))->setData(43502);
        }
    }

    bool CreateTemplateWnd(QWidget* box) override {
        if (refuseWindow) return false;
        m_pTemplateWnd = new QLabel(QString::fromStdString(m_strLabel), box);
        return true;
    }
    QMenu* GetModuleMenu() override { return menu.get(); }
    void SaveTemplateWndStyle() override { ++stylesSaved; }
    void NewDocument() override { ++newDocuments; }

    std::unique_ptr<QMenu> menu;
    bool refuseWindow = false;
    int stylesSaved = 0;
    int newDocuments = 0;
};

// Configuration and data folders of the test's own, for the life of the object.
class TemporaryHome {
  public:
    TemporaryHome() : folder_("home") {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", config().c_str(), 1);
        setenv("XDG_DATA_HOME", data().c_str(), 1);
    }
    ~TemporaryHome() {
        const char* names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME"};
        for (std::size_t i = 0; i < 2; ++i) {
            if (saved_[i]) {
                setenv(names[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(names[i]);
            }
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    std::string config() const { return folder_.file("config"); }
    std::string data() const { return folder_.file("data"); }

  private:
    test::TempFolder folder_;
    std::vector<std::optional<std::string>> saved_;
};

// The application of these tests: the ledger-like module 1 with a set-up menu and the report-like
// module 3; its log-on is recorded, and opens a fixture account set for operator 101 unless told to
// fail; the end of the process is only recorded.
class FrameApp : public test::StartedApp<test::TestApp> {
  public:
    void RegisterModuleTypes() override {
        ledger = &add<TabModule>(1, "复式账", true);
        reports = &add<TabModule>(3, "报表");
        if (refuseWindows) reports->refuseWindow = true;
    }

    bool LogOn(bool relogon) override {
        logOns.push_back(relogon);
        fileAtLogOn = GetCommandLineFile();
        return logOnSucceeds && StartedApp::LogOn(relogon);
    }

    void EndProcess(int code) override { endedWith = code; }

    bool Start(const std::vector<std::string>& arguments = {}) {
        const bool started = InitInstance(arguments);
        QApplication::processEvents();
        return started;
    }
    CKwMainFrm& frame() { return *GetMainFrame(); }
    CKwTemplateBox& box() { return *GetMainFrame()->TemplateBox(); }
    // The settings row's value, nothing when the row is missing.
    std::optional<std::string> setting(int cs, int csn) {
        CSysCsRow row;
        if (CSysCsRow(GetSettingsDatabase()).Read(cs, csn, row) <= 0) return std::nullopt;
        return row.CsVal;
    }

    TabModule* ledger = nullptr;
    TabModule* reports = nullptr;
    bool refuseWindows = false;
    bool logOnSucceeds = true;
    std::vector<bool> logOns;
    std::string fileAtLogOn;
    std::optional<int> endedWith;
};

// The first item of the menu, its sub-menus included, that carries the command; null when none does.
inline QAction* FindItem(const QMenu& menu, int id) {
    for (QAction* action : menu.actions()) {
        if (CommandIdOf(action) == id) return action;
        if (action->menu())
            if (QAction* found = FindItem(*action->menu(), id)) return found;
    }
    return nullptr;
}

}  // namespace shelltest
