// What a user sees when the program starts: Chinese toolkit texts, and a refusal in a message box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <utility>

#include "platform/scripted_prompt.h"
#include "shell/about_dlg.h"
#include "shell/frame_fixture.h"
#include "shell/toolkit_translations.h"

namespace {

TEST(StartTexts, ToolkitButtonsAreChinese) {
    // The pointer owns the translator. It is taken out of the application again at the end, so
    // that later tests do not run with Chinese texts.
    std::unique_ptr<QTranslator> installed(InstallToolkitTranslations(*QCoreApplication::instance()));
    ASSERT_NE(installed, nullptr) << "the toolkit's translations are not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
    // File types in the toolkit's file dialogs, which its own catalogue leaves English.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg("bak"),
              QStringLiteral("bak 文件"));
    QCoreApplication::removeTranslator(installed.get());
}

TEST(StartTexts, TheToolkitsLocaleIsChineseWhateverTheDesktopSays) {
    const QLocale before;
    // The variables and the default locale belong to the whole process, so they are saved here and
    // put back below. A null QByteArray stands for a variable that was not set, which has to be
    // unset again and not set to an empty text.
    const QByteArray all = qgetenv("LC_ALL"), time = qgetenv("LC_TIME"), ctype = qgetenv("LC_CTYPE");
    qputenv("LC_ALL", "de_DE.UTF-8");
    UseChineseLocale();
    EXPECT_FALSE(qEnvironmentVariableIsSet("LC_ALL"));  // it would mask the time category
    EXPECT_EQ(qgetenv("LC_TIME"), "zh_CN.UTF-8");
    // The German value was given in LC_ALL alone. Finding it in LC_CTYPE shows that the call hands
    // it on to that category before it drops LC_ALL.
    EXPECT_EQ(qgetenv("LC_CTYPE"), "de_DE.UTF-8");
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    QLocale::setDefault(before);
    for (const auto& [name, value] : {std::pair{"LC_ALL", all}, {"LC_TIME", time}, {"LC_CTYPE", ctype}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

TEST(StartTexts, TheAboutBoxShowsTheProgramsNameOnOneLine) {
    CAboutDlg about("Quibra财务软件(A4.2增强简版)", "4.2");
    // The label has its final width only once the window is shown and the layout events have run.
    about.show();
    QApplication::processEvents();
    const auto labels = about.findChildren<QLabel*>();
    ASSERT_FALSE(labels.empty());
    const QLabel* title = labels.front();
    EXPECT_TRUE(title->text().startsWith(QStringLiteral("Quibra")));
    EXPECT_FALSE(title->wordWrap());
    // With word wrap off, a label narrower than its text would cut it, so the advance of the whole
    // text in the label's own font has to fit.
    EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
}

TEST(StartTexts, RefusedStartIsShownInAMessageBox) {
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    shelltest::FrameApp app;
    EXPECT_FALSE(app.Start({"-unknown"}));
    ASSERT_FALSE(prompt.texts().empty());
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(prompt.lastText().rfind("用法：", 0), 0u) << prompt.lastText();
}

}  // namespace
