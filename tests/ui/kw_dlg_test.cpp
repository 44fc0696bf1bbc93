/*
 * Checks the behaviour that dialogs inherit from CKwDlg: moving values between controls and
 * members, OK and Cancel, the Enter key, errors thrown while OK runs, ending during opening, and
 * background pictures. Small dialogs defined here record what their hooks see, and the tests press
 * real buttons and keys and then read those records. The dialog host supplies temporary folders
 * for the pictures, and a scripted prompt collects messages and answers file questions, so no test
 * waits for a user.
 */
#include "ui/kw_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <stdexcept>

#include "bmp_fixture.h"
#include "core/store_refusal.h"
#include "dialog_fixture.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "ui/guarded_command.h"

namespace {

// Also part of the name of the dialog's own picture: the background tests write and expect
// drov_Dlg900.bmp.
constexpr int kDialog = 900;
constexpr int kFirst = 1001;
constexpr int kSecond = 1002;

// A thin dialog as the modules write them: controls with ids, values moved by DoDataExchange,
// and a Validate that records what it saw.
class NameDlg : public CKwDlg {
  public:
    // The ids are what control() looks up, so they must be set before any lookup. The widgets are
    // created in the order in which Enter moves through them: first edit, second edit, OK, Cancel.
    explicit NameDlg(bool valid) : CKwDlg(kDialog), valid(valid) {
        auto* first = new QLineEdit(this);
        auto* second = new QLineEdit(this);
        SetControlId(first, kFirst);
        SetControlId(second, kSecond);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
        layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    }

    bool valid;
    std::string name;
    // One entry for each call of Validate, so its size also tells how often OK got that far.
    std::vector<std::string> validated;

