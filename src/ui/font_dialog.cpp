/*
 * Lets the user choose face, size, colour and four effects, where any of them may stay as it is.
 * The codes passed in mark attributes without one common value, which start out unselected or on
 * Keep. Choices are held in the lists, effects_ and the colour members, and the preview is drawn
 * from them. Validate stores the chosen face and size as text, and ApplyFont then writes the
 * result to the caller's font and colour, with codes that now name what was set.
 */
#include "ui/font_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/measure_text.h"
#include "res/print_ids.h"
#include "ui/colour_picker.h"
#include "ui/print_fonts.h"
#include "ui/print_scan.h"

namespace {

constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;

// The two letters report an effect as switched on or off, for example 'G' and 'H' for bold.
struct EffectSpec {
    const char* tab;
    char onCode;
    char offCode;
};

// The position here is also the effect number used by effects_, the tabs, hasEffect and setEffect,
// so a new order must be carried through all of them.
constexpr EffectSpec kEffects[] = {
    {"加粗", 'G', 'H'}, {"斜体", 'A', 'B'}, {"下划线", 'C', 'D'}, {"删除线", 'E', 'F'}};

// Kept as text because the current height is looked up by its decimal string.
const char* const kSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                              "20", "22", "24", "26", "28", "36", "48", "72"};

// The faces the stored settings use come first, so they can be chosen by their own names.
const char* const kSettingFaces[] = {"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312"};

std::string code(char letter) {
    return {kFormatEsc, letter};
}

// Looks for the escape character and letter together, so the bare letter elsewhere in the string
// does not match.
bool hasCode(const std::string& codes, char letter) {
    return codes.find(code(letter)) != std::string::npos;
}

bool hasEffect(const KwLogFont& font, int effect) {
    switch (effect) {
        case CKwFontDlg::kBold:
            // Weights from 700 up count as bold. Switching bold on or off in setEffect stores
            // exactly 700 or 400, so a weight between them is not preserved.
            return font.lfWeight >= kBoldWeight;
        case CKwFontDlg::kItalic:
            return font.lfItalic != 0;
        case CKwFontDlg::kUnderline:
            return font.lfUnderline != 0;
        default:
            return font.lfStrikeOut != 0;
    }
}

void setEffect(KwLogFont& font, int effect, bool on) {
    const std::uint8_t flag = on ? 1 : 0;
    switch (effect) {
        case CKwFontDlg::kBold:
            font.lfWeight = on ? kBoldWeight : kNormalWeight;
            break;
        case CKwFontDlg::kItalic:
            font.lfItalic = flag;
            break;
        case CKwFontDlg::kUnderline:
            font.lfUnderline = flag;
            break;
        default:
            font.lfStrikeOut = flag;
    }
}

// A field drawn by a function of the dialog.
class PaintedField : public QWidget {
  public:
    PaintedField(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint)
        : QWidget(parent), paint_(std::move(paint)) {}

  protected:
    // The function runs at every repaint, so it has to read the dialog's current state, not values
    // copied at construction.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paint_(painter, rect());
    }

  private:
    std::function<void(QPainter&, const QRect&)> paint_;
};

