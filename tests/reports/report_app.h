#pragma once
// The program with the report module type alone; its log-on opens a fixture account set for the
// operator 102 and refreshes the tabs as the program's log-on does.
#include <memory>
#include <string>

#include "core/op_log.h"
#include "fixtures/account_set.h"
#include "reports/bb_data_type.h"
#include "shell/frame_fixture.h"

namespace test {

class ReportApp : public shelltest::FrameApp {
  public:
    // With `restorePlacement` the template box takes its stored place first.
    explicit ReportApp(bool restorePlacement = true) : restorePlacement_(restorePlacement) {}

    void RegisterModuleTypes() override { report = &add<CBbDataType>(); }
    bool LogOn(bool /*relogon*/) override {
        if (!set) set = std::make_unique<AccountSet>(*this);
        const std::string previous = GetDataFile().GetOperatorText();
        if (!set->logOn("102") || !CKwOpLog::BeginWork(previous)) return false;
        UpdateMainFrameTitle();
        if (restorePlacement_) RestoreTemplateBoxPlacement();
        ShowTemplateBox(true);
        for (const auto& each : GetDataTypes())
            each->RefreshTemplateWnd();
        return true;
    }
    CBbDataType* report = nullptr;

  private:
    bool restorePlacement_;
};

}  // namespace test
