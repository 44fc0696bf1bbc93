/*
 * Edits one template head or one template line in a small dialog and writes it to the database on
 * confirmation. Both dialogs keep the record as loaded and the number it was opened under, build a
 * fresh record from the fields, and for a change hand all of it to the store, which refuses when
 * the stored row has changed or gone. Only a stored record replaces the kept one and is logged.
 * The line dialog also remembers the step its account codes belong to, so that code changes made
 * since are carried into the texts before they are saved.
 */
#include "ledger/entry_template_dlg_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "core/op_log.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/currency_dlg_edit.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "res/ledger_setup_dlg_ids.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kLedgerModule = 1;
constexpr int kLogTemplates = 6;
constexpr int kLogTemplateLines = 3;
// The number fields take three characters, so no suggestion goes beyond 999.
constexpr long kHighestNumber = 999;
constexpr int kNameWidth = 40;
constexpr int kAccountWidth = 200;
constexpr int kFormulaWidth = 250;
constexpr int kChooseAnyOrPattern = 3;
constexpr const char* kTextFilter = "STRING NOT |[]'";

// The answer is false in every case, so a validation can return the call itself. The focus moves
// to the field in question once the message was shown.
bool Refuse(const std::string& text, QWidget* field, bool captioned, platform::Icon icon) {
    platform::prompt().show(
        {text, captioned ? kSetupMessageCaption : std::string(), platform::Buttons::Ok, icon});
    field->setFocus();
    return false;
}

// Two texts that are no numbers compare equal here, as both parse to nothing; the validations
// therefore parse the typed number before they come to this.
bool SameNumber(const std::string& a, const std::string& b) {
    return ParseTemplateNumber(a) == ParseTemplateNumber(b);
}

std::string Text(const CKwEdit* edit) {
    return edit->text().toStdString();
}

}  // namespace

// ---- Dialog 874

CZwTemplateNameDlg::CZwTemplateNameDlg(CDaoDatabase* db, CZwTemplateHead head, bool add, QWidget* parent)
    : CKwPlaceDlg(res::kDlgTemplateName, parent),
      db_(db),
      head_(std::move(head)),
      add_(add),
      openedNumber_(head_.m_strNo),
      number_(new CKwEdit(this)),
      name_(new CKwEdit(this)),
      flag_(new QComboBox(this)) {
    SetControlId(number_, res::kTemplateNumberEdit);
    SetControlId(name_, res::kTemplateNameEdit);
    SetControlId(flag_, res::kTemplateFlagCombo);
    // Only the length is limited here; Validate refuses anything but digits.
    number_->setMaxLength(3);
    name_->SetInputMode("STRING NOT |[]'\"", kNameWidth);
    // The digits are added in order, so an item's index is the flag's value; loading and saving
    // rely on that.
    for (char digit = '0'; digit <= '9'; ++digit)
        flag_->addItem(QString(QChar(digit)));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("模板序号："), this), 0, 0);
    layout->addWidget(number_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("模板名称："), this), 1, 0);
    layout->addWidget(name_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("取数标志："), this), 2, 0);
    layout->addWidget(flag_, 2, 1);
    layout->addWidget(AddButton(res::kTemplateNameOk, QStringLiteral("&S.确认")), 0, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 1, 2);
}

bool CZwTemplateNameDlg::OnCommand(int id) {
    if (id != res::kTemplateNameOk) return CKwPlaceDlg::OnCommand(id);
    OnOK();
    return true;
}

// A new template starts with the name and flag of the one it was started from.
void CZwTemplateNameDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    std::string number = head_.m_strNo;
    // With 41 as the highest number the dialog offers 42. With 999 as the highest the cap offers
    // 999 again, which is taken, so the operator has to find a free number.
    if (add_) number = std::to_string(std::min(NextAutDirNumber(db_), kHighestNumber));
    setWindowTitle(QString::fromUtf8(add_ ? "增加自动凭证模板目录..." : "修改自动凭证模板目录..."));
    number_->setText(QString::fromStdString(number));
    name_->setText(QString::fromStdString(head_.m_strName));
    // A stored flag outside 0 to 9 has no item in the box and shows as 0, which a save then writes
    // unless another is picked.
    flag_->setCurrentIndex(head_.m_nFlag >= 0 && head_.m_nFlag <= 9 ? head_.m_nFlag : 0);
}

