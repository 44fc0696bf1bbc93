/*
 * Lets the user edit a card's print settings and hands them back to the layout.
 * CCardLayout::PageSetup fills a record with title, screen size and key; OnInitDialog overlays the
 * stored rows, turns the paper upright and builds the paper text. DoDataExchange moves values
 * between m_Setting, m_strPaper and the controls, and Validate parses m_strPaper, checks the sizes
 * and saves, so the exchange from the controls must come before it. The record keeps upright paper
 * from then on, and TakeSettings turns it for landscape once the dialog is accepted.
 */
#include "forms/card_page_setup_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "core/number_text.h"
#include "core/root_app.h"
#include "forms/card_layout.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_file_error.h"
#include "res/card_ids.h"
#include "ui/font_dialog.h"
#include "ui/kw_edit.h"
#include "ui/list_print_setup_dialog.h"

namespace {

constexpr int kTitleBytes = 200;
constexpr int kNumberDigits = 5;
// In tenths of a millimetre, so no side of the paper may be under 50 mm.
constexpr int kSmallestPaper = 500;
// In pixels; with the layout's default margins of 10 on each side, at least 30 remain for the
// card.
constexpr int kSmallestScreen = 50;

// The number edits and the values they show.
struct NumberField {
    int id;
    int (*get)(const CCardPrintSetting&);
    void (*set)(CCardPrintSetting&, int);
};

// The margin's index is a template argument because the lambdas become plain function pointers and
// so can capture nothing.
template <int I>
constexpr NumberField kMargin(int id) {
    return {id, [](const CCardPrintSetting& s) { return s.margins[I]; },
            [](CCardPrintSetting& s, int v) { s.margins[I] = v; }};
}

// DoDataExchange uses the control found for each id without a check, so every id listed here needs
// an edit made in the constructor.
const NumberField kNumberFields[] = {
    kMargin<0>(res::kCardMarginLeft),
    kMargin<1>(res::kCardMarginTop),
    kMargin<2>(res::kCardMarginRight),
    kMargin<3>(res::kCardMarginBottom),
    {res::kCardScreenWidth, [](const CCardPrintSetting& s) { return s.screenWidth; },
     [](CCardPrintSetting& s, int v) { s.screenWidth = v; }},
    {res::kCardScreenHeight, [](const CCardPrintSetting& s) { return s.screenHeight; },
     [](CCardPrintSetting& s, int v) { s.screenHeight = v; }},
};

}  // namespace

