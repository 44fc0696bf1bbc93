#pragma once
// The program's own application (every module type registered) over a fresh year file, for the
// generator's windows as the program opens them; `source` holds the inventory file once a test makes it.
#include <gtest/gtest.h>

#include <memory>

#include "app/zw_app.h"
#include "fixtures/account_set.h"
#include "platform/scripted_prompt.h"

namespace generatortest {

struct ProgramTest : ::testing::Test {
    platform::ScopedScriptedPrompt prompt;
    CZwApp app;
    std::unique_ptr<test::AccountSet> set;
    std::unique_ptr<CDaoDatabase> source;

    void SetUp() override {
        app.SetProgramNames();
        app.RegisterModuleTypes();
        set = std::make_unique<test::AccountSet>(app);
    }
};

}  // namespace generatortest