// The number and the widths are checked before anything is written, so that a refused write can only
// mean that the number is taken.
bool CZwTemplateNameDlg::Validate() {
    // The typed values go into a record of their own, because head_ must stay as loaded for the
    // comparison in UpdateAutDir.
    CZwTemplateHead head;
    head.m_strNo = Text(number_);
    head.m_strName = Text(name_);
    if (head.m_strNo.empty())
        return Refuse("模板序号不能为空，请重输!", number_, false, platform::Icon::Stop);
    if (head.m_strName.empty())
        return Refuse("模板名称不能为空，请重输!", name_, false, platform::Icon::Stop);
    if (!ParseTemplateNumber(head.m_strNo))
        return Refuse("模板序号只能是数字，请重输!", number_, false, platform::Icon::Stop);
    // The width counts GBK bytes, not characters: twenty Chinese characters fill all 40.
    if (platform::gbkLength(head.m_strName) > kNameWidth)
        return Refuse("模板名称过长，请重输!", name_, false, platform::Icon::Stop);
    head.m_nFlag = std::max(flag_->currentIndex(), 0);

    LoadedCopy::State stale = LoadedCopy::State::Same;
    const bool stored =
        add_ ? InsertAutDir(head, db_) : UpdateAutDir(openedNumber_, head, db_, &head_, &stale);
    // Only UpdateAutDir sets the state, so a new template never stops here. It is asked before the
    // result because a stale head also comes back as not stored.
    if (stale != LoadedCopy::State::Same)
        return Refuse(StaleTemplateText(stale, openedNumber_, false), number_, true, platform::Icon::Stop);
    if (!stored) {
        // Finds out which message fits. Retyping 5 as "05" finds the template's own row, which
        // SameNumber keeps from being reported as taken.
        CZwTemplateHead taken;
        taken.Load(head.m_strNo, db_);
        const bool exists = !taken.m_strNo.empty() && (add_ || !SameNumber(head.m_strNo, openedNumber_));
        return Refuse(exists ? "模板序号已存在，请重输!" : "保存分录模板失败！", number_, true,
                      platform::Icon::Exclamation);
    }
    head_ = head;
    CKwOpLog(kLedgerModule, kLogTemplates, std::string(add_ ? "增加" : "修改") + "凭证分录模板");
    return true;
}

// ---- Dialog 873

