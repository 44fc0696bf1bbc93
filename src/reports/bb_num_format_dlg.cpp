/*
 * Chooses between text and a number with a least and a greatest count of decimals, and shows the
 * effect on a sample number. The choice lives in text_, keep_, minimum_ and maximum_. When the
 * user changes a control, one handler copies all the controls into these members, and
 * UpdateControls then sets the spin boxes' limits and enabled state from them. The preview asks
 * PreviewLines at each paint, and GetDecimals gives the result.
 */
#include "reports/bb_num_format_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/number_text.h"
#include "res/report_ids.h"
#include "res/ui_ids.h"

namespace {

constexpr int kMostDecimals = 6;
// Has one decimal more than kMostDecimals, so even with a maximum of 6 the preview can show a
// number that is too long: it takes 6 + 5 = 11 characters, the whole sample.
constexpr std::string_view kSample = "123.1234567";

// The preview: one line per fifth of its height.
class PreviewBox : public QWidget {
  public:
    PreviewBox(const CBbNumFormatDlg& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
        setMinimumSize(220, 100);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const QStringList lines = dialog_.PreviewLines();
        // Five rows are enough, because PreviewLines returns at most the line for 123 and four
        // sample lines.
        const int step = height() / 5;
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QRect(4, i * step, width() - 8, step), Qt::AlignVCenter | Qt::AlignLeft,
                             lines[i]);
    }

  private:
    const CBbNumFormatDlg& dialog_;
};

}  // namespace

// A negative minimum stands for text. Both bounds then start at 0, so the spin boxes have valid
// values if the user changes to a number.
CBbNumFormatDlg::CBbNumFormatDlg(int minimum, int maximum, bool same, QWidget* parent)
    : CKwDlg(res::kDlgNumFormat, parent),
      minimum_(minimum < 0 ? 0 : minimum),
      maximum_(minimum < 0 ? 0 : maximum),
      text_(minimum < 0),
      keep_(!same) {
    setWindowTitle(QStringLiteral("Quibra软件"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("单 元 数 据 格 式"), this));
    auto* kinds = new QHBoxLayout;
    textButton_ = new QRadioButton(QStringLiteral("&C.文字型"), this);
    numberButton_ = new QRadioButton(QStringLiteral("&N.数值型"), this);
    SetControlId(textButton_, res::kNumFormatText);
    SetControlId(numberButton_, res::kNumFormatNumber);
    kinds->addWidget(textButton_);
    kinds->addWidget(numberButton_);
    keepBox_ = new QCheckBox(QStringLiteral("保持原状"), this);
    SetControlId(keepBox_, res::kNumFormatKeep);
    kinds->addWidget(keepBox_);
    layout->addLayout(kinds);
    auto* grid = new QGridLayout;
    minimumBox_ = new QSpinBox(this);
    maximumBox_ = new QSpinBox(this);
    SetControlId(minimumBox_, res::kNumFormatMinimum);
    SetControlId(maximumBox_, res::kNumFormatMaximum);
    for (QSpinBox* box : {minimumBox_, maximumBox_}) {
        box->setSuffix(QStringLiteral(" 位小数"));
        box->setRange(0, kMostDecimals);
    }
    grid->addWidget(new QLabel(QStringLiteral("至少保留"), this), 0, 0);
    grid->addWidget(minimumBox_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("最多保留"), this), 1, 0);
    grid->addWidget(maximumBox_, 1, 1);
    layout->addLayout(grid);
    auto* frame = new QGroupBox(QStringLiteral("格式预览"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    preview_ = new PreviewBox(*this, frame);
    SetControlId(preview_, res::kNumFormatPreview);
    frameLayout->addWidget(preview_);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    layout->addLayout(buttons);
    // Reads all the controls whichever one changed, so the spin boxes must already hold the
    // members' values when it runs; otherwise it would overwrite the bounds.
    const auto changed = [this] {
        text_ = textButton_->isChecked();
        keep_ = keepBox_->isChecked();
        minimum_ = minimumBox_->value();
        maximum_ = maximumBox_->value();
        UpdateControls();
    };
    // The number button needs no connection: the two radio buttons share a parent and exclude each
    // other, so choosing either toggles this one.
    connect(textButton_, &QRadioButton::toggled, this, changed);
    connect(keepBox_, &QCheckBox::toggled, this, changed);
    connect(minimumBox_, &QSpinBox::valueChanged, this, changed);
    connect(maximumBox_, &QSpinBox::valueChanged, this, changed);
}

void CBbNumFormatDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    UpdateControls();
}