  protected:
    // With `save` false the member fills the edit as the dialog opens; with true the edit fills
    // the member when OK is pressed.
    void DoDataExchange(bool save) override {
        auto* edit = control<QLineEdit>(kFirst);
        if (save) {
            name = edit->text().toStdString();
        } else {
            edit->setText(QString::fromStdString(name));
        }
    }
    // Records the member and not the edit, which proves that the values were already taken over
    // when Validate runs.
    bool Validate() override {
        validated.push_back(name);
        return valid;
    }
};

TEST(KwDlg, OkTakesTheControlValuesAndClosesOnlyWhenValidateAgrees) {
    test::TestDialogHost host;
    NameDlg dialog(false);
    // Set before show, because opening is what copies the member into the edit.
    dialog.name = "李四";
    dialog.show();
    EXPECT_EQ(dialog.control<QLineEdit>(kFirst)->text(), QStringLiteral("李四"));

    dialog.control<QLineEdit>(kFirst)->setText(QStringLiteral("张三"));
    dialog.control<QPushButton>(res::kIdOk)->click();
    EXPECT_EQ(dialog.validated, std::vector<std::string>{"张三"});
    // Validate returned false, so the dialog stays open and the same OK can be pressed again.
    EXPECT_TRUE(dialog.isVisible());

    dialog.valid = true;
    dialog.control<QPushButton>(res::kIdOk)->click();
    EXPECT_EQ(dialog.validated.size(), 2u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Although Validate would agree here, Cancel must end the dialog without asking it.
TEST(KwDlg, CancelNeverValidates) {
    test::TestDialogHost host;
    NameDlg dialog(true);
    dialog.show();
    dialog.control<QPushButton>(res::kIdCancel)->click();
    EXPECT_TRUE(dialog.validated.empty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(KwDlg, EnterMovesToTheNextControlUnlessSwitchedOff) {
    struct Case {
        const char* name;
        bool entersMove;
        int focused;
        int focusAfter;  // -1: the dialog closed through OK
    };
    const Case cases[] = {
        {"moves from the first edit", true, kFirst, kSecond},
        {"OK button presses OK", true, res::kIdOk, -1},
        {"switched off: OK from an edit", false, kFirst, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDialogHost host;
        NameDlg dialog(true);
        dialog.SetEnterMovesFocus(c.entersMove);
        dialog.show();
        QWidget* start = dialog.control(c.focused);
        start->setFocus();
        // With focus on the first edit, Enter goes to the second and nothing is validated. On the
        // OK button, or with the movement switched off, the same key runs OK, so Validate is
        // called once and the dialog closes.
        test::pressKey(start, Qt::Key_Return);
        if (c.focusAfter < 0) {
            EXPECT_EQ(dialog.validated.size(), 1u);
            EXPECT_FALSE(dialog.isVisible());
        } else {
            EXPECT_TRUE(dialog.validated.empty());
            EXPECT_EQ(CKwDlg::ControlId(dialog.focusWidget()), c.focusAfter);
        }
    }
}

// A dialog whose OK writes, and the write throws what a store or the engine throws.
class ThrowingDlg : public NameDlg {
  public:
    ThrowingDlg() : NameDlg(true) {}
    // Must be set before OK is pressed: calling an empty std::function throws an exception of its
    // own.
    std::function<void()> write;

  protected:
    // Records first and throws after, so the list shows one entry even for a failed OK, and a
    // second attempt would show as two.
    bool Validate() override {
        NameDlg::Validate();
        write();
        return true;
    }
};

TEST(KwDlg, AnErrorOfTheDialogsOwnOkIsToldAndTheDialogStaysWithWhatWasTyped) {
    struct Case {
        const char* name;
        std::function<void()> write;
        std::string shown;
    };
    const Case cases[] = {
        {"the lock still held after the wait",
         [] { throw platform::SqlError("database is locked", "BEGIN IMMEDIATE", 5); },
         platform::kDataFileBusy},
        {"a full disk", [] { throw platform::SqlError("database or disk is full", "COMMIT", 13); },
         "本次修改未能保存，已撤销：磁盘已满（或数据文件已达到其容许的大小），数据文件不能再写入！"},
        {"a store's refusal", [] { throw StoreRefusal("报表名称超过250个字节，不能存盘！"); },
         "报表名称超过250个字节，不能存盘！"},
        {"any other error", [] { throw std::out_of_range("stoi"); }, "“确定”未能完成：stoi！"},
        {"not even an exception", [] { throw 7; }, "“确定”未能完成！"},
    };
    // OK reached by its button, by Enter on the button, and by the framework's accept.
    const std::function<void(ThrowingDlg&)> presses[] = {
        [](ThrowingDlg& d) { d.control<QPushButton>(res::kIdOk)->click(); },
        [](ThrowingDlg& d) {
            // Enter acts on the control that has the focus, so the button needs it before the key
            // is sent.
            d.control(res::kIdOk)->setFocus();
            test::pressKey(d.control(res::kIdOk), Qt::Key_Return);
        },
        [](ThrowingDlg& d) { d.accept(); },
    };
    // Runs five errors through three ways of pressing OK, fifteen runs in all. A new prompt and
    // dialog for each keeps one run's messages out of the next.
    for (const Case& c : cases) {
        for (std::size_t press = 0; press < std::size(presses); ++press) {
            SCOPED_TRACE(std::string(c.name) + ", press " + std::to_string(press));
            test::TestDialogHost host;
            platform::ScopedScriptedPrompt prompt;
            ThrowingDlg dialog;
            dialog.write = c.write;
            dialog.show();
            dialog.control<QLineEdit>(kFirst)->setText(QStringLiteral("张三"));
            presses[press](dialog);
            // Comparing the whole list also checks that the error is told exactly once, whichever
            // way OK was reached.
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{c.shown});
            EXPECT_EQ(dialog.validated, std::vector<std::string>{"张三"});
            EXPECT_TRUE(dialog.isVisible());
            // What the user typed must survive the failure, so that OK can be tried again without
            // typing it anew.
            EXPECT_EQ(dialog.control<QLineEdit>(kFirst)->text(), QStringLiteral("张三"));
        }
    }
}

// The failed action is named as the user read it on the button or menu item.
TEST(KwDlg, TheFailedActionIsNamedByItsCaption) {
    // Covers the caption forms: an access key in front with a dot or comma, one in brackets
    // behind, trailing dots, and a shortcut after a tab. From "打开(&O)...\tCtrl+O" the shortcut,
    // the dots and the bracketed key all go, which leaves "打开".
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {
        {"&S.确认", "确认"},          {"&O,打开", "打开"},
        {"删除(&R)\tDelete", "删除"}, {"打开(&O)...\tCtrl+O", "打开"},
        {"浏览路径...", "浏览路径"},  {"确定", "确定"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ui::CommandCaption(c.caption), c.name);
    }
}

// A dialog that refuses to open, as one does when the year has nothing for it to show.
class RefusingDlg : public CKwDlg {
  public:
    RefusingDlg() : CKwDlg(kDialog) { new QVBoxLayout(this); }
    bool refuse = true;

  protected:
    void OnInitDialog() override {
        CKwDlg::OnInitDialog();
        // Ends the dialog while it is still opening. The result 7 differs from both Accepted and
        // Rejected, so exec can only have got it from here.
        if (refuse) EndDialog(7);
    }
};

TEST(KwDlg, EndWhileOpeningEndsExecAtOnceWithoutShowingTheDialog) {
    test::TestDialogHost host;
    RefusingDlg dialog;
    // Creates the native window now; before that windowHandle() is null and there would be nothing
    // to connect to.
    dialog.winId();
    bool shown = false;
    // Once set, the flag stays set, so even a brief appearance of the window is noticed.
    QObject::connect(dialog.windowHandle(), &QWindow::visibleChanged, [&shown](bool on) { shown |= on; });
    // Ends a run that would otherwise wait for ever on the hidden dialog.
    QTimer::singleShot(2000, &dialog, [&dialog] {
        // Refusing is switched off first so that show really opens the dialog, which also sets
        // `shown` and makes the test fail instead of hang. The dialog is the timer's context, so a
        // timer still pending at the end of the test goes with it.
        dialog.refuse = false;
        dialog.show();
        dialog.reject();
    });

    EXPECT_EQ(dialog.exec(), 7);
    EXPECT_FALSE(shown);

    // Opened again without refusing, it shows as usual.
    dialog.refuse = false;
    // Asks for CKwDlg because RefusingDlg has no Q_OBJECT of its own for qobject_cast to find. It
    // is queued before exec, which blocks until the answer has run.
    test::answerModal<CKwDlg>([](CKwDlg& open) { open.reject(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(shown);
}

TEST(KwDlg, BackgroundIsTheDialogsOwnPictureBeforeTheSharedOne) {
    struct Case {
        const char* name;
        bool own;
        bool shared;
        // The own picture is 3 pixels wide and the shared one 5, so the width alone tells which
        // was loaded.
        int expectedWidth;  // 0: no picture
    };
    const Case cases[] = {
        {"own and shared", true, true, 3},
        {"shared only", false, true, 5},
        {"neither", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDialogHost host;
        // The pictures are written before the dialog is shown, since opening is when it looks for
        // them. Their names begin with the host's program name, drov; the dialog's id marks its
        // own picture.
        if (c.own) test::WriteSolidBmp(host.programFolder() + "/drov_Dlg900.bmp", 3, 3, qRgb(255, 0, 0));
        if (c.shared) test::WriteSolidBmp(host.programFolder() + "/drov_Dlg.bmp", 5, 5, qRgb(0, 255, 0));
        NameDlg dialog(true);
        dialog.show();
        EXPECT_EQ(dialog.Background().IsLoaded(), c.expectedWidth > 0);
        if (c.expectedWidth > 0) {
            EXPECT_EQ(dialog.Background().Width(), c.expectedWidth);
        }
    }
}

TEST(KwDlg, ChangeBackgroundCopiesTheChosenPictureAsTheDialogsOwn) {
    test::TestDialogHost host;
    platform::ScopedScriptedPrompt prompt;
    const std::string chosen = host.programFolder() + "/chosen.bmp";
    // The copy goes to the user's folder, not beside the program, where the chosen picture lies.
    const std::string own = host.userFolder() + "/drov_Dlg900.bmp";
    test::WriteSolidBmp(chosen, 7, 7, qRgb(0, 0, 255));
    NameDlg dialog(true);
    dialog.show();

    // Answers the file question that the command is about to ask, so it has to be queued first.
    prompt.queuePath(chosen);
    EXPECT_TRUE(dialog.OnCommand(res::kCmdChangeBackground));
    EXPECT_TRUE(std::filesystem::exists(own));
    // The open dialog shows the new picture at once, without being opened again.
    EXPECT_EQ(dialog.Background().Width(), 7);

    // A later dialog of the same id opens with it.
    NameDlg later(true);
    later.show();
    EXPECT_EQ(later.Background().Width(), 7);

    // Choosing the dialog's own picture changes nothing.
    prompt.queuePath(own);
    // Source and target are the same file here, so the command must neither report a failed copy
    // nor lose the picture.
    dialog.OnCommand(res::kCmdChangeBackground);
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(dialog.Background().Width(), 7);
}

TEST(KwDlg, FailedCopyOfABackgroundKeepsTheOldPicture) {
    test::TestDialogHost host;
    platform::ScopedScriptedPrompt prompt;
    test::WriteSolidBmp(host.userFolder() + "/drov_Dlg900.bmp", 3, 3, qRgb(255, 0, 0));
    NameDlg dialog(true);
    dialog.show();

    // This file does not exist, so the copy fails after the user has made a choice.
    prompt.queuePath(host.programFolder() + "/missing.bmp");
    dialog.OnCommand(res::kCmdChangeBackground);
    // Stops the test when there is no message, since the next lines read the first one.
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, "拷贝文件失败！");
    EXPECT_EQ(prompt.messages()[0].icon, platform::Icon::Stop);
    // The old picture, 3 pixels wide, is still loaded after the failure.
    EXPECT_EQ(dialog.Background().Width(), 3);
}

}  // namespace
