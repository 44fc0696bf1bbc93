/*
 * Shows and edits the print settings of one list and stores them on confirmation. OnInitDialog
 * reads the stored rows, turns the paper upright and composes its text; DoDataExchange copies
 * values between m_Settings and the controls. Validate parses the paper text, checks the sizes and
 * saves, so it depends on an exchange with save set having run before it. Fonts bypass the
 * exchange: ChooseFont writes to m_Settings directly.
 */
#include "ui/list_print_setup_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cctype>
#include <utility>

#include "core/number_text.h"
#include "core/store_refusal.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_file_error.h"
#include "res/print_ids.h"
#include "ui/font_dialog.h"
#include "ui/kw_edit.h"
#include "ui/print_scan.h"

namespace {

constexpr int kTextBytes = 200;
// Three digits hold row heights and margins up to 999, which is 99.9 mm.
constexpr int kNumberDigits = 3;
constexpr int kSmallestPaper = 500;

// Edits of the numbers: the field and the setting it shows.
struct NumberField {
    // The id finds the edit, the member pointer picks lineHeights or margins, and the index picks
    // the element, so one loop in DoDataExchange serves all of these edits.
    int id;
    std::array<int, 4> CListPrintSettings::*array;
    int index;
};

constexpr NumberField kNumberFields[] = {
    {res::kPageTitleHeight, &CListPrintSettings::lineHeights, kBandTitle},
    {res::kPageHeadHeight, &CListPrintSettings::lineHeights, kBandHead},
    {res::kPageBodyHeight, &CListPrintSettings::lineHeights, kBandBody},
    {res::kPageFootHeight, &CListPrintSettings::lineHeights, kBandFoot},
    {res::kPageMarginLeft, &CListPrintSettings::margins, kMarginLeft},
    {res::kPageMarginTop, &CListPrintSettings::margins, kMarginTop},
    {res::kPageMarginRight, &CListPrintSettings::margins, kMarginRight},
    {res::kPageMarginBottom, &CListPrintSettings::margins, kMarginBottom},
};

// The font buttons and the band each sets.
constexpr std::pair<int, int> kFontButtons[] = {{res::kPageTitleFont, kBandTitle},
                                                {res::kPageHeadFont, kBandHead},
                                                {res::kPageBodyFont, kBandBody},
                                                {res::kPageFootFont, kBandFoot}};

// Stored texts separate lines with CR LF, the edit with LF.
std::string toStored(const QString& text) {
    // Works on UTF-8 bytes, where a line feed byte is never part of another character, so "A\nB"
    // becomes "A\r\nB" and other text passes unchanged.
    std::string out;
    for (char c : text.toStdString()) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

QString fromStored(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A multi-line edit that keeps its text within a number of GBK bytes, line breaks counting two.
class LimitedTextEdit : public QPlainTextEdit {
  public:
    LimitedTextEdit(int maxBytes, QWidget* parent) : QPlainTextEdit(parent), maxBytes_(maxBytes) {
        setTabChangesFocus(true);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { Check(); });
    }

  private:
    // Runs after a change and undoes it as a whole instead of cutting the text: with a limit of
    // 200 and 199 bytes present, a two-byte character would make 201, so the edit goes back to the
    // last text that fitted.
    void Check() {
        const QString text = toPlainText();
        if (platform::gbkLength(toStored(text)) <= maxBytes_) {
            lastValid_ = text;
            return;
        }
        // setPlainText would emit textChanged again and re-enter Check. It also puts the cursor at
        // the start, hence the move to the end.
        QSignalBlocker block(this);
        setPlainText(lastValid_);
        moveCursor(QTextCursor::End);
    }

    int maxBytes_;
    QString lastValid_;
};

CKwEdit* numberEdit(QWidget* parent) {
    auto* edit = new CKwEdit(parent);
    edit->SetInputMode("STRING DIGIT", kNumberDigits);
    edit->setMaxLength(kNumberDigits);
    return edit;
}

}  // namespace

// Each text must begin with its size written as "width x length", as OnInitDialog searches by that
// prefix and ReadPaper parses the chosen text.
const CListPageSetupDlg::Paper CListPageSetupDlg::kPapers[8] = {
    {"3556 x 2794 宽行打印纸", 3556, 2794}, {"2100 x 2970 A4纸", 2100, 2970},
    {"2970 x 4200 A3纸", 2970, 4200},       {"1480 x 2100 A5纸", 1480, 2100},
    {"1820 x 2570 B5纸", 1820, 2570},       {"2600 x 3680 8开", 2600, 3680},
    {"1840 x 2600 16开", 1840, 2600},       {"1400 x 2030 大32开", 1400, 2030},
};

CListPageSetupDlg::CListPageSetupDlg(QWidget* parent)
    : CKwDlg(res::kDlgListPageSetup, parent),
      title_(new CKwEdit(this)),
      pageHead_(new LimitedTextEdit(kTextBytes, this)),
      pageFoot_(new LimitedTextEdit(kTextBytes, this)),
      paper_(new QComboBox(this)),
      portrait_(new QRadioButton(QStringLiteral("纵向(正常)"), this)),
      landscape_(new QRadioButton(QStringLiteral("横向"), this)) {
    setWindowTitle(QStringLiteral("列表视图打印页面设置"));
    SetControlId(title_, res::kPageTitle);
    SetControlId(pageHead_, res::kPageHead);
    SetControlId(pageFoot_, res::kPageFoot);
    SetControlId(paper_, res::kPagePaper);
    SetControlId(portrait_, res::kPagePortrait);
    SetControlId(landscape_, res::kPageLandscape);
    title_->SetInputMode("MDBSTRING", kTextBytes);
    // Sizes outside the list can be typed, so the text and not the selected entry decides.
    paper_->setEditable(true);
    for (const Paper& paper : kPapers)
        paper_->addItem(QString::fromUtf8(paper.text));

    auto* layout = new QGridLayout(this);
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        // The buddy receives the focus when the label's "&" shortcut is pressed.
        l->setBuddy(buddy);
        return l;
    };
    layout->addWidget(label("&T.标题：", title_), 0, 0);
    layout->addWidget(title_, 0, 1, 1, 3);
    layout->addWidget(label("&H.页头：", pageHead_), 1, 0);
    layout->addWidget(pageHead_, 1, 1, 1, 3);
    layout->addWidget(label("&F.页脚：", pageFoot_), 2, 0);
    layout->addWidget(pageFoot_, 2, 1, 1, 3);
    layout->addWidget(label("&P.纸张：", paper_), 3, 0);
    layout->addWidget(paper_, 3, 1, 1, 3);