CZwTemplateEditDlg::CZwTemplateEditDlg(CDaoDatabase* db, std::string templateNumber, CZwTemplateLine line,
                                       bool add, QWidget* parent, std::optional<code_moves::Step> shownAt)
    : CKwPlaceDlg(res::kDlgTemplateLine, parent),
      db_(db),
      template_(std::move(templateNumber)),
      line_(std::move(line)),
      shownAt_(shownAt),
      add_(add),
      openedNumber_(line_.m_strNo),
      number_(new CKwEdit(this)),
      summary_(new CKwEdit(this)),
      account_(new CKwEdit(this)),
      allSubs_(new QCheckBox(QStringLiteral("所有子目"), this)),
      usedSubs_(new QCheckBox(QStringLiteral("在使用子目"), this)),
      debit_(new QRadioButton(QStringLiteral("借方"), this)),
      credit_(new QRadioButton(QStringLiteral("贷方"), this)),
      formula_(new CKwEdit(this)),
      quantity_(new CKwEdit(this)) {
    SetControlId(number_, res::kTemplateLineNumberEdit);
    SetControlId(summary_, res::kTemplateLineSummaryEdit);
    SetControlId(account_, res::kTemplateLineAccountEdit);
    SetControlId(allSubs_, res::kTemplateLineAllSubs);
    SetControlId(usedSubs_, res::kTemplateLineUsedSubs);
    SetControlId(debit_, res::kTemplateLineDebit);
    SetControlId(credit_, res::kTemplateLineCredit);
    SetControlId(formula_, res::kTemplateLineFormulaEdit);
    SetControlId(quantity_, res::kTemplateLineQuantityEdit);
    number_->SetInputMode("STRING DIGIT", 3);
    summary_->SetInputMode(kTextFilter, kNameWidth);
    account_->SetInputMode("STRING 0123456789-\\;\"*?", kAccountWidth);
    formula_->SetInputMode(kTextFilter, kFormulaWidth);
    quantity_->SetInputMode(kTextFilter, kFormulaWidth);
    // The two boxes show one option: all sub-accounts, or only those in use.
    connect(allSubs_, &QCheckBox::toggled, usedSubs_, [this](bool on) { usedSubs_->setChecked(!on); });
    // The two connections do not chase each other: setChecked emits toggled only on a real change,
    // so the call coming back finds its box already right and the round ends.
    connect(usedSubs_, &QCheckBox::toggled, allSubs_, [this](bool on) { allSubs_->setChecked(!on); });

    auto* layout = new QGridLayout(this);
    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    layout->addWidget(label("&1.序号："), 0, 0);
    layout->addWidget(number_, 0, 1);
    layout->addWidget(label("&2.摘要："), 1, 0);
    layout->addWidget(summary_, 1, 1, 1, 2);
    layout->addWidget(label("&3.科目："), 2, 0);
    layout->addWidget(account_, 2, 1);
    auto* choose = AddButton(res::kTemplateLineChooseAccount, QStringLiteral("…"));
    layout->addWidget(choose, 2, 2);
    auto* subs = new QHBoxLayout;
    subs->addWidget(label("若此科目有子目，则取它的"));
    subs->addWidget(allSubs_);
    subs->addWidget(usedSubs_);
    layout->addLayout(subs, 3, 1, 1, 2);
    layout->addWidget(label("&4.方向："), 4, 0);
    auto* sides = new QHBoxLayout;
    sides->addWidget(debit_);
    sides->addWidget(credit_);
    layout->addLayout(sides, 4, 1);
    layout->addWidget(label("金额取数公式："), 5, 0);
    layout->addWidget(formula_, 5, 1, 1, 2);
    layout->addWidget(label("取数量外币数公式："), 6, 0);
    layout->addWidget(quantity_, 6, 1, 1, 2);
    layout->addWidget(AddButton(res::kTemplateLineOk, QStringLiteral("&S.确认")), 7, 1);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 7, 2);
}

bool CZwTemplateEditDlg::OnCommand(int id) {
    switch (id) {
        case res::kTemplateLineOk:
            OnOK();
            return true;
        case res::kTemplateLineChooseAccount:
            ChooseAccount();
            return true;
        default:
            return CKwPlaceDlg::OnCommand(id);
    }
}

void CZwTemplateEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    std::string number = line_.m_strNo;
    if (add_) number = std::to_string(std::min(NextAutCerNumber(template_, db_), kHighestNumber));
    setWindowTitle(
        QString::fromStdString((add_ ? "增加模板(" : "修改模板(") + template_ + ")分录取数公式..."));
    number_->setText(QString::fromStdString(number));
    summary_->setText(QString::fromStdString(line_.m_strSummary));
    account_->setText(QString::fromStdString(line_.m_strAccount));
    // Both boxes start unchecked. For option 0 the first call changes nothing and so emits
    // nothing; only the second one ticks a box. For option 1 the first call ticks its box and the
    // second finds nothing to change.
    usedSubs_->setChecked(line_.m_nOption != 0);
    allSubs_->setChecked(line_.m_nOption == 0);
    // Any direction but -1 shows as debit, and Validate reads the pair back as 1 or -1.
    debit_->setChecked(line_.m_nDirection != -1);
    credit_->setChecked(line_.m_nDirection == -1);
    formula_->setText(QString::fromStdString(line_.m_strFormula));
    quantity_->setText(QString::fromStdString(line_.m_strQuantityFormula));
    // The line's codes name what they named when the list read them: a change since is followed at OK.
    typedAt_ = shownAt_ ? *shownAt_ : code_moves::Latest(db_);
}