QString toQ(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// The codes are moved into codes_ first, and everything after that reads the member, since the
// parameter no longer holds them.
CKwFontDlg::CKwFontDlg(const KwLogFont& font, ColorRef colour, std::string codes, QWidget* parent)
    : CKwDlg(res::kDlgFont, parent),
      font_(font),
      codes_(std::move(codes)),
      givenColour_(colour),
      currentColour_(colour),
      colourKnown_(!hasCode(codes_, 'Q')),
      faceList_(new QComboBox(this)),
      sizeList_(new QComboBox(this)),
      effectTabs_(new QTabBar(this)),
      effectButtons_(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("字体"));
    for (int effect = 0; effect < 4; ++effect) {
        const EffectSpec& spec = kEffects[effect];
        // Either letter means the effect has no single state, so the font's own flag is ignored
        // and the effect starts on Keep.
        if (hasCode(codes_, spec.onCode) || hasCode(codes_, spec.offCode))
            effects_[effect] = EffectState::Keep;
        else
            effects_[effect] = hasEffect(font_, effect) ? EffectState::On : EffectState::Off;
    }

    // An unknown colour shows as white with the keep text, so that it is not taken for a chosen
    // white.
    colourField_ = new PaintedField(this, [this](QPainter& painter, const QRect& rect) {
        const QRect inner = rect.adjusted(2, 2, -2, -2);
        painter.fillRect(inner, colourKnown_ ? ToQColor(currentColour_) : QColor(Qt::white));
        if (!colourKnown_) {
            painter.setPen(Qt::black);
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("保持原状"));
        }
    });
    preview_ = new PaintedField(this, [this](QPainter& painter, const QRect& rect) {
        painter.fillRect(rect.adjusted(2, 2, -2, -2), palette().color(QPalette::Window));
        const QRect text = rect.adjusted(4, 4, -4, -4);
        // Asked for again at each repaint, so the sample follows the lists and effects without a
        // stored copy.
        const KwLogFont font = PreviewFont();
        painter.setClipRect(text);
        painter.setFont(MakeDeviceFont(font, font.lfHeight, this));
        painter.setPen(ToQColor(PreviewColour()));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Quibra软件Good 598"));
    });
    SetControlId(faceList_, res::kFontFace);
    SetControlId(sizeList_, res::kFontSize);
    SetControlId(effectTabs_, res::kFontEffectTabs);
    SetControlId(colourField_, res::kFontColourField);
    SetControlId(preview_, res::kFontPreview);
    colourField_->setMinimumSize(60, 24);
    preview_->setMinimumSize(260, 80);

    auto* colourButton = new QToolButton(this);
    colourButton->setArrowType(Qt::DownArrow);
    BindCommand(colourButton, res::kFontColourButton);

    auto* effects = new QGroupBox(QStringLiteral("特殊效果"), this);
    auto* effectLayout = new QGridLayout(effects);
    effectLayout->addWidget(effectTabs_, 0, 0, 1, 3);
    const std::pair<int, const char*> radios[] = {
        {res::kFontEffectOn, "需要"}, {res::kFontEffectOff, "不需要"}, {res::kFontEffectKeep, "保持原状"}};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(radios[i].second), effects);
        // The command id doubles as the button's id in the group, which is how ShowEffect finds
        // the button for a state.
        effectButtons_->addButton(radio, radios[i].first);
        BindCommand(radio, radios[i].first);
        effectLayout->addWidget(radio, 1, i);
    }
    for (const EffectSpec& spec : kEffects)
        effectTabs_->addTab(QString::fromUtf8(spec.tab));

    auto* previewBox = new QGroupBox(QStringLiteral("预  览"), this);
    (new QVBoxLayout(previewBox))->addWidget(preview_);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("字体(&F)"), this), 0, 0);
    layout->addWidget(faceList_, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("字号(&S)"), this), 0, 1);
    layout->addWidget(sizeList_, 1, 1);
    layout->addWidget(effects, 2, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("颜色"), this), 3, 0);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colourField_, 1);
    colourRow->addWidget(colourButton);
    layout->addLayout(colourRow, 3, 1);
    layout->addWidget(previewBox, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    layout->addLayout(buttons, 5, 0, 1, 2);

    // activated comes from a user's choice and currentIndexChanged from any change of index. The
    // preselection in OnInitDialog therefore redraws the preview but does not mark the face or
    // size as changed.
    connect(faceList_, &QComboBox::activated, this, [this] { faceChanged_ = true; });
    connect(sizeList_, &QComboBox::activated, this, [this] {
        sizeChanged_ = true;
        colourChanged_ = true;
    });
    connect(faceList_, &QComboBox::currentIndexChanged, this, &CKwFontDlg::Redraw);
    connect(sizeList_, &QComboBox::currentIndexChanged, this, &CKwFontDlg::Redraw);
    connect(effectTabs_, &QTabBar::currentChanged, this, &CKwFontDlg::ShowEffect);
    // Comes after both painted fields exist: the first item added to an empty list changes its
    // index, which calls Redraw, and that uses both fields.
    FillLists();
}

void CKwFontDlg::FillLists() {
    QStringList faces;
    for (const char* face : kSettingFaces)
        faces << QString::fromUtf8(face);
    // A family already listed among the setting faces is not added twice.
    for (const QString& family : QFontDatabase::families())
        if (!faces.contains(family)) faces << family;
    faceList_->addItems(faces);
    for (const char* size : kSizes)
        sizeList_->addItem(QString::fromLatin1(size));
}

void CKwFontDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // Preselections show the caller's font; neither counts as a change.
    faceList_->setCurrentIndex(hasCode(codes_, 'O') ? -1 : faceList_->findText(toQ(font_.lfFaceName)));
    // A height that is not in the list, such as 13, gives -1 like an unknown size: nothing is
    // selected, and the preview keeps the height from font_.
    sizeList_->setCurrentIndex(hasCode(codes_, 'P') ? -1
                                                    : sizeList_->findText(QString::number(font_.lfHeight)));
    effectTabs_->setCurrentIndex(0);
    // Called directly because tab 0 is already current after the tabs were added, so setting it
    // again sends no signal.
    ShowEffect(0);
}

