/*
 * Builds the page setup dialog, shows the print setting behind m_pSetting in its controls and
 * writes the user's changes back into that same object. Sizes stay as text in the edits until
 * Validate has checked them together, whereas a chosen colour, a chosen font and the defaults go
 * into the setting at once, before OK, and the controls are then refreshed from it. The index in
 * kFields doubles as the Field number in layout, exchange, spinning and validation. Landscape is
 * stored as PageCopies 0 with width and length swapped, so DoDataExchange and Validate have to
 * mirror each other.
 */
#include "forms/form_page_setup_dlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/fixed_text.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "res/form_view_ids.h"
#include "ui/font_dialog.h"
#include "ui/list_commands.h"
#include "ui/print_colour.h"

namespace {

constexpr const char* kCaption = "Quibra软件-页面设置";
constexpr double kSpinStep = 0.1;
// In millimetres, and applied only when the up arrow raises the paper width or length; Validate
// has its own limit of 9990 tenths, which is 999.0 mm.
constexpr double kSpinLimit = 9999;
// A spacing or margin smaller than this counts as zero, and the down arrow refuses to lower it
// further.
constexpr double kTiny = 0.00001;

// The millimetre fields: edit, spin button, label and the setting's member (tenths of a millimetre).
struct MillimetreField {
    int edit;
    int spin;
    const char* label;
    // A pointer to member lets one loop load the sizes and another store them, without naming them
    // one by one.
    std::int32_t CPrintSetting::*member;
};

// The order must match the enum Field, because the row index is used as a Field. The constructor
// also relies on it: rows before kTop go into the page group, the rest into the margins group.
constexpr MillimetreField kFields[CFormPageSetupDlg::kFieldCount] = {
    {res::kFormPageWidth, res::kFormPageWidthSpin, "宽(&W)", &CPrintSetting::PageWidth},
    {res::kFormPageLength, res::kFormPageLengthSpin, "长(&L)", &CPrintSetting::PageLength},
    {res::kFormPageRow, res::kFormPageRowSpin, "行距(&R)", &CPrintSetting::PageRow},
    {res::kFormPageTop, res::kFormPageTopSpin, "上(&I)", &CPrintSetting::PageTop},
    {res::kFormPageBottom, res::kFormPageBottomSpin, "下(&M)", &CPrintSetting::PageBottom},
    {res::kFormPageLeft, res::kFormPageLeftSpin, "左(&J)", &CPrintSetting::PageLeft},
    {res::kFormPageRight, res::kFormPageRightSpin, "右(&K)", &CPrintSetting::PageRight},
};

constexpr std::pair<std::uint32_t, const char*> kColourNames[] = {
    {Rgb(0, 0, 0), "黑色"},       {Rgb(128, 0, 0), "深红色"},   {Rgb(255, 0, 0), "红色"},
    {Rgb(0, 128, 0), "绿色"},     {Rgb(128, 128, 0), "橄榄色"}, {Rgb(0, 255, 0), "浅绿色"},
    {Rgb(255, 255, 0), "黄色"},   {Rgb(0, 0, 128), "藏青色"},   {Rgb(128, 0, 128), "紫色"},
    {Rgb(0, 128, 128), "深青色"}, {Rgb(128, 128, 128), "灰色"}, {Rgb(192, 192, 192), "银色"},
    {Rgb(0, 0, 255), "蓝色"},     {Rgb(255, 0, 255), "紫红色"}, {Rgb(0, 255, 255), "浅青色"},
    {Rgb(255, 255, 255), "白色"},
};

// The list's rows: area name, the setting's font and its colour.
struct FontRow {
    const char* area;
    int font;
    std::int32_t CPrintSetting::*colour;
};
// The position here is the row number in the list, which OpenFontRow uses to find the font and
// colour again, so FillFontList must add the rows in this order.
constexpr FontRow kFontRows[] = {
    {"标题", CPrintSetting::kTopicFont, &CPrintSetting::TopicColor},
    {"页头", CPrintSetting::kHeadFont, &CPrintSetting::HeadColor},
    {"正文", CPrintSetting::kTextFont, &CPrintSetting::TextColor},
    {"页脚", CPrintSetting::kTailFont, &CPrintSetting::TailColor},
};

// The list commands the font list has no use for.
constexpr int kRefusedCommands[] = {res::kCmdNew, res::kCmdDelete, res::kCmdCopy,
                                    res::kCmdCut, res::kCmdPaste,  res::kCmdSelectAll};

// Only weight 400 counts as regular; every other weight is shown as bold.
std::string FontStyle(const KwLogFont& font) {
    const bool regular = font.lfWeight == 400;
    if (font.lfItalic == 0) return regular ? "常规" : "粗体";
    return regular ? "斜体" : "粗斜";
}

// The setting counts in tenths, so 2100 becomes 210.0.
std::string Millimetres(std::int32_t tenths) {
    return FixedText(tenths * 0.1, 1);
}

// A pair of arrows sending clicks to the dialog: up adds (delta -1), down subtracts (delta 1).
QWidget* spinButtons(CFormPageSetupDlg* dialog, int id) {
    auto* box = new QWidget(dialog);
    CKwDlg::SetControlId(box, id);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, -1}, std::pair{Qt::DownArrow, 1}}) {
        auto* button = new QToolButton(box);
        button->setArrowType(arrow);
        // Holding an arrow down repeats the click, and each repeat runs OnSpin with its limits
        // checked anew.
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        // Without a focus of their own the arrows leave the cursor in the edit the user was typing
        // in.
        button->setFocusPolicy(Qt::NoFocus);
        // The delta is copied into d because a structured binding cannot be captured directly
        // before C++20. With the dialog as context object the connection ends when the dialog is
        // destroyed.
        QObject::connect(button, &QToolButton::clicked, dialog,
                         [dialog, id, d = delta] { dialog->OnSpin(id, d); });
        layout->addWidget(button);
    }
    return box;
}

}  // namespace

