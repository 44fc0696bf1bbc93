// The complete form view inside its window: print preview with the bars put away and brought
// back, overlay preview, and File/New and File/Open reopening the form.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QStatusBar>
#include <QToolBar>

#include "form_view_fixture.h"
#include "forms/form_window_fixture.h"
#include "forms/kw_child_frm.h"
#include "forms/kw_forth_view.h"
#include "res/forms_ids.h"
#include "res/menu_ids.h"
#include "shell/info_box.h"
#include "shell/mdi_client.h"
#include "ui/print_selection.h"

namespace {

using formtest::FormWindows;
using formtest::kModule;

// The casts give null when no child is active or when the frame or view is of another class, so
// tests assert the view before they use it.
struct FormViewWindows : FormWindows {
    CFormChildFrm* Frame() { return dynamic_cast<CFormChildFrm*>(app.frame().ActiveChild()); }
    CForthView* View() {
        CFormChildFrm* frame = Frame();
        return frame ? dynamic_cast<CForthView*>(frame->GetView()) : nullptr;
    }
    // Takes the user's way through the template list instead of calling the template. The result
    // is the view of whichever child is active afterwards, null if there is none.
    CForthView* OpenForm(int form) {
        Select(kModule, form);
        app.type->OpenDocument();
        return View();
    }
    int Windows() { return static_cast<int>(app.frame().MdiClient()->subWindowList().size()); }
};

TEST_F(FormViewWindows, PreviewPutsTheBarsAwayAndBringsBackThoseThatWereShown) {
    // Declared before the guard that installs it, so it is destroyed after the guard.
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    CForthView* view = OpenForm(0);
    ASSERT_NE(view, nullptr);
    CFormChildFrm* frame = Frame();
    // The starting state is mixed on purpose: info box shown, status bar and template box hidden.
    // A preview that afterwards showed every bar, or none, would fail the checks below.
    app.frame().ShowControlBar(res::kBarInfoBox, true);
    frame->StatusBar()->hide();
    ASSERT_FALSE(app.IsTemplateBoxVisible());

    // The bars default to visible, so if the preview never opens the expectation after the command
    // fails.
    struct Seen {
        bool toolBar = true, statusBar = true, templateBox = true, infoBox = true, overlay = false;
    };
    for (const bool overlay : {false, true}) {
        SCOPED_TRACE(overlay);
        Seen seen;
        // The answer is set up before the command because the preview is modal: the lambda runs
        // from a timer while ExecuteCommand is still waiting, and only then can the bars be seen
        // put away.
        test::AnswerModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& dialog) {
            seen = {!frame->ToolBar()->isHidden(), !frame->StatusBar()->isHidden(),
                    app.IsTemplateBoxVisible(), app.frame().IsBarVisible(res::kBarInfoBox),
                    view->IsOverlayPrinting()};
            dialog.reject();
        });
        app.ExecuteCommand(overlay ? res::kCmdOverlayPreview : res::kCmdPrintPreview);
        EXPECT_FALSE(seen.toolBar || seen.statusBar || seen.templateBox || seen.infoBox);
        EXPECT_EQ(seen.overlay, overlay);
        // Closing the preview brings back what was shown and ends overlay printing.
        EXPECT_FALSE(frame->ToolBar()->isHidden());
        EXPECT_TRUE(frame->StatusBar()->isHidden());
        EXPECT_FALSE(app.IsTemplateBoxVisible());
        EXPECT_TRUE(app.frame().IsBarVisible(res::kBarInfoBox));
        EXPECT_FALSE(view->IsOverlayPrinting());
    }
}

TEST_F(FormViewWindows, NewAndOpenCloseTheDocumentAndOpenItsFormAgain) {
    struct Case {
        const char* name;
        int form;
        int command;
        std::vector<std::string> steps;  // of the new document; none when nothing opens again
    };
    // Form 1 is the item registered with the flag 1, which refuses new data but can still be
    // opened.
    const Case cases[] = {
        {"open", 0, res::kCmdFileOpen, {"attach", "query 1", "load"}},
        {"new", 0, res::kCmdFileNew, {"attach", "query 0", "new"}},
        {"new of a form that refuses new data", 1, res::kCmdFileNew, {}},
        {"open of that form", 1, res::kCmdFileOpen, {"attach", "query 1", "load"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CForthView* view = OpenForm(c.form);
        ASSERT_NE(view, nullptr);
        // Drops the steps of the first opening, so that only those of the reopened document are
        // compared.
        app.script.steps.clear();
        view->OnCommand(c.command);
        // The old window and its document go here, so `view` must not be used after this line.
        // Without it the closed document would still count in `alive`.
        formtest::ReturnToLoop();
        EXPECT_EQ(app.script.steps, c.steps);
        EXPECT_EQ(app.script.alive, c.steps.empty() ? 0 : 1);
        EXPECT_EQ(Windows(), c.steps.empty() ? 0 : 1);
        EXPECT_EQ(app.IsTemplateBoxVisible(), c.steps.empty());
        // Closes the reopened document, so the next case starts without windows.
        if (CFormChildFrm* frame = Frame()) frame->GetDocument()->CloseDocument();
        formtest::ReturnToLoop();
    }
}

TEST_F(FormViewWindows, AnEditableDocumentShowsTheInfoBoxEmptied) {
    COutBox* box = app.frame().InfoBox();
    ASSERT_NE(box, nullptr);
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable);
        app.frame().ShowControlBar(res::kBarInfoBox, false);
        box->AddLine("上次的信息");
        // Hidden again after the line was added, so that only the opening of the view can account
        // for a visible bar.
        app.frame().ShowControlBar(res::kBarInfoBox, false);
        // Must be set before the opening: the scripted document reports itself read-only exactly
        // when this is false.
        app.script.asksToSave = editable;
        CForthView* view = OpenForm(0);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->IsEditable(), editable);
        EXPECT_EQ(app.frame().IsBarVisible(res::kBarInfoBox), editable);
        EXPECT_EQ(view->GetInfoBoxList(), box->ListBox());
        // Holds for both values: the old line also goes when the document is read-only and the bar
        // stays hidden.
        EXPECT_EQ(box->ListBox()->count(), 0);
        app.script.asksToSave = false;  // closes without a question
        Frame()->GetDocument()->CloseDocument();
        QApplication::processEvents();
    }
}

}  // namespace