CCardPageSetupDlg::CCardPageSetupDlg(const CCardPrintSetting& setting, CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgCardPageSetup, parent, res::kIconMain),
      m_Setting(setting),
      m_pDb(db),
      m_pTitle(new CKwEdit(this)),
      m_pPaper(new QComboBox(this)),
      m_pPortrait(new QRadioButton(QStringLiteral("纵向(正常)"), this)),
      m_pLandscape(new QRadioButton(QStringLiteral("横向"), this)) {
    setWindowTitle(QStringLiteral("列表视图打印页面设置"));
    SetControlId(m_pTitle, res::kCardTitle);
    SetControlId(m_pPaper, res::kCardPaper);
    SetControlId(m_pPortrait, res::kCardPortrait);
    SetControlId(m_pLandscape, res::kCardLandscape);
    // Editable, so that a size outside the list can be typed; ParseCardPaper reads such text.
    m_pPaper->setEditable(true);

    const auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    // The limit of five characters caps a value at 99999, and the control id is what
    // DoDataExchange finds the edit by.
    const auto numberEdit = [](int id, QWidget* parent) {
        auto* edit = new CKwEdit(parent);
        edit->SetInputMode("STRING DIGIT", kNumberDigits);
        edit->setMaxLength(kNumberDigits);
        SetControlId(edit, id);
        return edit;
    };

    auto* layout = new QGridLayout(this);
    layout->addWidget(label("&T.标题：", m_pTitle), 0, 0);
    layout->addWidget(m_pTitle, 0, 1, 1, 3);
    auto* fonts = new QHBoxLayout;
    fonts->addWidget(AddButton(res::kCardTitleFont, QStringLiteral("&B.标题字体")));
    fonts->addWidget(AddButton(res::kCardBodyFont, QStringLiteral("&W.正文字体")));
    fonts->addStretch();
    layout->addLayout(fonts, 1, 1, 1, 3);
    layout->addWidget(label("&P.纸张：", m_pPaper), 2, 0);
    layout->addWidget(m_pPaper, 2, 1, 1, 3);

    auto* orientation = new QGroupBox(QStringLiteral("打印方向"), this);
    auto* orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(m_pPortrait);
    orientationLayout->addWidget(m_pLandscape);
    layout->addWidget(orientation, 3, 0, 1, 2);

    auto* margins = new QGroupBox(QStringLiteral("纸边距"), this);
    auto* marginLayout = new QGridLayout(margins);
    const std::pair<const char*, int> sides[] = {{"左", res::kCardMarginLeft},
                                                 {"上", res::kCardMarginTop},
                                                 {"右", res::kCardMarginRight},
                                                 {"下", res::kCardMarginBottom}};
    for (int i = 0; i < 4; ++i) {
        marginLayout->addWidget(new QLabel(QString::fromUtf8(sides[i].first), margins), i / 2, 2 * (i % 2));
        marginLayout->addWidget(numberEdit(sides[i].second, margins), i / 2, 2 * (i % 2) + 1);
    }
    layout->addWidget(margins, 3, 2, 1, 2);

    auto* screen = new QGroupBox(QStringLiteral("屏幕大小(单位：像素)"), this);
    auto* screenLayout = new QHBoxLayout(screen);
    screenLayout->addWidget(numberEdit(res::kCardScreenWidth, screen));
    screenLayout->addWidget(new QLabel(QStringLiteral("×"), screen));
    screenLayout->addWidget(numberEdit(res::kCardScreenHeight, screen));
    layout->addWidget(screen, 4, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("注：纸张和纸边距的度量\n　　单位均为0.1毫米。"), this), 4, 2,
                      1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kCardConfirm, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, 5, 0, 1, 4);
}

void CCardPageSetupDlg::OnInitDialog() {
    try {
        // Stored rows replace what the caller put in; a setting without a row keeps the caller's
        // value.
        if (m_pDb) m_Setting.Load(m_pDb);
    } catch (const platform::SqlError&) {
        // Unreadable settings: the dialog starts from the record as given.
    }
    // The dialog shows and edits the paper upright.
    if (m_Setting.landscape != 0) std::swap(m_Setting.paperWidth, m_Setting.paperLength);
    m_pPaper->clear();
    for (const CListPageSetupDlg::Paper& paper : CListPageSetupDlg::kPapers)
        m_pPaper->addItem(QString::fromUtf8(paper.text));
    // The list is searched by prefix, since an entry may carry more text after the size. A match
    // takes over the whole entry, and an unknown size is marked as custom.
    m_strPaper = std::to_string(m_Setting.paperWidth) + " x " + std::to_string(m_Setting.paperLength);
    const int entry = m_pPaper->findText(QString::fromStdString(m_strPaper), Qt::MatchStartsWith);
    if (entry >= 0)
        m_strPaper = m_pPaper->itemText(entry).toStdString();
    else
        m_strPaper += " 自定义";
    m_pTitle->SetInputMode("MDBSTRING", kTitleBytes);
    // The exchange to the controls looks m_strPaper up in the paper list, so both are ready before
    // the base class starts the dialog.
    CKwDlg::OnInitDialog();
    m_pTitle->setFocus();
}

// Saving only copies the controls: the paper stays as text in m_strPaper until Validate parses it,
// and the orientation is noted without turning the paper.
void CCardPageSetupDlg::DoDataExchange(bool save) {
    CCardPrintSetting& s = m_Setting;
    for (const NumberField& field : kNumberFields) {
        auto* edit = control<QLineEdit>(field.id);
        if (save)
            field.set(s, TextToInt(edit->text().toStdString()));
        else
            edit->setText(QString::number(field.get(s)));
    }
    if (save) {
        s.title = m_pTitle->text().toStdString();
        m_strPaper = m_pPaper->currentText().toStdString();
        s.landscape = m_pLandscape->isChecked() ? 1 : 0;
        return;
    }
    m_pTitle->setText(QString::fromStdString(s.title));
    // A custom size isn't in the list, so findText gives -1 and the selection is cleared. The edit
    // text has to be set after that, because changing the index overwrites it.
    m_pPaper->setCurrentIndex(m_pPaper->findText(QString::fromStdString(m_strPaper)));
    m_pPaper->setEditText(QString::fromStdString(m_strPaper));
    (s.landscape != 0 ? m_pLandscape : m_pPortrait)->setChecked(true);
}