void CKwFontDlg::ShowEffect(int effect) {
    // A tab bar reports -1 when it has no current tab; effects_ must not be indexed with that.
    if (effect < 0 || effect > 3) return;
    currentEffect_ = effect;
    // Indexed by the numeric value of EffectState, so the order must stay On, Off, Keep.
    const int ids[] = {res::kFontEffectOn, res::kFontEffectOff, res::kFontEffectKeep};
    effectButtons_->button(ids[static_cast<int>(effects_[effect])])->setChecked(true);
}

void CKwFontDlg::SetCurrentEffect(EffectState state) {
    // The three radio buttons are shared by all four tabs, so the state goes to the effect whose
    // tab is current.
    effects_[currentEffect_] = state;
    ShowEffect(currentEffect_);
    Redraw();
}

bool CKwFontDlg::OnCommand(int id) {
    switch (id) {
        case res::kFontEffectOn:
            SetCurrentEffect(EffectState::On);
            return true;
        case res::kFontEffectOff:
            SetCurrentEffect(EffectState::Off);
            return true;
        case res::kFontEffectKeep:
            SetCurrentEffect(EffectState::Keep);
            return true;
        case res::kFontColourButton:
            OnColourButton();
            return true;
        default:
            return CKwDlg::OnCommand(id);
    }
}

void CKwFontDlg::OnColourButton() {
    // The lower left corner of the field in screen coordinates, which is where the picker drops
    // down.
    const QPoint below = colourField_->mapToGlobal(QPoint(0, colourField_->height()));
    CColorPickDlg picker(colourKnown_ ? currentColour_ : kNoColour, below.x(), below.y(),
                         colourField_->height(), this);
    // Cancelling leaves the colour, its known state and the change mark as they were.
    if (picker.exec() != Accepted) return;
    // The keep button also arrives here as Accepted. It makes the colour unknown, so the field
    // shows the keep text and ApplyFont leaves the colour out.
    colourKnown_ = picker.IsColourChosen();
    if (colourKnown_) {
        colourChanged_ = true;
        currentColour_ = picker.Colour();
    }
    Redraw();
}

void CKwFontDlg::Redraw() {
    colourField_->update();
    preview_->update();
}

KwLogFont CKwFontDlg::PreviewFont() const {
    // Starts from the caller's font and replaces what has a selection. Without a selected face or
    // size, or with an effect on Keep, the caller's value shows through.
    KwLogFont font = font_;
    if (faceList_->currentIndex() >= 0) font.lfFaceName = faceList_->currentText().toStdString();
    if (sizeList_->currentIndex() >= 0) font.lfHeight = sizeList_->currentText().toInt();
    for (int effect = 0; effect < 4; ++effect)
        if (effects_[effect] != EffectState::Keep)
            setEffect(font, effect, effects_[effect] == EffectState::On);
    return font;
}

bool CKwFontDlg::Validate() {
    // An empty text means unchanged. The index test covers a list without a selection, and a
    // preselected face the user never picked is not reported.
    faceText_ = faceChanged_ && faceList_->currentIndex() >= 0 ? faceList_->currentText().toStdString() : "";
    sizeText_ = sizeChanged_ && sizeList_->currentIndex() >= 0 ? sizeList_->currentText().toStdString() : "";
    return true;
}

// Needs the texts stored by Validate. The old codes are discarded, and a letter is added for each
// part written. If just a new face is picked for a plain font passed without codes, the result
// holds O, H, B, D and F: the face, then the four effects as off.
void CKwFontDlg::ApplyFont(KwLogFont& font, ColorRef& colour, std::string& codes) const {
    codes.clear();
    if (!faceText_.empty()) {
        font.lfFaceName = faceText_;
        codes += code('O');
    }
    if (!sizeText_.empty()) {
        if (const auto size = ScanInt(sizeText_)) font.lfHeight = *size;
        codes += code('P');
    }
    // Both tests are needed: after a colour is picked and then given up with the keep button,
    // colourChanged_ is still set but colourKnown_ is not.
    if (colourChanged_ && colourKnown_) {
        colour = currentColour_;
        codes += code('Q');
    }
    for (int effect = 0; effect < 4; ++effect) {
        // An effect on On or Off is written and reported even if the user never touched it; Keep
        // leaves both the font and the codes alone.
        if (effects_[effect] == EffectState::Keep) continue;
        const bool on = effects_[effect] == EffectState::On;
        setEffect(font, effect, on);
        codes += code(on ? kEffects[effect].onCode : kEffects[effect].offCode);
    }
}