std::string PageColourName(std::uint32_t colour) {
    for (const auto& [value, name] : kColourNames)
        if (value == colour) return name;
    return "自定义色";
}

// A sign, a blank or a comma makes the text invalid, and value is then left untouched, so callers
// set it to 0 beforehand. A text that passes the character test but yields no number, such as a
// lone point, gives 0 and still counts as read.
bool ReadMillimetres(const std::string& text, double& value) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    value = ReadLeadingDouble(text).value_or(0.0);  // a point whatever the desktop locale writes
    return true;
}

// ---- The font list.

CPageFontList::CPageFontList(QWidget* parent) : CKwListCtrl(parent) {}

// AdjustContextMenu asks the same question, so a command added to kRefusedCommands also disappears
// from the context menu.
bool CPageFontList::IsCommandAllowed(int id) const {
    return std::find(std::begin(kRefusedCommands), std::end(kRefusedCommands), id) ==
           std::end(kRefusedCommands);
}

void CPageFontList::AdjustContextMenu(QMenu& popup) {
    // actions() returns the list by value, so removing an entry from the menu does not disturb the
    // loop.
    for (QAction* action : popup.actions())
        if (!IsCommandAllowed(ui::MenuCommandId(*action))) popup.removeAction(action);
}

void CPageFontList::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconPageFont};
}

void CColourSample::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(contentsRect(), ToQColor(static_cast<ColorRef>(colour_)));
    QFrame::paintEvent(event);
}

// ---- The dialog.

