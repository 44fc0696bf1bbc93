// What a user sees when the program starts: Chinese toolkit texts, and a refusal in a message box.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

#include "platform/scripted_prompt.h"
#include "shell/frame_fixture.h"
#include "shell/toolkit_translations.h"

namespace {

TEST(StartTexts, ToolkitButtonsAreChinese) {
    std::unique_ptr<QTranslator> installed(InstallToolkitTranslations(*QCoreApplication::instance()));
    ASSERT_NE(installed, nullptr) << "the toolkit's translations are not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
    QCoreApplication::removeTranslator(installed.get());
}

TEST(StartTexts, RefusedStartIsShownInAMessageBox) {
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    shelltest::FrameApp app;
    EXPECT_FALSE(app.Start({"-unknown"}));
    ASSERT_FALSE(prompt.texts().empty());
    EXPECT_EQ(prompt.lastText().rfind("用法：", 0), 0u) << prompt.lastText();
}

}  // namespace
