/*
 * Docks, resizes and floats a bar in a real main window and checks the side, sizes and caption it
 * ends up with. The fixture gives each test a shown 800 x 600 frame with the bar docked at the
 * left. Docking and resizing take effect through the event loop, so the tests let it run before
 * they read the layout. Several tests move the same bar on from step to step, and their later
 * checks depend on the sizes and side it had before.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMainWindow>

#include "res/bar_ids.h"
#include "ui/kw_bar.h"
#include "ui/kw_bar_caption.h"
#include "ui/kw_button.h"

namespace {

class Frame : public QMainWindow {
  public:
    Frame() {
        setCentralWidget(new QLabel(QStringLiteral("客户区")));
        resize(800, 600);
    }
    int contextMenus = 0;

  protected:
    // Counts the right clicks that get as far as the frame. Overriding the handler also keeps
    // QMainWindow's own menu of dock windows from opening.
    void contextMenuEvent(QContextMenuEvent* event) override {
        ++contextMenus;
        event->accept();
    }
};

class DockingBar : public ::testing::Test {
  protected:
    void SetUp() override {
        bar->setWidget(new QWidget);
        bar->DockInto(res::kDockBarLeft);
        frame.show();
        settle();
    }
    // Delivers the pending layout and resize events; a size read before this may still be the old
    // one.
    static void settle() { QApplication::processEvents(); }

    Frame frame;
    // The frame is the bar's parent and deletes it. It is declared first because the bar's
    // constructor needs it.
    CKwBar* bar = new CKwBar(&frame, 43101, QStringLiteral("文档模板目录"), QSize(250, 200));
};

TEST_F(DockingBar, TheDockBarIdNamesTheSide) {
    struct Case {
        int dockBar;
        bool horizontal;
        Qt::Orientation caption;  // the orientation of the caption's grip lines
    };
    const Case cases[] = {
        {res::kDockBarTop, true, Qt::Vertical},
        {res::kDockBarLeft, false, Qt::Horizontal},
        {res::kDockBarRight, false, Qt::Horizontal},
        {res::kDockBarBottom, true, Qt::Vertical},
    };
    // The same bar goes round the sides in this order, so it ends at the bottom, which the check
    // after the loop relies on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dockBar);
        bar->DockInto(c.dockBar);
        settle();
        EXPECT_EQ(bar->GetDockBarId(), c.dockBar);
        EXPECT_EQ(bar->IsHorzDocked(), c.horizontal);
        EXPECT_EQ(bar->IsVertDocked(), !c.horizontal);
        EXPECT_FALSE(bar->IsFloating());
        EXPECT_EQ(bar->Caption()->GetMode(),
                  c.horizontal ? CKwBarCaption::Mode::Horizontal : CKwBarCaption::Mode::Vertical);
    }
    // An id of no side keeps the side the bar was last docked at.
    bar->DockInto(59392);
    EXPECT_EQ(bar->GetDockBarId(), res::kDockBarBottom);
}

TEST_F(DockingBar, EachSideKeepsItsOwnThicknessAndNoneGoesBelowTheMinimum) {
    // At the left only the width can be dragged: it becomes 300, while the height for the top and
    // bottom stays at the 200 given to the constructor.
    frame.resizeDocks({bar}, {300}, Qt::Horizontal);
    settle();
    EXPECT_EQ(bar->VertSize().width(), 300);
    EXPECT_EQ(bar->HorzSize().height(), 200);

    bar->DockInto(res::kDockBarTop);
    frame.resizeDocks({bar}, {180}, Qt::Vertical);
    settle();
    EXPECT_EQ(bar->height(), 180);
    EXPECT_EQ(bar->HorzSize().height(), 180);
    // The 180 set at the top belongs to the horizontal sides; the width of 300 for the left and
    // right is kept.
    EXPECT_EQ(bar->VertSize().width(), 300);

    frame.resizeDocks({bar}, {10}, Qt::Vertical);
    settle();
    EXPECT_EQ(bar->height(), CKwBar::kMinimumSize);

    // Back at the left the bar takes the width it had there; it never grows out of the frame.
    bar->DockInto(res::kDockBarLeft);
    settle();
    EXPECT_EQ(bar->width(), 300);
    // Asks for more than the frame's 800 pixels.
    frame.resizeDocks({bar}, {1000}, Qt::Horizontal);
    settle();
    EXPECT_LT(bar->width(), frame.width());
}

TEST_F(DockingBar, TheFloatButtonFloatsTheBarWithoutItsCaptionButtons) {
    EXPECT_EQ(bar->Caption()->HideButton()->toolTip(), QStringLiteral("Hide Docked Window"));
    EXPECT_EQ(bar->Caption()->FloatButton()->toolTip(), QStringLiteral("Minimize Docked Window"));
    bar->Caption()->FloatButton()->click();
    settle();
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_EQ(bar->GetDockBarId(), res::kDockBarFloating);
    // A bar that has never floated takes the size given to its constructor.
    EXPECT_EQ(bar->size(), QSize(250, 200));
    // isHidden tells whether the button itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(bar->Caption()->HideButton()->isHidden());
    EXPECT_TRUE(bar->Caption()->FloatButton()->isHidden());

    bar->resize(200, 10);
    settle();
    EXPECT_EQ(bar->height(), CKwBar::kMinimumSize);
    // The remembered floating size holds the height after the limit was applied, not the 10 asked
    // for.
    EXPECT_EQ(bar->FloatSize(), QSize(200, CKwBar::kMinimumSize));

    bar->DockInto(res::kDockBarRight);
    settle();
    EXPECT_FALSE(bar->Caption()->HideButton()->isHidden());
    EXPECT_FALSE(bar->Caption()->FloatButton()->isHidden());
}

TEST_F(DockingBar, ARightClickShowsNoMenuAndDoesNotReachTheFrame) {
    QWidget* content = bar->widget();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), content->mapToGlobal(QPoint(5, 5)));
    // Qt passes a context menu event on to the parents until one accepts it, so the frame's count
    // stays 0 only if the event is stopped on the way.
    QApplication::sendEvent(content, &event);
    EXPECT_EQ(frame.contextMenus, 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
