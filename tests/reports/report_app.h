#pragma once
// The program with the report module type alone; its log-on opens a fixture account set for the
// operator 102 and refreshes the tabs as the program's log-on does.
#include "reports/bb_data_type.h"
#include "shell/frame_fixture.h"

namespace test {

class ReportApp : public shelltest::FrameApp {
  public:
    // With `restorePlacement` the template box takes its stored place first.
    explicit ReportApp(bool restorePlacement = true) {
        who = "102";
        this->restorePlacement = restorePlacement;
    }

    void RegisterModuleTypes() override { report = &add<CBbDataType>(); }
    CBbDataType* report = nullptr;
};

}  // namespace test