    // Line heights and fonts side by side, one row per band.
    auto* heights = new QGroupBox(QStringLiteral("行高"), this);
    auto* heightLayout = new QGridLayout(heights);
    auto* fonts = new QGroupBox(QStringLiteral("字体"), this);
    auto* fontLayout = new QVBoxLayout(fonts);
    // Rows follow the screen order, with the body before the page foot, unlike ListPrintBand. The
    // band comes from the control id through kNumberFields and kFontButtons, so i must not be used
    // as a band index; fontIds has to keep this same order.
    const std::pair<const char*, int> bands[] = {{"标题", res::kPageTitleHeight},
                                                 {"页头", res::kPageHeadHeight},
                                                 {"正文", res::kPageBodyHeight},
                                                 {"页脚", res::kPageFootHeight}};
    const int fontIds[] = {res::kPageTitleFont, res::kPageHeadFont, res::kPageBodyFont, res::kPageFootFont};
    for (int i = 0; i < 4; ++i) {
        auto* edit = numberEdit(heights);
        SetControlId(edit, bands[i].second);
        heightLayout->addWidget(new QLabel(QString::fromUtf8(bands[i].first), heights), i, 0);
        heightLayout->addWidget(edit, i, 1);
        fontLayout->addWidget(AddButton(fontIds[i], QString::fromUtf8(bands[i].first)));
    }
    layout->addWidget(heights, 4, 0, 1, 2);
    layout->addWidget(fonts, 4, 2);

