#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/zw_app.h"
#include "vouchers/voucher_generator_hooks.h"

TEST(AccountingApp, NamesOfTheProgram) {
    CZwApp app;
    EXPECT_EQ(app.GetVersionText(), "");
    app.SetProgramNames();
    EXPECT_EQ(app.GetVersionText(), "A4.2增强简");
    EXPECT_EQ(app.GetDataExtension(), "yqd");
    EXPECT_EQ(app.GetDataTypeName(), "Quibra财务数据文件");
    EXPECT_EQ(app.GetProgramName(), "Drov");
    EXPECT_EQ(app.GetProductTitle(), "Quibra财务软件");
    EXPECT_EQ(app.GetShortName(), "Yq");
    // A display name would be appended by the toolkit to titles that already carry the product's name.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(app.GetRegistryKey(), "Software\\ViVezav\\Drov\\A4.2增强简");
    EXPECT_EQ(app.GetInterchangeFileName(), "Format.int");
    EXPECT_EQ(CRootApp::Instance(), &app);
}

// The voucher window reaches the generator, which sits above it, only through what the program fills in.
TEST(AccountingApp, TheVoucherWindowReachesTheGenerator) {
    SetVoucherGeneratorHooks({});
    CZwApp app;
    const VoucherGeneratorHooks& hooks = GetVoucherGeneratorHooks();
    EXPECT_TRUE(hooks.run && hooks.attachSource && hooks.claimSource && hooks.markSource &&
                hooks.clearSource);
}