bool CCardPageSetupDlg::OnCommand(int id) {
    if (id == res::kCardConfirm) {
        OnOK();
        return true;
    }
    if (id == res::kCardTitleFont || id == res::kCardBodyFont) {
        ChooseFont(id == res::kCardTitleFont);
        return true;
    }
    return CKwDlg::OnCommand(id);
}

void CCardPageSetupDlg::ChooseFont(bool titleFont) {
    // The references bind to the record itself, so an accepted font dialog changes m_Setting at
    // once, and a cancelled one returns before anything is written. PageSetup takes the change
    // over only if this dialog is accepted too.
    KwLogFont& font = titleFont ? m_Setting.titleFont : m_Setting.bodyFont;
    std::int32_t& colour = titleFont ? m_Setting.titleColour : m_Setting.bodyColour;
    ColorRef chosen = static_cast<ColorRef>(colour);
    CKwFontDlg dialog(font, chosen, "", this);
    if (dialog.exec() != Accepted) return;
    std::string codes;
    dialog.ApplyFont(font, chosen, codes);
    colour = static_cast<std::int32_t>(chosen);
}

bool CCardPageSetupDlg::Refuse(const char* message, int focusId) {
    platform::prompt().message(message, platform::Icon::Stop);
    if (QWidget* field = control(focusId)) field->setFocus();
    return false;
}

bool CCardPageSetupDlg::Validate() {
    CCardPrintSetting& s = m_Setting;
    // Both sizes are reset before parsing, so a refusal can leave zeros in the record; the next
    // call parses them again from m_strPaper.
    const bool read = ParseCardPaper(m_strPaper, s.paperWidth, s.paperLength);
    if (!read) return Refuse("未录入有效的纸张宽度！", res::kCardPaper);
    // A text with a width but no length parses with length 0 and is refused here.
    if (s.paperWidth < kSmallestPaper || s.paperLength < kSmallestPaper)
        return Refuse("纸张太小！", res::kCardPaper);
    if (s.paperWidth < s.margins[0] + s.margins[2])
        return Refuse("纸张宽度无法与纸边距匹配！", res::kCardMarginLeft);
    if (s.paperLength < s.margins[1] + s.margins[3])
        return Refuse("纸张长度无法与纸边距匹配！", res::kCardMarginTop);
    if (s.screenWidth < kSmallestScreen || s.screenHeight < kSmallestScreen)
        return Refuse("屏幕尺寸太小！", res::kCardScreenWidth);
    // Without a database the record is accepted unsaved and still reaches the caller through
    // Setting.
    if (!m_pDb) return true;
    try {
        s.Save(m_pDb);
    } catch (const platform::SqlError& error) {
        return Refuse(
            ("卡片的打印设置未能保存，原有设置保持不变：" + platform::saveFailureReason(error)).c_str(),
            res::kCardTitle);
    }
    return true;
}

// Only title, screen size and key come from the layout; paper, margins and fonts start from the
// record's defaults or the stored rows. TakeSettings does not touch screenSx and screenSy, so a
// new screen size takes effect only after the caller runs ComputeScales.
bool CCardLayout::PageSetup(QWidget* parent) {
    CCardPrintSetting setting;
    setting.title = title.text;
    setting.screenWidth = screenWidth;
    setting.screenHeight = screenHeight;
    setting.key = key;
    CRootApp* app = CRootApp::Instance();
    CCardPageSetupDlg dialog(setting, app ? app->GetSettingsDatabase() : nullptr, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    TakeSettings(dialog.Setting());
    return true;
}