    auto* orientation = new QGroupBox(QStringLiteral("打印方向"), this);
    auto* orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);
    layout->addWidget(orientation, 4, 3);

    auto* margins = new QGroupBox(QStringLiteral("纸边距"), this);
    auto* marginLayout = new QGridLayout(margins);
    const std::pair<const char*, int> sides[] = {{"左", res::kPageMarginLeft},
                                                 {"上", res::kPageMarginTop},
                                                 {"右", res::kPageMarginRight},
                                                 {"下", res::kPageMarginBottom}};
    for (int i = 0; i < 4; ++i) {
        auto* edit = numberEdit(margins);
        SetControlId(edit, sides[i].second);
        marginLayout->addWidget(new QLabel(QString::fromUtf8(sides[i].first), margins), 0, 2 * i);
        marginLayout->addWidget(edit, 0, 2 * i + 1);
    }
    layout->addWidget(margins, 5, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("    注：行高、纸张和纸边距的度量单位均为0.1毫米。"), this),
                      6, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kPageConfirm, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, 7, 0, 1, 4);
}

void CListPageSetupDlg::OnInitDialog() {
    try {
        if (db_) {
            // The copy is taken before Load. If another save falls between the two reads, the copy
            // is the older one and the later check can refuse, where the reverse order could
            // overwrite the newer settings. The fixed sort keeps the copy independent of the order
            // in which the database returns rows.
            loaded_ = LoadedCopy::Read(
                db_,
                "Select CsNa,CsVal From SysCsTab Where Cs=" + std::to_string(CListPrintSettings::kGroup) +
                    " And CsN=" + std::to_string(m_Settings.listNumber) + " Order By CsNa,CsVal");
            m_Settings.Load(db_);
        }
    } catch (const platform::SqlError&) {
        platform::prompt().message("无法读取列表的打印设置！", platform::Icon::Stop);
    }
    // The dialog shows and edits the paper upright.
    if (m_Settings.landscape != 0) std::swap(m_Settings.paperWidth, m_Settings.paperLength);
    paperText_ = std::to_string(m_Settings.paperWidth) + " x " + std::to_string(m_Settings.paperLength);
    // A size of 2100 x 2970 finds the A4 entry and takes its full text; 2000 x 3000 finds none and
    // gets the custom suffix.
    const int entry = paper_->findText(QString::fromStdString(paperText_), Qt::MatchStartsWith);
    if (entry >= 0)
        paperText_ = paper_->itemText(entry).toStdString();
    else
        paperText_ += " 自定义";
    CKwDlg::OnInitDialog();
    title_->setFocus();
}

void CListPageSetupDlg::DoDataExchange(bool save) {
    CListPrintSettings& s = m_Settings;
    for (const NumberField& field : kNumberFields) {
        auto* edit = control<QLineEdit>(field.id);
        int& value = (s.*field.array)[field.index];
        if (save)
            value = TextToInt(edit->text().toStdString());
        else
            edit->setText(QString::number(value));
    }
    if (save) {
        s.title = title_->text().toStdString();
        s.pageHead = toStored(pageHead_->toPlainText());
        s.pageFoot = toStored(pageFoot_->toPlainText());
        // Only the text is taken over here; paperWidth and paperLength keep their old values until
        // Validate accepts the parsed size.
        paperText_ = paper_->currentText().toStdString();
        s.landscape = landscape_->isChecked() ? 1 : 0;
        return;
    }
    title_->setText(QString::fromStdString(s.title));
    pageHead_->setPlainText(fromStored(s.pageHead));
    pageFoot_->setPlainText(fromStored(s.pageFoot));
    const int entry = paper_->findText(QString::fromStdString(paperText_));
    // For a custom size the index is -1, which empties the edit, so the text has to be set after
    // the index.
    paper_->setCurrentIndex(entry);
    paper_->setEditText(QString::fromStdString(paperText_));
    (s.landscape != 0 ? landscape_ : portrait_)->setChecked(true);
}

