#include "platform/qt_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <utility>
#include <vector>

namespace platform {
namespace {

QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::vector<std::pair<QMessageBox::StandardButton, Answer>> buttonsOf(Buttons b) {
    using SB = QMessageBox::StandardButton;
    switch (b) {
        case Buttons::Ok:
            return {{SB::Ok, Answer::Ok}};
        case Buttons::OkCancel:
            return {{SB::Ok, Answer::Ok}, {SB::Cancel, Answer::Cancel}};
        case Buttons::YesNo:
            return {{SB::Yes, Answer::Yes}, {SB::No, Answer::No}};
        case Buttons::YesNoCancel:
            return {{SB::Yes, Answer::Yes}, {SB::No, Answer::No}, {SB::Cancel, Answer::Cancel}};
        case Buttons::RetryCancel:
            return {{SB::Retry, Answer::Retry}, {SB::Cancel, Answer::Cancel}};
        case Buttons::AbortRetryIgnore:
            return {{SB::Abort, Answer::Abort}, {SB::Retry, Answer::Retry}, {SB::Ignore, Answer::Ignore}};
    }
    return {{SB::Ok, Answer::Ok}};
}

QMessageBox::Icon iconOf(Icon i) {
    switch (i) {
        case Icon::None:
            return QMessageBox::NoIcon;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Stop:
            return QMessageBox::Critical;
    }
    return QMessageBox::Warning;
}

// A box is as wide as its text, and a short text leaves the title cut in the title bar. The bar's
// font is the window manager's: room is made for the title in the box's font with the icon and the
// bar's buttons beside it. (The box sets its own size, so the room is a spacer in its layout.)
void keepTitleWhole(QMessageBox& box, const std::string& caption) {
    constexpr int kBarButtonsAndIcon = 120;
    const int width = box.fontMetrics().horizontalAdvance(q(caption)) + kBarButtonsAndIcon;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

std::optional<std::string> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace

Answer QtPrompt::show(const Message& m) {
    return showBox(m, {});
}

Answer QtPrompt::showWithList(const Message& m, std::string_view list) {
    return showBox(m, list);
}

Answer QtPrompt::showBox(const Message& m, std::string_view list) {
    std::string caption = m.caption.empty() ? applicationTitle() : m.caption;
    QMessageBox box(iconOf(m.icon), q(caption), q(m.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // The box's detailed text scrolls, however long the list.
    if (!list.empty()) box.setDetailedText(q(list));
    auto buttons = buttonsOf(m.buttons);
    for (const auto& [button, answer] : buttons)
        box.addButton(button);
    std::size_t def = m.defaultButton >= 0 && static_cast<std::size_t>(m.defaultButton) < buttons.size()
                          ? static_cast<std::size_t>(m.defaultButton)
                          : 0;
    box.setDefaultButton(buttons[def].first);
    keepTitleWhole(box, caption);
    auto result = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, answer] : buttons)
        if (button == result) return answer;
    // Closing the box with Escape or the frame answers its last (cancelling) button.
    return buttons.back().second;
}

std::optional<std::string> QtPrompt::chooseOpenFile(std::string_view caption, std::string_view folder,
                                                    std::string_view filter) {
    return chosen(
        QFileDialog::getOpenFileName(QApplication::activeWindow(), q(caption), q(folder), q(filter)));
}

std::optional<std::string> QtPrompt::chooseSaveFile(std::string_view caption, std::string_view proposed,
                                                    std::string_view filter) {
    return chosen(
        QFileDialog::getSaveFileName(QApplication::activeWindow(), q(caption), q(proposed), q(filter)));
}

std::optional<std::string> QtPrompt::chooseFolder(std::string_view caption, std::string_view start) {
    return chosen(QFileDialog::getExistingDirectory(QApplication::activeWindow(), q(caption), q(start)));
}

}  // namespace platform
