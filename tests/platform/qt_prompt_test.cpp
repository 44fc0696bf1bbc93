// A message box with a short text is still wide enough for its whole title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "platform/qt_prompt.h"

namespace {

TEST(QtPrompt, AShortMessageLeavesRoomForTheWholeTitle) {
    platform::QtPrompt prompt;
    const QString title = QStringLiteral("Quibra财务软件(A4.2增强简版) - 数据关系检测");
    int boxWidth = 0;
    int titleWidth = 0;
    // Posted before the box's own loop runs; the box is shown by the time it fires.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        boxWidth = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(title);
        box->close();
    });
    prompt.show(platform::Message{"完成！", title.toStdString(), platform::Buttons::Ok,
                                  platform::Icon::Information, 0});
    ASSERT_GT(titleWidth, 0) << "the box was not seen";
    EXPECT_GT(boxWidth, titleWidth);
}

}  // namespace