CFormPageSetupDlg::CFormPageSetupDlg(CPrintSetting* setting, int keyNumber, QWidget* parent)
    : CKwDlg(res::kDlgFormPageSetup, parent),
      m_pSetting(setting),
      m_nKey(keyNumber),
      portrait_(new QRadioButton(QStringLiteral("纵向(正常)"), this)),
      landscape_(new QRadioButton(QStringLiteral("横向"), this)),
      lineSample_(new CColourSample(this)),
      frameSample_(new CColourSample(this)),
      fontList_(new CPageFontList(this)) {
    setWindowTitle(QStringLiteral("Quibra软件－页面设置"));
    SetDefaultCommand(res::kIdOk);
    SetControlId(portrait_, res::kFormPagePortrait);
    SetControlId(landscape_, res::kFormPageLandscape);
    SetControlId(lineSample_, res::kFormPageLineSample);
    SetControlId(frameSample_, res::kFormPageFrameSample);
    SetControlId(fontList_, res::kFormPageFonts);
    lineSample_->setMinimumSize(40, 16);
    frameSample_->setMinimumSize(40, 16);

    auto* layout = new QGridLayout(this);
    auto* page = new QGroupBox(QStringLiteral("页面(毫米)"), this);
    auto* pageLayout = new QGridLayout(page);
    auto* margins = new QGroupBox(QStringLiteral("页边距(毫米)"), this);
    auto* marginLayout = new QGridLayout(margins);
    // Each field takes three grid columns: label, edit and arrows. The margins fill two rows
    // downwards before moving right: kTop gets row 0, column 0, kBottom row 1, column 0, and
    // kLeft, being kTop + 2, row 0, column 2 / 2 * 3 = 3.
    for (int i = 0; i < kFieldCount; ++i) {
        const MillimetreField& field = kFields[i];
        QWidget* box = i < kTop ? page : margins;
        QGridLayout* grid = i < kTop ? pageLayout : marginLayout;
        const int row = i < kTop ? i : (i - kTop) % 2;
        const int column = i < kTop ? 0 : (i - kTop) / 2 * 3;
        auto* edit = new QLineEdit(box);
        // The limit also bounds the arithmetic in Validate: the largest text, 99999999, becomes
        // 999999990 tenths, which still fits a 32-bit long.
        edit->setMaxLength(8);
        SetControlId(edit, field.edit);
        edits_[static_cast<std::size_t>(i)] = edit;
        auto* label = new QLabel(QString::fromUtf8(field.label), box);
        // The buddy makes the label's Alt shortcut move the focus to this edit.
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(spinButtons(this, field.spin), row, column + 2);
    }
    layout->addWidget(page, 0, 0);
    layout->addWidget(margins, 0, 1);

    auto* orientation = new QGroupBox(QStringLiteral("打印方向"), this);
    auto* orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);
    layout->addWidget(orientation, 1, 0);

    auto* colours = new QGridLayout;
    colours->addWidget(AddButton(res::kFormPageLineColour, QStringLiteral("表线...")), 0, 0);
    colours->addWidget(lineSample_, 0, 1);
    colours->addWidget(AddButton(res::kFormPageFrameColour, QStringLiteral("框线...")), 1, 0);
    colours->addWidget(frameSample_, 1, 1);
    layout->addLayout(colours, 1, 1);

    fontList_->Init();
    fontList_->AddExtendedStyle(0x21);
    fontList_->SetSingleSelection(true);
    fontList_->SetColumns({60, 100, 50, 50, 60, 60, 50},
                          {"区域", "字体", "字样", "字号", "删除线", "下划线", "颜色"});
    // The list reports an opened item without a row number, so the row is taken from the selection
    // and nothing opens unless exactly one is selected.
    fontList_->onOpen = [this] {
        if (fontList_->GetSelectedCount() == 1) OpenFontRow(fontList_->GetFirstSelected());
    };
    fontList_->setMinimumHeight(120);
    layout->addWidget(fontList_, 2, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kFormPageDefaults, QStringLiteral("取默认值(&G)")));
    QPushButton* copy = AddButton(res::kFormPageCopy, QStringLiteral("拷贝(&C)"));
    copy->setEnabled(false);
    copy->hide();
    buttons->addStretch();
    QPushButton* ok = AddButton(res::kIdOk, QStringLiteral("确认(&S)"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消(&X)")));
    layout->addLayout(buttons, 3, 0, 1, 2);
}

void CFormPageSetupDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    edits_[kWidth]->setFocus();
}

