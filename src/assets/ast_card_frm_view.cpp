/*
 * Runs the form pane of the card window: it lays edit controls over the boxes of the drawn card
 * and carries values between them and the document's m_Card. Tables bind the controls to places,
 * members, word lists and checks. Handlers call ControlsToCard before they use the card and
 * CardToControls after changing it, while m_bExchanging mutes the code edits' change handler. Save
 * follows account codes changed by others, runs the checks, replaces the stored row in one
 * transaction and then renews the saved copy, the loaded row and, for a new code, the list.
 */
#include "assets/ast_card_frm_view.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "assets/ast_card_doc.h"
#include "assets/ast_card_list_view.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "core/store_refusal.h"
#include "forms/form_page_draw.h"
#include "ledger/account_subject_dlg.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/asset_ids.h"
#include "ui/code_list_dlg.h"
#include "ui/kw_edit.h"
#include "ui/word_combo.h"

namespace {

constexpr int kControlHeight = 22;
constexpr int kButtonWidth = 24;
constexpr int kRemarksLimit = 250;
constexpr char kCodeInput[] = "STRING 0123456789-";
// Characters the word lists keep out of their words.
constexpr char kWordCharacters[] = "'|[]\\";

// Where a control lies on the card: `indent` from the box's left edge (negative: left of it) and,
// unless it keeps its own width, as wide as the box less the indent and `rightGap`.
struct Place {
    int id;
    // The index of the box in the document's table of 42; -1 for a control that keeps its fixed
    // place.
    int field;
    int indent;
    int rightGap;  // -1: the control keeps its width
};

// An edit with a chooser leaves 36 free on its right. Its button hangs on the next box with indent
// -30, so at a width of 24 it fills that gap from 30 to 6 before the border.
constexpr std::array<Place, 21> kPlaces{{
    {res::kAstCode, 1, 10, 36},
    {res::kAstChooseCode, 2, -30, -1},
    {res::kAstSpecification, 5, 10, 10},
    {res::kAstLocation, 7, 10, 10},
    {res::kAstDepartment, 9, 10, 10},
    {res::kAstQuantity, 13, 10, 10},
    {res::kAstUnit, 15, 10, 10},
    {res::kAstPrice, 17, 10, 10},
    {res::kAstInstallation, 19, 10, 10},
    {res::kAstSalvage, 21, 10, 10},
    {res::kAstDepreciationAccount, 23, 10, 36},
    {res::kAstChooseDepreciationAccount, 24, -30, -1},
    {res::kAstExpenseAccount, 26, 10, 36},
    {res::kAstChooseExpenseAccount, 27, -30, -1},
    {res::kAstAcquired, 29, 10, 10},
    {res::kAstMethod, 31, 10, 10},
    {res::kAstWorkUnit, 33, 10, 10},
    {res::kAstLife, 35, 10, 10},
    {res::kAstPeriods, 39, 10, 10},
    {res::kAstRemarks, 41, 10, 10},
    {res::kAstChooseGroup, -1, 0, -1},
}};

// Ties a control to a text member of the card, so both directions of the exchange run over one
// table.
struct TextBinding {
    int id;
    std::string CAstRecord::*member;
};
// The method and the remarks are missing here because they need a conversion of their own in
// ControlsToCard and CardToControls.
constexpr std::array<TextBinding, 9> kTexts{{
    {res::kAstCode, &CAstRecord::KNO},
    {res::kAstSpecification, &CAstRecord::ggtz},
    {res::kAstLocation, &CAstRecord::cfdd},
    {res::kAstDepartment, &CAstRecord::sybm},
    {res::kAstUnit, &CAstRecord::dw},
    {res::kAstDepreciationAccount, &CAstRecord::MO},
    {res::kAstExpenseAccount, &CAstRecord::ZO},
    {res::kAstAcquired, &CAstRecord::BT},
    {res::kAstWorkUnit, &CAstRecord::gb},
}};

struct NumberBinding {
    int id;
    double CAstRecord::*member;
    // Used twice: as the limit when typing and as the precision when the value is shown.
    int decimals;
};
constexpr std::array<NumberBinding, 6> kNumbers{{
    {res::kAstQuantity, &CAstRecord::nu, 6},
    {res::kAstPrice, &CAstRecord::mmy, 2},
    {res::kAstInstallation, &CAstRecord::Amy, 2},
    {res::kAstSalvage, &CAstRecord::zy, 2},
    {res::kAstLife, &CAstRecord::uy, 6},
    {res::kAstPeriods, &CAstRecord::zt, 6},
}};

struct WordList {
    int id;
    int list;
    // The most characters the combo's edit line accepts.
    int limit;
};
constexpr std::array<WordList, 5> kWordLists{{
    {res::kAstSpecification, res::kAstWordsSpecification, 60},
    {res::kAstLocation, res::kAstWordsLocation, 60},
    {res::kAstDepartment, res::kAstWordsDepartment, 30},
    {res::kAstUnit, res::kAstWordsUnit, 10},
    {res::kAstWorkUnit, res::kAstWordsWorkUnit, 10},
}};

// The three subject codes: their edit, chooser button, code and name.
struct SubjectField {
    int edit;
    int button;
    std::string CAstRecord::*code;
    std::string CAstRecord::*name;
};
// OnEnter pairs these rows with its own table by index, so the order of code, depreciation and
// expense account must stay the same in both.
constexpr std::array<SubjectField, 3> kSubjects{{
    {res::kAstCode, res::kAstChooseCode, &CAstRecord::KNO, &CAstRecord::sKnoName},
    {res::kAstDepreciationAccount, res::kAstChooseDepreciationAccount, &CAstRecord::MO, &CAstRecord::sMoName},
    {res::kAstExpenseAccount, res::kAstChooseExpenseAccount, &CAstRecord::ZO, &CAstRecord::sZoName},
}};

// The form's list of the methods, in the order of their digits.
constexpr std::array<const char*, 4> kMethods{"平均年限法", "工作量法", "年数总和法", "双倍余额递减法"};

// ---- The checks of a save, in order: the first that fails names its message and control.
struct Check {
    // The card is not const because the check of the work unit also empties it.
    bool (*passes)(CAstRecord& card);
    const char* message;
    int focus;
};

// Lets a zero that arithmetic left slightly negative pass as zero: -0.000001 is accepted, -0.01 is
// not.
constexpr double kTolerance = 0.00001;

// Both parts have a fixed length, so for digits the text comparison orders like the numbers.
// "202403" passes; "202413" fails on the month, "099912" on the year and "20243" on its length.
bool AcquiredIsYearMonth(const std::string& bt) {
    if (bt.size() != 6) return false;
    const std::string year = bt.substr(0, 4);
    const std::string month = bt.substr(4);
    return year >= "1000" && month >= "01" && month <= "12";
}

constexpr std::array<Check, 10> kChecks{{
    {[](CAstRecord& c) { return c.zy >= -kTolerance; }, "残值应不小于零！", res::kAstSalvage},
    {[](CAstRecord& c) { return c.zt >= -kTolerance; }, "本期折旧期长(或工作量)应不小于零！",
     res::kAstPeriods},
    {[](CAstRecord& c) { return c.uy >= -kTolerance; }, "使用年限(或总工作量)应不小于零！", res::kAstLife},
    {[](CAstRecord& c) { return c.nu >= 0.9999; }, "数量应不小于1！", res::kAstQuantity},
    {[](CAstRecord& c) { return c.mmy >= -kTolerance; }, "买价应不小于零！", res::kAstPrice},
    {[](CAstRecord& c) { return c.Amy >= -kTolerance; }, "安装费应不小于零！", res::kAstInstallation},
    {[](CAstRecord& c) { return c.K >= 0 && c.K <= 3; }, "折旧方法不正确！", res::kAstMethod},
    {[](CAstRecord& c) { return !c.dw.empty(); }, "未给出固定资产计量单位！", res::kAstUnit},
    {[](CAstRecord& c) {
         // Only method 1 has a work unit. For the others it is emptied and the check passes, so a
         // unit left from an earlier choice is not stored.
         if (c.K != 1) c.gb.clear();
         return c.K != 1 || !c.gb.empty();
     },
     "未给出固定资产工作量的计量单位！", res::kAstWorkUnit},
    {[](CAstRecord& c) { return AcquiredIsYearMonth(c.BT); }, "未录入有效的固定资产购建年月！",
     res::kAstAcquired},
}};

struct SubjectCheck {
    std::string CAstRecord::*code;
    const char* message;
    int focus;
};
// Kept apart from kChecks because these need the database; they run only after all the plain
// checks have passed.
constexpr std::array<SubjectCheck, 3> kSubjectChecks{{
    {&CAstRecord::KNO, "固定资产应为最低级会计科目！", res::kAstCode},
    {&CAstRecord::MO, "累计折旧科目应为最低级会计科目！", res::kAstDepreciationAccount},
    {&CAstRecord::ZO, "折旧费科目应为最低级会计科目！", res::kAstExpenseAccount},
}};

// An amount as the number edits take it: no thousands commas, no trailing zeros.
std::string PlainNumber(double x, int decimals) {
    std::string text = FixedText(x, decimals);
    // Without a decimal point the zeros belong to the number, so "100" must stay. "12.50" becomes
    // "12.5", and "100.00" becomes "100." and then loses the point.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative amount can round to "-0.00" and be cut to "-0", which would look odd in an
    // edit.
    return text == "-0" ? "0" : text;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Reads a line edit or a combo alike; a null or other control gives an empty text, because
// qobject_cast then yields null.
std::string TextOf(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text().toStdString();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText().toStdString();
    return {};
}

void SetTextOf(QWidget* control, const std::string& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(Q(text));
    if (auto* combo = qobject_cast<QComboBox*>(control)) combo->setEditText(Q(text));
}

}  // namespace

CAstCardFrmView::CAstCardFrmView(CAstCardDoc* doc, QWidget* parent)
    : CKwCardFrmView(doc, parent), m_pAstDoc(doc) {
    // The form registers itself with the document, which reaches it through FormView for saving
    // and for reading the controls.
    if (m_pAstDoc) m_pAstDoc->SetFormView(this);
    CreateControls();
}

void CAstCardFrmView::CreateControls() {
    QWidget* form = Form();
    auto* caption = new QLabel("固定资产类组对应的会计科目：", form);
    caption->setGeometry(10, 4, 180, kControlHeight);
    // Enters a control in m_Controls under its id and sets only its height; the width comes from
    // the caller or from OnUpdate.
    const auto add = [this](int id, QWidget* control) {
        control->resize(control->width(), kControlHeight);
        m_Controls[id] = control;
        return control;
    };
    const auto edit = [&](int id) { return static_cast<CKwEdit*>(add(id, new CKwEdit(form))); };
    const auto button = [&](int id, const char* text) {
        auto* pushed = new QPushButton(text, form);
        // Enter is handled by the event filter, so a button must not claim it as a default.
        pushed->setAutoDefault(false);
        pushed->resize(kButtonWidth, kControlHeight);
        add(id, pushed);
        connect(pushed, &QPushButton::clicked, this, [this, id] {
            if (id == res::kAstChooseGroup) {
                ChooseGroup();
            } else {
                ChooseSubject(id);
            }
        });
        return pushed;
    };

    CKwEdit* groupCode = edit(res::kAstGroupCode);
    CKwEdit* groupName = edit(res::kAstGroupName);
    for (CKwEdit* group : {groupCode, groupName}) {
        // The group is only displayed here and changes through its chooser button; EnableControls
        // leaves these two alone for the same reason.
        group->setReadOnly(true);
        group->setEnabled(false);
    }
    groupCode->setGeometry(195, 4, 80, kControlHeight);
    groupName->setGeometry(280, 4, 150, kControlHeight);
    button(res::kAstChooseGroup, "&B")->setGeometry(435, 4, 30, kControlHeight);

    for (int id : {res::kAstCode, res::kAstDepreciationAccount, res::kAstExpenseAccount}) {
        edit(id)->SetInputMode(kCodeInput, 25);
        // textChanged also fires when the program sets the text, which is why OnCodeChanged tests
        // m_bExchanging.
        connect(static_cast<QLineEdit*>(m_Controls[id]), &QLineEdit::textChanged, this,
                [this, id] { OnCodeChanged(id); });
    }
    button(res::kAstChooseCode, "...");
    button(res::kAstChooseDepreciationAccount, "...");
    button(res::kAstChooseExpenseAccount, "...");
    // Six characters are the length AcquiredIsYearMonth asks for.
    edit(res::kAstAcquired)->SetInputMode("STRING DIGIT", 6);
    for (const NumberBinding& number : kNumbers)
        edit(number.id)->SetInputMode("NUMBER", 14, number.decimals);
    for (const WordList& words : kWordLists)
        add(words.id, new CKwWordComboBox(form));

    m_pMethod = static_cast<QComboBox*>(add(res::kAstMethod, new QComboBox(form)));
    for (const char* method : kMethods)
        m_pMethod->addItem(method);
    // activated comes only from the user's choice, so setting the index in CardToControls does not
    // lead back here.
    connect(m_pMethod, &QComboBox::activated, this, [this] { OnMethodCloseUp(); });

    m_pRemarks = static_cast<QPlainTextEdit*>(add(res::kAstRemarks, new QPlainTextEdit(form)));
    connect(m_pRemarks, &QPlainTextEdit::textChanged, this, [this] {
        // The remarks column holds 250 characters.
        const QString text = m_pRemarks->toPlainText();
        // Setting the shortened text fires this handler again; the text is then at the limit and
        // the second call changes nothing.
        if (text.size() > kRemarksLimit) m_pRemarks->setPlainText(text.left(kRemarksLimit));
    });

    for (auto& [id, control] : m_Controls) {
        // In an editable combo the inner line edit receives the keys, so it needs the filter as
        // well as the combo.
        control->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
}

void CAstCardFrmView::SetUpControls() {
    CDaoDatabase* db = m_pAstDoc ? m_pAstDoc->GetDatabase() : nullptr;
    for (const WordList& words : kWordLists) {
        // The cast relies on CreateControls having made a word combo for every row of kWordLists.
        auto* combo = static_cast<CKwWordComboBox*>(m_Controls[words.id]);
        combo->LoadWords(1, words.list, db, kWordCharacters);
        if (QLineEdit* line = combo->lineEdit()) {
            // Qt does not run a filter twice when it is installed again on the same object, so
            // repeating this is harmless.
            line->installEventFilter(this);
            line->setMaxLength(words.limit);
        }
    }
}

QWidget* CAstCardFrmView::Control(int id) const {
    // A lookup with find does not add an empty entry for an unknown id, as the index operator
    // would.
    const auto found = m_Controls.find(id);
    return found == m_Controls.end() ? nullptr : found->second;
}

void CAstCardFrmView::OnInitialUpdate() {
    CKwCardFrmView::OnInitialUpdate();
    // The words and length limits are set up before ShowCard writes the card's texts into the
    // combos.
    SetUpControls();
    ShowCard();
}

void CAstCardFrmView::OnUpdate() {
    CKwCardFrmView::OnUpdate();
    CCardLayout* layout = GetCardLayout(m_pAstDoc);
    if (!layout) return;
    for (const Place& place : kPlaces) {
        QWidget* control = Control(place.id);
        // Skips the group's button, which has no box, and every control while the layout has no
        // fields yet.
        if (!control || place.field < 0 || place.field >= static_cast<int>(layout->fields.size())) continue;
        const KwRect box = layout->GetFieldRect(place.field, false);
        if (place.rightGap >= 0) {
            const int height = place.id == res::kAstRemarks ? box.bottom - box.top - 6 : kControlHeight;
            // A code box 200 wide leaves 200 - 10 - 36 = 154 for its edit. The lower limit of 20
            // keeps a control usable in a very narrow box.
            control->resize(std::max(20, box.right - box.left - place.indent - place.rightGap), height);
        }
        PlaceField(control, place.field, place.indent, false);
    }
}

void CAstCardFrmView::OnDraw(CFormDC& dc) {
    if (!dc.IsPrinting() || !m_pAstDoc) {
        CKwCardFrmView::OnDraw(dc);
        return;
    }
    // On paper there are no controls, so the covered boxes must carry their values while the page
    // is drawn. They are emptied again afterwards because the screen draws from the same fields.
    m_pAstDoc->BuildCardFields(true);
    CKwCardFrmView::OnDraw(dc);
    m_pAstDoc->BuildCardFields(false);
}

// Takes over only what the controls hold. The subject names and the calculated amounts have no
// control and keep their values in the card.
void CAstCardFrmView::ControlsToCard() {
    if (!m_pAstDoc) return;
    CAstRecord& card = m_pAstDoc->m_Card;
    for (const TextBinding& text : kTexts)
        card.*text.member = TextOf(Control(text.id));
    for (const NumberBinding& number : kNumbers)
        card.*number.member = TextToDouble(TextOf(Control(number.id)));
    // Without a choice the index is -1, which the method check of a save refuses.
    card.K = m_pMethod->currentIndex();
    // The column keeps the line breaks of the remarks as CR LF.
    card.bz = StrReplace(m_pRemarks->toPlainText().toStdString(), "\n", "\r\n");
}

void CAstCardFrmView::CardToControls() {
    if (!m_pAstDoc) return;
    const CAstRecord& card = m_pAstDoc->m_Card;
    // The former state is restored at the end instead of false, so a call made during another
    // exchange does not end the outer one's muting.
    const bool exchanging = m_bExchanging;
    m_bExchanging = true;
    SetTextOf(Control(res::kAstGroupCode), m_pAstDoc->m_GroupSubject.GetCode());
    SetTextOf(Control(res::kAstGroupName), m_pAstDoc->m_GroupSubject.GetName());
    for (const TextBinding& text : kTexts)
        SetTextOf(Control(text.id), card.*text.member);
    for (const NumberBinding& number : kNumbers)
        SetTextOf(Control(number.id), PlainNumber(card.*number.member, number.decimals));
    // A method outside the list is shown as no choice at all.
    m_pMethod->setCurrentIndex(card.K >= 0 && card.K < m_pMethod->count() ? card.K : -1);
    const QString remarks = Q(StrReplace(card.bz, "\r\n", "\n"));
    // Setting equal text would still throw away the cursor position and the undo history, and this
    // runs after each change of a code.
    if (m_pRemarks->toPlainText() != remarks) m_pRemarks->setPlainText(remarks);
    m_bExchanging = exchanging;
}

void CAstCardFrmView::ShowCard() {
    if (!m_pAstDoc) return;
    CardToControls();
    // From here on the card counts as unchanged until a control or the program alters it.
    m_pAstDoc->m_SavedCard = m_pAstDoc->m_Card;
    EnableControls();
    Redraw();
}

void CAstCardFrmView::EnableControls() {
    const bool editable = CAstCardDoc::MayEdit();
    for (auto& [id, control] : m_Controls) {
        if (id == res::kAstGroupCode || id == res::kAstGroupName) continue;
        control->setEnabled(editable);
    }
    // Comes after the loop, which has just enabled every control for an editor: the work unit is
    // open for method 1 only.
    if (QWidget* workUnit = Control(res::kAstWorkUnit))
        workUnit->setEnabled(editable && m_pAstDoc && m_pAstDoc->m_Card.K == 1);
}

void CAstCardFrmView::Redraw() {
    // The uncovered boxes, such as the names, are drawn from the fields and would otherwise keep
    // the former card's text.
    if (m_pAstDoc) m_pAstDoc->BuildCardFields(false);
    Form()->update();
}

void CAstCardFrmView::Focus(int id) {
    if (QWidget* control = Control(id)) control->setFocus(Qt::OtherFocusReason);
}

bool CAstCardFrmView::IsLowestSubject(const std::string& code) const {
    if (code.empty() || !m_pAstDoc || !m_pAstDoc->GetDatabase()) return false;
    CZwSubt subject(CZwSubt::ledgerMode);
    subject.SetCode(code);
    // Exactly one subject in the subtree means the code exists and has nothing below it. A code
    // with two sub-accounts would count 3, an unknown one 0, and both are refused.
    return subject.Load(m_pAstDoc->GetDatabase(), scopeSubtree) == 1;
}

void CAstCardFrmView::OnCodeChanged(int id) {
    // Ignores texts written by the program. Otherwise CardToControls would come back here in the
    // middle of its loop and ControlsToCard would read controls not yet filled.
    if (m_bExchanging || !m_pAstDoc) return;
    ControlsToCard();
    CAstRecord& card = m_pAstDoc->m_Card;
    for (const SubjectField& field : kSubjects) {
        if (field.edit != id) continue;
        const std::string& code = card.*field.code;
        // Leaves the loop but not the method: the card is still written back and redrawn for an
        // empty code.
        if (code.empty() || !m_pAstDoc->GetDatabase()) break;
        CZwSubt subject(CZwSubt::ledgerMode);
        subject.SetCode(code);
        if (subject.Load(m_pAstDoc->GetDatabase(), scopeSelf) > 0) card.*field.name = subject.GetName();
    }
    CardToControls();
    Redraw();
}

std::optional<ChosenCode> CAstCardFrmView::RunChooser(int kind, const std::string& preset) {
    // Takes the document for granted; the two callers test it first.
    return ChooseAccount(m_pAstDoc->GetDatabase(), kind, preset, this);
}

void CAstCardFrmView::ChooseSubject(int button) {
    if (!m_pAstDoc) return;
    for (const SubjectField& field : kSubjects) {
        if (field.button != button) continue;
        // Takes the typing over first. It gives the chooser the code on the screen as its preset
        // and keeps CardToControls below from writing older values over the other fields.
        ControlsToCard();
        CAstRecord& card = m_pAstDoc->m_Card;
        const std::optional<ChosenCode> chosen = RunChooser(kCodeChooseLowest, card.*field.code);
        if (!chosen) return;
        card.*field.code = chosen->code;
        // The card keeps one step for its codes: the chosen one counts as typed when its list was read.
        m_pAstDoc->m_TypedAt = std::min(m_pAstDoc->m_TypedAt, chosen->listedAt);
        CardToControls();
        // CardToControls has muted the change handler, so it is called by hand to fetch the name
        // of the chosen subject.
        OnCodeChanged(field.edit);
        Focus(field.edit);
        return;
    }
}

void CAstCardFrmView::ChooseGroup() {
    if (!m_pAstDoc) return;
    ControlsToCard();
    const std::string current = m_pAstDoc->m_GroupSubject.GetCode();
    const std::optional<ChosenCode> chosen = RunChooser(kCodeChooseAny, current);
    // Cancelling, or choosing the same group again, leaves the list and the card shown as they
    // are.
    if (!chosen || chosen->code == current) return;
    // The document gets the new group before the list is filled again.
    m_pAstDoc->SetGroupSubject(chosen->code);
    CardToControls();
    if (CAstCardListView* list = m_pAstDoc->ListView()) {
        list->FillList();
        // The first card of the new group is shown (selecting it loads it).
        if (list->GetItemCount() > 0) list->SelectItem(0);
    }
    Focus(res::kAstCode);
}

void CAstCardFrmView::OnMethodCloseUp() {
    if (!m_pAstDoc) return;
    ControlsToCard();
    CAstRecord& card = m_pAstDoc->m_Card;
    // The unit belongs to method 1; it goes at once, so the disabled box does not show one left
    // over.
    if (card.K != 1) card.gb.clear();
    if (QWidget* workUnit = Control(res::kAstWorkUnit))
        workUnit->setEnabled(card.K == 1 && CAstCardDoc::MayEdit());
    CardToControls();
}

void CAstCardFrmView::OnEnter() {
    if (!m_pAstDoc) return;
    ControlsToCard();
    QWidget* focused = window()->focusWidget();
    // The focus may lie in a combo's inner line edit; its parent is the control the form knows.
    if (focused && qobject_cast<QComboBox*>(focused->parentWidget())) focused = focused->parentWidget();
    const CAstRecord& card = m_pAstDoc->m_Card;
    // Each subject code goes on to the next field when it is a lowest-level subject, else to its chooser.
    constexpr std::array<std::array<int, 3>, 3> kNext{{
        {res::kAstCode, res::kAstSpecification, res::kAstChooseCode},
        {res::kAstDepreciationAccount, res::kAstExpenseAccount, res::kAstChooseDepreciationAccount},
        {res::kAstExpenseAccount, res::kAstAcquired, res::kAstChooseExpenseAccount},
    }};
    for (std::size_t i = 0; i < kNext.size(); ++i) {
        // Only the three subject codes are treated specially; from any other control the focus
        // simply moves on in the tab order.
        if (focused != Control(kNext[i][0])) continue;
        if (IsLowestSubject(card.*kSubjects[i].code)) {
            Focus(kNext[i][1]);
        } else {
            ChooseSubject(kNext[i][2]);
        }
        return;
    }
    focusNextChild();
}

bool CAstCardFrmView::eventFilter(QObject* watched, QEvent* event) {
    // The remarks are left out so that Enter starts a new line there.
    if (event->type() == QEvent::KeyPress && watched != m_pRemarks) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Enter on the number block carries the keypad modifier, which is masked out; with Shift,
        // Ctrl or Alt the key goes its normal way.
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
            (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            OnEnter();
            // Reports the key as used, so the control itself does not act on it too.
            return true;
        }
    }
    return CKwCardFrmView::eventFilter(watched, event);
}

// Returns the message and the control of the first failure, or nothing when the card may be
// stored. It works on m_Card, so the controls must have been read before, and it may empty the
// work unit.
std::optional<std::pair<const char*, int>> CAstCardFrmView::FirstFailedCheck() {
    CAstRecord& card = m_pAstDoc->m_Card;
    for (const Check& check : kChecks)
        if (!check.passes(card)) return std::pair{check.message, check.focus};
    for (const SubjectCheck& check : kSubjectChecks)
        if (!IsLowestSubject(card.*check.code)) return std::pair{check.message, check.focus};
    return std::nullopt;
}

// Compares the card's three accounts with the code changes made since m_TypedAt. It returns
// quietly when none is affected; otherwise it puts the new codes into the fields, moves the step
// on and throws. If expense account 6602-1 became 6602-8, the first save is refused with the field
// showing 6602-8, and the next one reads that code and goes on.
void CAstCardFrmView::FollowCardCode(const CAstRecord& card) {
    CDaoDatabase* db = m_pAstDoc->GetDatabase();
    const code_moves::Step typedAt = m_pAstDoc->m_TypedAt;
    const code_moves::Since since(db, typedAt);
    const struct {
        const std::string& code;
        std::string named;  // how the refusal names the account after the card
        int carriedInto;    // the field that takes the new code; 0 for the card's own code, its key
    } accounts[] = {
        {card.KNO, "的科目", 0},
        {card.MO, "的累计折旧科目“" + card.MO + "”", res::kAstDepreciationAccount},
        {card.ZO, "的折旧费科目“" + card.ZO + "”", res::kAstExpenseAccount},
    };
    // Every account is looked at: the step is taken once, so what it leaves untold stays so.
    std::string told;
    bool refused = false;  // a code gone, or the card's own: no field shows where it went
    for (const auto& account : accounts) {
        const auto now = since.Follow(code_refs::CodeKind::account, account.code, typedAt);
        // This account has not been touched since the step.
        if (!now) continue;
        told += std::string(told.empty() ? "" : "\n") + "卡片“" + card.KNO + "”" + account.named +
                "已被其他操作员" + (now->empty() ? std::string("删除") : "改为“" + *now + "”");
        if (now->empty() || !account.carriedInto) {
            refused = true;
            continue;
        }
        const bool exchanging = m_bExchanging;
        // The handler must stay mute here: it would read the controls into m_Card, and the loop
        // still refers to the codes in that card.
        m_bExchanging = true;
        SetTextOf(Control(account.carriedInto), *now);
        m_bExchanging = exchanging;
    }
    if (told.empty()) return;
    // Told once: the next save takes the codes as the fields show them then.
    m_pAstDoc->m_TypedAt = since.Last();
    throw StoreRefusal(told + (refused ? "，不能存盘！" : "，卡片中已随之改为新的代码，请核对后再存盘！"));
}

bool CAstCardFrmView::Save() {
    if (!m_pAstDoc || !m_pAstDoc->GetDatabase()) return false;
    // m_Card may lag behind the screen, and everything below works on m_Card.
    ControlsToCard();
    try {
        // Before the checks too: a code recoded since is no subject any more under its old code.
        FollowCardCode(m_pAstDoc->m_Card);
    } catch (const StoreRefusal& refusal) {
        platform::prompt().message(refusal.what(), platform::Icon::Stop);
        return false;
    }
    if (const auto failed = FirstFailedCheck()) {
        platform::prompt().message(failed->first, platform::Icon::Stop);
        Focus(failed->second);
        return false;
    }
    // The checks may have emptied the work unit: the screen shows what is stored.
    CardToControls();
    CAstRecord& card = m_pAstDoc->m_Card;
    // An unchanged card counts as saved without touching the database; the checks above have still
    // been run on it.
    if (card == m_pAstDoc->m_SavedCard) {
        Focus(res::kAstCode);
        return true;
    }
    CDaoDatabase* db = m_pAstDoc->GetDatabase();
    try {
        // The old row goes only together with the new one's arrival.
        platform::Transaction work(*db);
        // Looked at a second time inside the transaction, because another operator may have
        // changed a code between the first look and now.
        FollowCardCode(card);
        // The card shown under its own code replaces only the row it was loaded from; under another
        // code it is a new card, whose code is counted here, whatever the window loaded: another
        // operator may have stored a card under it meanwhile.
        if (card.KNO == m_pAstDoc->m_LoadedCode && !m_pAstDoc->m_LoadedRow.Empty())
            RefuseStaleCopy(db, m_pAstDoc->m_LoadedRow, "卡片“" + card.KNO + "”");
        else if (CAstRecord::Exists(card.KNO, db))
            throw StoreRefusal("卡片编号“" + card.KNO + "”已存在，不能存盘！");
        // An existing card is replaced by deleting and inserting; for a new code the test above
        // has shown that no row is there.
        CAstRecord::Delete(card.KNO, db);
        card.Insert(db);
        // The step is read inside the transaction but given to the document only after the commit,
        // so a failed save keeps the old step and the next attempt checks from there.
        const code_moves::Step savedAt = code_moves::Latest(db);
        work.commit();
        m_pAstDoc->m_TypedAt = savedAt;
    } catch (const StoreRefusal& refusal) {
        platform::prompt().message(refusal.what(), platform::Icon::Stop);
        return false;
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return false;
    }
    // A card the list does not show yet (saved under a new code, or a remembered code without a
    // row) joins it.
    const std::vector<std::string>& listed = m_pAstDoc->m_CardCodes;
    // Worked out before the saved copy is overwritten below, since it compares with the code last
    // saved.
    const bool newCode = m_pAstDoc->m_SavedCard.KNO != card.KNO ||
                         std::find(listed.begin(), listed.end(), card.KNO) == listed.end();
    // Set before the list is refilled, so that GetSavePrompt finds nothing unsaved if the
    // selection leads to it.
    m_pAstDoc->m_SavedCard = card;
    if (newCode) {
        if (CAstCardListView* list = m_pAstDoc->ListView()) {
            list->FillList();
            list->FindItem(card.KNO);
        }
    }
    // Taken again after the work on the list, so the saved copy equals m_Card whatever the
    // selection did to it.
    m_pAstDoc->m_SavedCard = m_pAstDoc->m_Card;
    // The row just written becomes the one the next save compares with; without this the
    // operator's own save would look like a change by someone else.
    m_pAstDoc->TakeLoadedRow(card.KNO);
    Focus(res::kAstCode);
    return true;
}