void CBbNumFormatDlg::UpdateControls() {
    const bool spins = !text_ && !keep_;
    // Each bound limits the other.
    const QSignalBlocker blockMinimum(minimumBox_);
    // Setting a range can move a box's value and emit valueChanged. Unblocked, the handler would
    // read one box updated and the other not, and call this method again.
    const QSignalBlocker blockMaximum(maximumBox_);
    // The ranges come before the values, because setValue clamps to the range in force. With
    // bounds 2 and 4 the minimum box allows 0 to 4 and the maximum box 2 to 6.
    minimumBox_->setRange(0, maximum_);
    maximumBox_->setRange(minimum_, kMostDecimals);
    minimumBox_->setValue(minimum_);
    maximumBox_->setValue(maximum_);
    minimumBox_->setEnabled(spins);
    maximumBox_->setEnabled(spins);
    preview_->update();
}

void CBbNumFormatDlg::DoDataExchange(bool save) {
    // Nothing to read back, as the members follow the controls while the dialog is open.
    if (save) return;
    // Without the blockers setChecked would run the constructor's handler, which copies the spin
    // boxes into the bounds. Before UpdateControls has filled them they hold 0, and the bounds
    // given to the dialog would be lost.
    const QSignalBlocker blockText(textButton_);
    const QSignalBlocker blockNumber(numberButton_);
    const QSignalBlocker blockKeep(keepBox_);
    textButton_->setChecked(text_);
    numberButton_->setChecked(!text_);
    keepBox_->setChecked(keep_);
}

bool CBbNumFormatDlg::GetDecimals(int& minimum, int& maximum) const {
    // The two outputs are left untouched in this case, so the caller must test the result before
    // using them.
    if (keep_) return false;
    minimum = text_ ? -1 : minimum_;
    maximum = text_ ? 0 : maximum_;
    return true;
}

QStringList CBbNumFormatDlg::PreviewLines() const {
    if (text_) return {QStringLiteral("Quibra软件公司")};
    // Shows the sample cut to `length` characters and its formatted value. "123." takes 4
    // characters, so n + 4 shows n decimals.
    const auto line = [this](std::size_t length) {
        const std::string prefix(kSample.substr(0, std::min(length, kSample.size())));
        return QString::fromStdString(prefix + "-->" +
                                      FormatNumber(TextToDouble(prefix), 0, minimum_, maximum_));
    };
    if (minimum_ == 0 && maximum_ == 0) return {QStringLiteral("123.1 --> 123")};
    QStringList lines{QString::fromStdString("123 --> " + FormatNumber(123, 0, minimum_, maximum_))};
    // Picks samples with exactly as many decimals as a bound and with one more, leaving out
    // repeats. Bounds 1 and 4 give lengths 5, 6, 8 and 9. With bounds 2 and 3, one more than the
    // minimum is the maximum itself, so three lengths remain: 6, 7 and 8.
    std::vector<int> lengths;
    if (minimum_ > 0 && maximum_ == minimum_)
        lengths = {minimum_ + 4, minimum_ + 5};
    else if (minimum_ > 0 && maximum_ == minimum_ + 1)
        lengths = {minimum_ + 4, maximum_ + 4, maximum_ + 5};
    else if (minimum_ > 0)
        lengths = {minimum_ + 4, minimum_ + 5, maximum_ + 4, maximum_ + 5};
    else
        lengths = {maximum_ + 4, maximum_ + 5};
    for (const int length : lengths)
        lines << line(static_cast<std::size_t>(length));
    return lines;
}
