// Labels with an "&" letter in dialogs: buddies from the layout, the letter focusing them.
#include "ui/label_mnemonics.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog_fixture.h"
#include "ui/kw_dlg.h"

namespace {

// The shapes the modules build: a grid row whose field has a prefix before it, a box row with a
// unit after the field, two headings over their fields, a label beside a value that cannot take the
// focus, and a label given its buddy.
class LabelledDlg : public CKwDlg {
  public:
    LabelledDlg() : CKwDlg(920) {
        auto* grid = new QGridLayout(this);
        grid->addWidget(code = new QLabel(QStringLiteral("&1.代  码："), this), 0, 0);
        auto* field = new QHBoxLayout;
        field->addWidget(new QLabel(QStringLiteral("1001-"), this));
        field->addWidget(codeEdit = new QLineEdit(this));
        grid->addLayout(field, 0, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(length = new QLabel(QStringLiteral("&L.代码长度："), this));
        row->addStretch();
        row->addWidget(lengthBox = new QComboBox(this));
        row->addWidget(new QLabel(QStringLiteral("位"), this));
        grid->addLayout(row, 1, 0, 1, 2);
        grid->addWidget(note = new QLabel(QStringLiteral("&N.备注："), this), 2, 0);
        grid->addWidget(new QLabel(QStringLiteral("&M.说明："), this), 2, 1);
        grid->addWidget(noteEdit = new QLineEdit(this), 3, 0);
        grid->addWidget(new QLineEdit(this), 3, 1);
        grid->addWidget(total = new QLabel(QStringLiteral("&T.合计："), this), 4, 0);
        grid->addWidget(new QLabel(QStringLiteral("100"), this), 4, 1);
        grid->addWidget(own = new QLabel(QStringLiteral("&O.自定&&其他"), this), 5, 0);
        own->setBuddy(codeEdit);
        grid->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")), 6, 1);
    }
    QLabel *code, *length, *note, *total, *own;
    QLineEdit *codeEdit, *noteEdit;
    QComboBox* lengthBox;
};

TEST(LabelMnemonics, EachLabelFocusesTheControlLaidOutAfterIt) {
    test::TestDialogHost host;
    LabelledDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.code->buddy(), dialog.codeEdit);
    EXPECT_EQ(dialog.length->buddy(), dialog.lengthBox);
    EXPECT_EQ(dialog.note->buddy(), dialog.noteEdit);
    EXPECT_EQ(dialog.own->buddy(), dialog.codeEdit);
    EXPECT_EQ(dialog.own->text(), QStringLiteral("&O.自定&&其他"));
    // Nothing to focus beside it: the text shows without a bare "&".
    EXPECT_EQ(dialog.total->buddy(), nullptr);
    EXPECT_EQ(dialog.total->text(), QStringLiteral("T.合计："));

    dialog.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    dialog.lengthBox->setFocus();
    QKeyEvent alt1(QEvent::KeyPress, Qt::Key_1, Qt::AltModifier, QStringLiteral("1"));
    QApplication::sendEvent(dialog.lengthBox, &alt1);
    EXPECT_EQ(QApplication::focusWidget(), dialog.codeEdit);
}

TEST(LabelMnemonics, MarkerReading) {
    struct Case {
        const char* text;
        bool mnemonic;
        const char* shown;
    };
    const Case cases[] = {
        {"&1.代码", true, "1.代码"}, {"字体(&F)", true, "字体(F)"}, {"甲&&乙", false, "甲&乙"},
        {"末尾&", false, "末尾&"},   {"无", false, "无"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ui::HasMnemonic(text), c.mnemonic);
        EXPECT_EQ(ui::WithoutMnemonic(text), QString::fromUtf8(c.shown));
    }
}

}  // namespace