// Brings the codes in the three texts up to date with the code changes after typedAt_. The account
// is read as a pattern, the other two as formulas, and all three share the one step. An empty
// answer lets the save go on; any other text is the message to show instead. It must run before
// the line is stored, as it can rewrite the line.
std::string CZwTemplateEditDlg::FollowTypedCodes(CZwTemplateLine& line) {
    const code_moves::Since since(db_, typedAt_);
    const struct {
        std::string* text;
        CKwEdit* field;
        code_refs::TextSyntax syntax;
    } texts[] = {
        {&line.m_strAccount, account_, code_refs::TextSyntax::pattern},
        {&line.m_strFormula, formula_, code_refs::TextSyntax::formula},
        {&line.m_strQuantityFormula, quantity_, code_refs::TextSyntax::formula},
    };
    std::vector<code_moves::TypedField> fields;
    // The lambda copies the pointers in each, and writes a changed text both to the line about to
    // be stored and to the edit, so the two do not drift apart.
    for (const auto& each : texts)
        fields.push_back({*each.text, each.syntax, &typedAt_, [each](const std::string& now) {
                              *each.text = now;
                              each.field->setText(QString::fromStdString(now));
                          }});
    return code_moves::FollowTypedFields(since, fields, {.button = "确认", .texts = "分录中的代码"});
}

bool CZwTemplateEditDlg::Validate() {
    CZwTemplateLine line;
    line.m_strNo = Text(number_);
    line.m_strSummary = Text(summary_);
    line.m_strAccount = Text(account_);
    line.m_strFormula = Text(formula_);
    line.m_strQuantityFormula = Text(quantity_);
    line.m_nDirection = debit_->isChecked() ? 1 : -1;
    line.m_nOption = usedSubs_->isChecked() ? 1 : 0;
    // The first empty field in this order is reported; the quantity formula is absent because it
    // may stay empty.
    const struct {
        bool empty;
        const char* message;
        CKwEdit* field;
    } required[] = {
        {line.m_strNo.empty(), "分录序号不能为空，请重输!", number_},
        {line.m_strSummary.empty(), "分录摘要不能为空，请重输!", summary_},
        {line.m_strAccount.empty(), "会计科目不能为空，请重输!", account_},
        {line.m_strFormula.empty(), "分录金额取数分式不能为空，请重输!", formula_},
    };
    for (const auto& field : required)
        if (field.empty) return Refuse(field.message, field.field, true, platform::Icon::Exclamation);
    if (!ParseTemplateNumber(line.m_strNo))
        return Refuse("分录序号只能是数字，请重输!", number_, true, platform::Icon::Exclamation);

    LoadedCopy::State stale = LoadedCopy::State::Same;
    bool stored = false;
    std::string moved;
    {
        // The codes are followed under the write lock the store takes: no change comes in between.
        platform::Transaction work(*db_);
        moved = FollowTypedCodes(line);
        if (moved.empty())
            stored = add_ ? InsertAutCer(template_, line, db_)
                          : UpdateAutCer(template_, openedNumber_, line, db_, &line_, &stale);
        // The one commit for both steps; a refused or failed store leaves the block without it.
        if (stored) work.commit();
    }
    // Messages wait until the block has ended, so the write lock is not held while the operator
    // reads them.
    if (!moved.empty()) return Refuse(moved, account_, true, platform::Icon::Exclamation);
    if (stale != LoadedCopy::State::Same)
        return Refuse(StaleTemplateLineText(stale, template_, openedNumber_, false), number_, true,
                      platform::Icon::Stop);
    if (!stored) {
        // The refusal is explained after the fact: a line "3" counts as taken when "03" was typed,
        // but not if the line being changed was opened under 3 itself.
        CZwTemplateLineArray lines;
        ListAutCer(template_, lines, db_);
        const bool exists = (add_ || !SameNumber(line.m_strNo, openedNumber_)) &&
                            std::ranges::any_of(lines, [&](const CZwTemplateLine& other) {
                                return SameNumber(other.m_strNo, line.m_strNo);
                            });
        return Refuse(exists ? "分录序号已存在，请重输!" : "保存模板分录失败！", number_, true,
                      platform::Icon::Exclamation);
    }
    line_ = line;
    CKwOpLog(kLedgerModule, kLogTemplateLines, std::string(add_ ? "增加" : "修改") + "凭证分录模板记录");
    return true;
}

void CZwTemplateEditDlg::ChooseAccount() {
    // The leading :: picks the free function; without it the name would mean this method, which
    // takes no arguments.
    const auto chosen = ::ChooseAccount(db_, kChooseAnyOrPattern, Text(account_), this);
    // Leaving the chooser without a choice keeps both the account text and the step.
    if (!chosen) return;
    account_->setText(QString::fromStdString(chosen->code));
    // The fields share one step: the chosen code counts from the step its list was read at.
    typedAt_ = std::min(typedAt_, chosen->listedAt);
}
