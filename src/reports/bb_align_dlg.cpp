/*
 * Offers one group of radio buttons for each alignment direction and carries the choices to and
 * from public members. The caller fills the members first, DoDataExchange shows them, and on
 * saving it reads the buttons back with a flag for each direction telling whether to apply it.
 * Each button's id within its group is the alignment value itself, so no translation is needed
 * either way.
 */
#include "reports/bb_align_dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "res/report_ids.h"
#include "res/ui_ids.h"

namespace {

// The position is the stored value, 0 to 7, so the order must not change. Values 4 to 7 are the
// forms that run across columns.
constexpr const char* kHorizontalTexts[] = {"居左",     "居右",     "居中",     "分散",
                                            "跨栏居左", "跨栏居右", "跨栏居中", "跨栏分散"};
struct VerticalChoice {
    int value;
    const char* text;
};
// The values skip 3, so they are kept apart from the positions: the fourth choice has value 4 but
// the control id kAlignVerticalFirst + 3.
constexpr VerticalChoice kVerticalChoices[] = {{0, "居中"}, {1, "靠下"}, {2, "靠上"}, {4, "跨行"}};

}  // namespace

CBbAlignDlg::CBbAlignDlg(QWidget* parent)
    : CKwDlg(res::kDlgAlign, parent), horizontal_(new QButtonGroup(this)), vertical_(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("对齐格式"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    auto* across = new QGroupBox(QStringLiteral("水平对齐"), this);
    auto* acrossLayout = new QVBoxLayout(across);
    for (int value = 0; value < 8; ++value) {
        auto* button = new QRadioButton(QString::fromUtf8(kHorizontalTexts[value]), across);
        SetControlId(button, res::kAlignHorizontalFirst + value);
        horizontal_->addButton(button, value);
        acrossLayout->addWidget(button);
    }
    auto* down = new QGroupBox(QStringLiteral("垂直对齐"), this);
    auto* downLayout = new QVBoxLayout(down);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kVerticalChoices[i].text), down);
        SetControlId(button, res::kAlignVerticalFirst + i);
        vertical_->addButton(button, kVerticalChoices[i].value);
        downLayout->addWidget(button);
    }
    downLayout->addStretch();
    groups->addWidget(across);
    groups->addWidget(down);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    layout->addLayout(buttons);
}

// button() looks up by value, so vertical 4 is the last choice in that group. With several areas
// selected, it and horizontal 4 to 7 cannot be picked.
void CBbAlignDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    for (int value = 4; value < 8; ++value)
        horizontal_->button(value)->setEnabled(!m_bSeveralAreas);
    vertical_->button(4)->setEnabled(!m_bSeveralAreas);
}

void CBbAlignDlg::DoDataExchange(bool save) {
    if (!save) {
        // A group of exclusive buttons shows no choice only while it is not exclusive.
        for (QButtonGroup* group : {horizontal_, vertical_}) {
            group->setExclusive(false);
            for (QAbstractButton* button : group->buttons())
                button->setChecked(false);
            group->setExclusive(true);
        }
        // A direction that is mixed stays without a choice, and so does a value that has no
        // button, such as vertical 3, for which button() returns null.
        if (QAbstractButton* h = m_bSameHorizontal ? horizontal_->button(m_nHorizontal) : nullptr)
            h->setChecked(true);
        if (QAbstractButton* v = m_bSameVertical ? vertical_->button(m_nVertical) : nullptr)
            v->setChecked(true);
        return;
    }
    // checkedId() is -1 while nothing is chosen. The direction is then not applied and its value
    // member stays untouched: with a mixed horizontal and 靠下 picked, only m_nVertical is set, to
    // 1.
    m_bApplyHorizontal = horizontal_->checkedId() >= 0;
    m_bApplyVertical = vertical_->checkedId() >= 0;
    if (m_bApplyHorizontal) m_nHorizontal = horizontal_->checkedId();
    if (m_bApplyVertical) m_nVertical = vertical_->checkedId();
}