bool CListPageSetupDlg::OnCommand(int id) {
    if (id == res::kPageConfirm) {
        OnOK();
        return true;
    }
    for (const auto& [button, band] : kFontButtons)
        if (id == button) {
            ChooseFont(band);
            return true;
        }
    return CKwDlg::OnCommand(id);
}

void CListPageSetupDlg::ChooseFont(int band) {
    CKwFontDlg dialog(m_Settings.fonts[band], m_Settings.colours[band], "", this);
    // A cancelled dialog changes nothing; a confirmed choice stays in m_Settings and reaches the
    // database only when Validate saves.
    if (dialog.exec() != Accepted) return;
    std::string codes;
    dialog.ApplyFont(m_Settings.fonts[band], m_Settings.colours[band], codes);
}

// The result is always false, so a check in Validate can report, move the focus and fail in one
// statement.
bool CListPageSetupDlg::Refuse(const char* message, int focusId) {
    platform::prompt().message(message, platform::Icon::Stop);
    if (QWidget* field = control(focusId)) field->setFocus();
    return false;
}

// The width is the number the text starts with, exactly as written; the length the next number
// after it (kept when there is none).
bool CListPageSetupDlg::ReadPaper(int& width, int& length) {
    // "2100 x 2970 A4纸" gives 2100, then the search from offset 4 finds 2970. "02100" fails, since
    // it does not start with "2100". "2100" alone keeps the caller's length, and "2100 A4" yields
    // a length of 4, which Validate refuses as too small.
    std::string_view text = paperText_;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    width = ScanInt(text).value_or(0);
    if (!text.starts_with(std::to_string(width))) return false;
    const std::size_t digit = text.find_first_of("0123456789", std::to_string(width).size());
    if (digit != std::string_view::npos) length = ScanInt(text.substr(digit)).value_or(length);
    return true;
}

bool CListPageSetupDlg::Validate() {
    CListPrintSettings& s = m_Settings;
    // Parsed into locals, so a refused size leaves the paper in the settings as it was.
    int width = 0;
    int length = s.paperLength;
    if (!ReadPaper(width, length)) return Refuse("未录入有效的纸张宽度！", res::kPagePaper);
    if (width < kSmallestPaper || length < kSmallestPaper) return Refuse("纸张术小！", res::kPagePaper);
    // Equality passes: a width of 500 with side margins of 300 and 200 is accepted.
    if (width < s.margins[kMarginLeft] + s.margins[kMarginRight])
        return Refuse("纸张宽度无法与纸边距匹配！", res::kPageMarginLeft);
    if (length < s.margins[kMarginTop] + s.margins[kMarginBottom])
        return Refuse("纸张长度无法与纸边距匹配！", res::kPageMarginTop);
    // Printing divides by the body row height.
    if (s.lineHeights[kBandBody] <= 0) return Refuse("正文行高必须大于0！", res::kPageBodyHeight);
    s.paperWidth = width;
    s.paperLength = length;
    // Without a database, validation succeeds here and the checked values stay in m_Settings for
    // the caller.
    if (!db_) return true;
    try {
        // Another operator's settings saved since the dialog read them are not overwritten.
        platform::Transaction work(*db_);
        RefuseStaleCopy(db_, loaded_, "列表的打印设置");
        s.Save(db_);
        work.commit();
    } catch (const StoreRefusal& refusal) {
        return Refuse(refusal.what(), res::kPageTitle);
    } catch (const platform::SqlError& error) {
        // The joined message is a temporary that lives until Refuse returns, so its c_str() stays
        // valid for the call.
        return Refuse(
            ("列表的打印设置未能保存，原有设置保持不变：" + platform::saveFailureReason(error)).c_str(),
            res::kPageTitle);
    }
    return true;
}