// Only fills the controls. Defaults call it again after changing the setting, so it has to refresh
// every part of the dialog that shows the setting.
void CFormPageSetupDlg::DoDataExchange(bool save) {
    if (save) return;  // Validate reads and converts the fields
    const CPrintSetting& s = *m_pSetting;
    // PageCopies carries the orientation here: 0 is landscape, anything else portrait.
    const bool landscape = s.PageCopies == 0;
    for (int i = 0; i < kFieldCount; ++i) {
        int field = i;
        // The paper is shown upright.
        if (landscape && (i == kWidth || i == kLength)) field = i == kWidth ? kLength : kWidth;
        // For landscape the two paper sizes are read crosswise: a stored width of 2970 and length
        // of 2100 appear as width 210.0 and length 297.0. Validate swaps them back.
        edits_[static_cast<std::size_t>(i)]->setText(
            QString::fromStdString(Millimetres(s.*kFields[field].member)));
    }
    (landscape ? landscape_ : portrait_)->setChecked(true);
    PaintSamples();
    FillFontList();
}

void CFormPageSetupDlg::PaintSamples() {
    lineSample_->SetColour(m_pSetting->FormLine);
    frameSample_->SetColour(m_pSetting->OutBox);
}

// Rebuilds the rows from the setting, which also drops the selection; a caller that needs it has
// to select the row again.
void CFormPageSetupDlg::FillFontList() {
    fontList_->DeleteAllItems();
    for (const FontRow& row : kFontRows) {
        const KwLogFont& font = m_pSetting->Fonts[static_cast<std::size_t>(row.font)];
        // The height can be negative in a font description, so the size column shows it without
        // its sign.
        fontList_->AddRow(
            {row.area, font.lfFaceName, FontStyle(font), std::to_string(std::abs(font.lfHeight)),
             font.lfStrikeOut ? "√" : "×", font.lfUnderline ? "√" : "×",
             PageColourName(static_cast<std::uint32_t>(m_pSetting->*row.colour))},
            0);
    }
}

// Used around the colour and font dialogs, so that no second command of these buttons starts while
// one is open. Each path that switches them off has to switch them on again, after a cancel too.
void CFormPageSetupDlg::SetButtonsEnabled(bool on) {
    for (int id : {res::kFormPageLineColour, res::kFormPageFrameColour, res::kFormPageDefaults, res::kIdOk,
                   res::kIdCancel})
        if (QWidget* button = control(id)) button->setEnabled(on);
}

bool CFormPageSetupDlg::OnCommand(int id) {
    // While the focus is in the font list, Enter opens the selected row's font instead of
    // accepting the dialog. The command is consumed even when no single row is selected, so Enter
    // there never closes the dialog.
    if ((id == res::kIdEnterKey || id == res::kIdOk) &&
        fontList_->isAncestorOf(QApplication::focusWidget())) {
        if (fontList_->GetSelectedCount() == 1) OpenFontRow(fontList_->GetFirstSelected());
        return true;
    }
    if (id == res::kFormPageLineColour || id == res::kFormPageFrameColour) {
        // A reference into the setting itself; the dialog works on the copy below, so a cancel
        // leaves the colour as it was.
        std::int32_t& colour = id == res::kFormPageLineColour ? m_pSetting->FormLine : m_pSetting->OutBox;
        SetButtonsEnabled(false);
        std::int32_t chosen = colour;
        if (ChooseColour(chosen)) {
            colour = chosen;
            PaintSamples();
        }
        SetButtonsEnabled(true);
        return true;
    }
    if (id == res::kFormPageDefaults) {
        // The setting is overwritten first and then shown, so sizes typed but not yet accepted are
        // replaced by the defaults.
        m_pSetting->LoadDefaults(m_nKey, m_pSetting->FieldMode);
        DoDataExchange(false);
        return true;
    }
    return CKwDlg::OnCommand(id);
}

