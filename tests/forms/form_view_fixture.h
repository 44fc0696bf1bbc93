#pragma once
// A grid view over a small sample document, a device context that records what a page draws, and
// helpers for modal dialogs and printed PDF files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/key_press.h"
#include "common/pdf_text.h"
#include "forms/form_page_draw.h"
#include "forms/kw_form_view.h"
#include "kw_doc_fixture.h"

namespace test {

// One drawing call of a page.
struct DrawCall {
    enum Kind { kLine, kText, kErase, kInvert, kFrame } kind = kLine;
    KwRect box;  // the line's ends, the clip of a text, or the box
    int x = 0;
    int y = 0;
    std::string text;
    bool clipped = false;
};

// Records the calls; every character is half as wide as the font is high.
class RecordingDC : public CFormDC {
  public:
    RecordingDC(bool printing, int firstRow, bool overlay = false) : CFormDC(printing, firstRow, 1) {
        SetOverlay(overlay);
    }
    void Line(int x1, int y1, int x2, int y2, std::int32_t, int) override {
        Add(DrawCall::kLine, {x1, y1, x2, y2});
    }
    void Text(int x, int y, std::string_view text, const KwLogFont&, std::int32_t, const KwRect* clip,
              bool) override {
        DrawCall call;
        call.kind = DrawCall::kText;
        call.box = clip ? *clip : KwRect{};
        call.x = x;
        call.y = y;
        call.text = std::string(text);
        call.clipped = clip != nullptr;
        calls.push_back(call);
    }
    void Erase(const KwRect& box) override { Add(DrawCall::kErase, box); }
    void Invert(const KwRect& box) override { Add(DrawCall::kInvert, box); }
    void Frame(const KwRect& box, std::int32_t) override { Add(DrawCall::kFrame, box); }
    KwSize Measure(std::string_view text, const KwLogFont& font) override {
        return {static_cast<int>(text.size()) * font.lfHeight / 2, font.lfHeight};
    }

    void Add(DrawCall::Kind kind, const KwRect& box) {
        DrawCall call;
        call.kind = kind;
        call.box = box;
        calls.push_back(call);
    }
    int Count(DrawCall::Kind kind) const {
        int n = 0;
        for (const DrawCall& call : calls)
            n += call.kind == kind;
        return n;
    }
    const DrawCall* FindText(const std::string& text) const {
        for (const DrawCall& call : calls)
            if (call.kind == DrawCall::kText && call.text == text) return &call;
        return nullptr;
    }
    // Index of the last call of a kind, -1 for none.
    int Last(DrawCall::Kind kind) const {
        for (int i = static_cast<int>(calls.size()) - 1; i >= 0; --i)
            if (calls[static_cast<std::size_t>(i)].kind == kind) return i;
        return -1;
    }

    std::vector<DrawCall> calls;
};

// The sample form: a text column and two amounts, a title, head and tail notes.
inline std::vector<DocColumn> SampleColumns() {
    return {{101, "摘      要/MDBSTRING/LEFT", 2},
            {102, "借方金额/NUMBER/RIGHT", 2},
            {103, "贷方金额/NUMBER/RIGHT", 2}};
}

inline std::vector<std::vector<std::string>> SampleRows(int count) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"第" + std::to_string(i) + "行", std::to_string(100 + i), ""});
    return rows;
}

// A sample document and a view of it of class `View`; the view goes before the document.
template <class View>
struct SampleViewFixture : KwDocFixture {
    std::unique_ptr<SampleDoc> doc;
    std::unique_ptr<View> view;

    void TearDown() override {
        view.reset();
        doc.reset();
    }
    // The key pressed on the view, as the keyboard sends it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        sendKeyPress(view.get(), key, modifiers, text);
    }
};

struct FormViewFixture : SampleViewFixture<CKwFormView> {
    // A view of the sample document with `rows` body rows, shown at the size given.
    CKwFormView& Open(int rows, int width = 640, int height = 480) {
        doc = open(SampleColumns(), SampleRows(rows));
        view = std::make_unique<CKwFormView>(doc.get());
        view->resize(width, height);
        view->show();
        QApplication::processEvents();
        view->UpdateScrollSizes(true);
        return *view;
    }
};

// Runs `answer` on the modal dialog of that class once it is open (windows shown before it, such as
// the please-wait window, turn the event loop too). A test never hangs: after two seconds any other
// modal window is closed.
template <class Dialog>
void AnswerModal(std::function<void(Dialog&)> answer) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            timer->deleteLater();
            timer->stop();
            answer(*dialog);
            return;
        }
        if (++*tries < 200) return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "the expected modal dialog is not open";
        if (modal) modal->close();
    });
    timer->start(10);
}

// Answers the print preview opened next with the number of pages it shows in `shown`, then closes it.
inline void CountPreviewPages(int& shown) {
    AnswerModal<QPrintPreviewDialog>([&shown](QPrintPreviewDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        preview->updatePreview();
        shown = preview->pageCount();
        dialog.reject();
    });
}

}  // namespace test
