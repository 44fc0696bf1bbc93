/*
 * Shows a please-wait picture and gets it out of the way when something must be said or asked. The
 * constructor builds, places and paints the window, then installs a QuietPrompt in place of the
 * current prompt. A message or file choice made through the installed prompt then hides the
 * picture and goes on to the prompt that was there before. Destroying the QuietPrompt puts that
 * prompt back.
 */
#include "ui/kw_wait_wnd.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "res/ui_ids.h"
#include "ui/dialog_host.h"
#include "ui/kw_dlg.h"
#include "ui/paint_now.h"
#include "ui/please_wait_picture.h"

namespace {

// A window of 200 by 100 on an area of 800 by 600 at (0, 0) moves to (300, 250). With neither a
// visible main window nor a screen the area stays invalid and the window is not moved.
void centre(QWidget& window) {
    const QWidget* main = ui::dialogHost().MainWindow();
    QRect area;
    if (main && main->isVisible()) {
        area = main->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid()) window.move(area.center() - window.rect().center());
}

}  // namespace

// Stands in for the installed prompt while the window lives: whatever is said, the picture is
// hidden first, then the installed prompt says it.
class CKwWaitWnd::QuietPrompt : public platform::Prompt {
  public:
    // The boxes go to the prompt installed before (platform::prompt() would answer this one again), or,
    // when none was, to a silent one as the default prompt is.
    explicit QuietPrompt(QDialog& window)
        : window_(window),
          replaced_(platform::installPrompt(this)),
          speaker_(replaced_ ? *replaced_ : silent_) {}
    // Wait windows that overlap must end in the reverse order of their creation, or this would
    // reinstall a prompt that is already gone.
    ~QuietPrompt() override { platform::installPrompt(replaced_); }
    QuietPrompt(const QuietPrompt&) = delete;
    QuietPrompt& operator=(const QuietPrompt&) = delete;

    // The picture is not shown again after the answer.
    platform::Answer show(const platform::Message& message) override {
        window_.hide();
        return speaker_.show(message);
    }
    std::optional<std::string> chooseOpenFile(std::string_view caption, std::string_view folder,
                                              std::string_view filter) override {
        window_.hide();
        return speaker_.chooseOpenFile(caption, folder, filter);
    }
    std::optional<std::string> chooseSaveFile(std::string_view caption, std::string_view proposed,
                                              std::string_view filter) override {
        window_.hide();
        return speaker_.chooseSaveFile(caption, proposed, filter);
    }
    std::optional<std::string> chooseFolder(std::string_view caption, std::string_view start) override {
        window_.hide();
        return speaker_.chooseFolder(caption, start);
    }

  private:
    QDialog& window_;
    platform::ScriptedPrompt silent_;
    platform::Prompt* replaced_;
    // Declared last, because members are initialised in this order and it refers to *replaced_ or
    // silent_.
    platform::Prompt& speaker_;
};

// Override cursors form a stack, so the destructor takes off the one set here.
CKwWaitWnd::WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CKwWaitWnd::WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

CKwWaitWnd::CKwWaitWnd() : window_(std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::FramelessWindowHint)) {
    window_->setObjectName(QStringLiteral("kwWaitWindow"));
    window_->setWindowTitle(QString::fromStdString(platform::applicationTitle()));
    auto* layout = new QHBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(window_.get());
    CKwDlg::SetControlId(picture, res::kPleaseWaitPicture);
    picture->setPixmap(ui::PleaseWaitPicture());
    layout->addWidget(picture);
    window_->adjustSize();
    centre(*window_);
    ui::ShowAndPaintNow(*window_);
    // Installed last, since it keeps a reference to the window.
    prompt_ = std::make_unique<QuietPrompt>(*window_);
}

CKwWaitWnd::~CKwWaitWnd() = default;

// The QuietPrompt stays installed, and its own hide of a hidden window does nothing.
void CKwWaitWnd::Hide() {
    window_->hide();
}