void CFormPageSetupDlg::OpenFontRow(int row) {
    if (row < 0 || row >= static_cast<int>(std::size(kFontRows))) return;
    const FontRow& area = kFontRows[row];
    SetButtonsEnabled(false);
    // Font and colour are edited as copies and written back together only when the font dialog is
    // accepted.
    KwLogFont font = m_pSetting->Fonts[static_cast<std::size_t>(area.font)];
    std::int32_t colour = m_pSetting->*area.colour;
    if (ChooseFont(font, colour)) {
        m_pSetting->Fonts[static_cast<std::size_t>(area.font)] = font;
        m_pSetting->*area.colour = colour;
        FillFontList();
        // Refilling the list has removed the selection. Selecting the row again and returning the
        // focus lets the next Enter open the same area.
        fontList_->SelectItem(row);
        fontList_->CurrentView().setFocus();
    }
    SetButtonsEnabled(true);
}

bool CFormPageSetupDlg::ChooseColour(std::int32_t& colour) {
    const QColor chosen = QColorDialog::getColor(ToQColor(static_cast<ColorRef>(colour)), this);
    // An invalid colour is how the colour dialog reports a cancel.
    if (!chosen.isValid()) return false;
    colour = static_cast<std::int32_t>(FromQColor(chosen));
    return true;
}

bool CFormPageSetupDlg::ChooseFont(KwLogFont& font, std::int32_t& colour) {
    ColorRef rgb = static_cast<ColorRef>(colour);
    CKwFontDlg dialog(font, rgb, "", this);
    if (dialog.exec() != QDialog::Accepted) return false;
    // ApplyFont also hands back codes, which a print setting's font has no use for here.
    std::string codes;
    dialog.ApplyFont(font, rgb, codes);
    colour = static_cast<std::int32_t>(rgb);
    return true;
}

bool CFormPageSetupDlg::OnSpin(int spinId, int delta) {
    int index = -1;
    for (int i = 0; i < kFieldCount; ++i)
        if (kFields[i].spin == spinId) index = i;
    if (index < 0) return false;
    // The limits depend on several fields, so all are read; an empty or invalid one counts as 0.
    // An up click on an empty edit thus puts 0.1 into it.
    std::array<double, kFieldCount> v{};
    for (int i = 0; i < kFieldCount; ++i)
        ReadMillimetres(edits_[static_cast<std::size_t>(i)]->text().toStdString(),
                        v[static_cast<std::size_t>(i)]);
    const bool adds = delta < 0;
    double& value = v[static_cast<std::size_t>(index)];
    // The room the margins leave across the paper, and below it the room that line spacing, top
    // and bottom margin leave along it.
    const double widthLeft = v[kWidth] - v[kLeft] - v[kRight];
    const double lengthLeft = v[kLength] - v[kRow] - v[kTop] - v[kBottom];
    bool allowed = false;
    // Raising a margin or the spacing uses up room, and so does lowering the paper size, so those
    // steps need a remainder that is not negative. The opposite steps free room and only stop at
    // the upper limit or at zero. The test looks at the values before the step; Validate judges
    // the final ones.
    switch (index) {
        case kWidth:
            allowed = adds ? value <= kSpinLimit : widthLeft >= 0;
            break;
        case kLength:
            allowed = adds ? value <= kSpinLimit : lengthLeft >= 0;
            break;
        case kRow:
        case kTop:
        case kBottom:
            allowed = adds ? lengthLeft >= 0 : std::fabs(value) >= kTiny;
            break;
        default:
            allowed = adds ? widthLeft >= 0 : std::fabs(value) >= kTiny;
            break;
    }
    if (!allowed) {
        QApplication::beep();
        return false;
    }
    value += adds ? kSpinStep : -kSpinStep;
    // The value goes back as text with one decimal and is read from there on the next click, so
    // the inexact 0.1 does not add up over many steps.
    edits_[static_cast<std::size_t>(index)]->setText(QString::fromStdString(FixedText(value, 1)));
    return true;
}

// Returns false in every case, so that Validate can show the message, move the focus to the field
// to correct and fail in one statement.
bool CFormPageSetupDlg::Refuse(const char* message, int focusId) {
    platform::prompt().show(
        platform::Message{message, kCaption, platform::Buttons::Ok, platform::Icon::Stop, 0});
    if (QWidget* field = control(focusId)) field->setFocus();
    return false;
}

// The checks run in this order because the later ones compare with sizes already accepted: the
// margins are measured against a valid width and length. Nothing is stored until the last check
// has passed, so a refusal leaves the sizes in the setting unchanged.
bool CFormPageSetupDlg::Validate() {
    // Values are compared and stored in whole tenths, so that a typed 2.3 is 23 and not 22.999...
    std::array<long, kFieldCount> t{};
    std::array<bool, kFieldCount> valid{};
    for (int i = 0; i < kFieldCount; ++i) {
        double value = 0;
        valid[static_cast<std::size_t>(i)] =
            ReadMillimetres(edits_[static_cast<std::size_t>(i)]->text().toStdString(), value);
        t[static_cast<std::size_t>(i)] = std::lround(value * 10);
    }
    // An unreadable field holds 0 in t, which would pass as a margin; this test is what refuses an
    // empty margin.
    const auto ok = [&](Field f) { return valid[f]; };
    // In tenths, so the paper must measure from 10.0 to 999.0 mm; the length has the same range.
    if (!ok(kWidth) || t[kWidth] < 100 || t[kWidth] > 9990)
        return Refuse("无效的页面宽度，\r\r输入另一个数。", res::kFormPageWidth);
    if (!ok(kLength) || t[kLength] < 100 || t[kLength] > 9990)
        return Refuse("无效的页面长度，\r\r输入另一个数。", res::kFormPageLength);
    if (!ok(kRow) || t[kRow] < 1 || t[kRow] > 9990)
        return Refuse("打印行间距无效，\r\r输入另一个数。", res::kFormPageRow);
    if (!ok(kTop) || t[kTop] >= t[kLength])
        return Refuse("无效的页头长度，\r\r输入另一个数。", res::kFormPageTop);
    // At least 10.0 mm must remain between top and bottom margin. With length 2970 and top 200, a
    // bottom of 2670 leaves 100 and passes, while 2671 is refused.
    if (!ok(kBottom) || t[kLength] - (t[kBottom] + t[kTop]) < 100)
        return Refuse("所给页面除去页头和页脚长度已没有打印区域，\r\r请重新调整页长、页头和页脚之间的长度。",
                      res::kFormPageBottom);
    if (!ok(kLeft) || t[kLeft] > t[kWidth])
        return Refuse("无效的页左边距，\r\r输入另一个数。", res::kFormPageLeft);
    if (!ok(kRight) || t[kRight] > t[kWidth])
        return Refuse("无效的页右边距，\r\r输入另一个数。", res::kFormPageRight);
    // At least 50.0 mm must remain across the paper: at width 2100 the two side margins together
    // may reach 1600.
    if (t[kWidth] - 500 < t[kLeft] + t[kRight])
        return Refuse(
            "所给页面除去左右边距外，已没有打印区域，\r\r请重新调整页宽、页左边距和页右边距之间的长度。",
            res::kFormPageWidth);

    CPrintSetting& s = *m_pSetting;
    for (int i = 0; i < kFieldCount; ++i)
        s.*kFields[i].member = static_cast<std::int32_t>(t[static_cast<std::size_t>(i)]);
    s.PageCopies = portrait_->isChecked() ? 1 : 0;
    // The fields hold the upright paper, so for landscape 210.0 by 297.0 is stored as width 2970
    // and length 2100, the form DoDataExchange expects.
    if (s.PageCopies == 0) std::swap(s.PageWidth, s.PageLength);
    return true;
}
