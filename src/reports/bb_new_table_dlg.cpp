/*
 * Asks for the number, name and reporting number of a mother table and a sub-table, with mode_
 * deciding which fields are open, what is proposed and what is checked. While the dialog is built,
 * Propose fills the public members from the catalogue and DoDataExchange shows them. Validate
 * reads the members and not the edits, so DoDataExchange(true) has to run before it. In modes 3
 * and 4 Validate also stores the change through Rename; in the others the checked values stay in
 * the members for the caller.
 */
#include "reports/bb_new_table_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

#include "core/typed_value.h"
#include "platform/prompt.h"
#include "res/report_ids.h"
#include "res/ui_ids.h"
#include "ui/kw_edit.h"

namespace {

struct Field {
    int id;
    const char* label;
    const char* input;
    int length;
};

// The order is shared with the value list in DoDataExchange, and the first three rows must be the
// mother table's, because the constructor tells the halves apart by index.
constexpr Field kFields[] = {
    {res::kNewTableMotherNo, "母表号:", "STRING DIGIT", 4},
    {res::kNewTableMotherName, "母表名:", "MDBSTRING", 60},
    {res::kNewTableMotherReportNo, "母表上报编号:", "MDBSTRING", 20},
    {res::kNewTableSubNo, "子表号:", "STRING 0123456789\\", 15},
    {res::kNewTableSubName, "子表名:", "MDBSTRING", 60},
    {res::kNewTableSubReportNo, "子表上报编号:", "STRING 0123456789\\", 15},
};

constexpr const char* kTitles[] = {"保存母表", "新增母、子表", "新增子表", "修改母表", "修改子表"};

// First column of the first row, or empty when there is no row or the value is null. The prefix is
// bound when it is not empty, so the SQL must contain ?1 in just that case.
std::string SelectText(CDaoDatabase* db, const std::string& sql, const std::string& prefix) {
    platform::Statement row(*db, sql);
    if (!prefix.empty()) row.bind(1, std::string_view(prefix));
    return row.step() && !row.isNull(0) ? row.text(0) : std::string();
}

// Reads the leading digits: "12a" gives 12. Empty, non-numeric or overflowing text gives 0, which
// Validate refuses as a table number.
int Decimal(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Sub-tables one level below `parent` (the mother table when empty).
std::string Children(int number, const std::string& parent) {
    const std::string where = " From bbInfo7 Where nNo=" + std::to_string(number) + " And sSubNo<>'' And ";
    if (parent.empty()) return where + "instr(sSubNo,'\\')=0";
    // Takes the codes that start with the parent and a separator and have no further separator.
    // For parent "1\2" the rest begins at character 3 + 2 = 5, so "1\2\3" counts and "1\2\3\4"
    // does not.
    return where + "substr(sSubNo,1,length(?1)+1)=?1||'\\' And instr(substr(sSubNo,length(?1)+2),'\\')=0";
}

}  // namespace

CBbNewTableDlg::CBbNewTableDlg(int mode, int number, const std::string& subNo, CDaoDatabase* db,
                               QWidget* parent)
    : CKwDlg(res::kDlgNewTable, parent), mode_(std::clamp(mode, 0, 4)), given_(number, subNo), db_(db) {
    // The catalogue queries separate levels by a backslash, so a code given with "/" is brought to
    // that form before it serves as a key.
    std::replace(given_.sSubNo.begin(), given_.sSubNo.end(), '/', '\\');
    setWindowTitle(QString::fromUtf8(kTitles[mode_]));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        edits_[i] = new CKwEdit(this);
        edits_[i]->SetInputMode(kFields[i].input, kFields[i].length);
        edits_[i]->setMaxLength(kFields[i].length);
        SetControlId(edits_[i], kFields[i].id);
        form->addRow(QString::fromUtf8(kFields[i].label), edits_[i]);
        const bool mother = i < 3;
        // Modes 0 and 3 open the mother fields, 2 and 4 the sub-table fields, and 1 opens both.
        if ((mother && (mode_ == 2 || mode_ == 4)) || (!mother && (mode_ == 0 || mode_ == 3)))
            edits_[i]->setEnabled(false);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kIdOk, QString::fromUtf8("确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QString::fromUtf8("取消")));
    layout->addLayout(buttons);
    Propose();
    DoDataExchange(false);
}

void CBbNewTableDlg::Propose() {
    m_strMotherNo = std::to_string(given_.nNo);
    // One above the greatest number in use, or 1 for an empty catalogue.
    if (mode_ <= 1)
        m_strMotherNo = std::to_string(GetSqlLong(db_, "Select 1+coalesce(max(nNo),0) From bbInfo7"));
    const int motherNo = Decimal(m_strMotherNo);
    if (mode_ == 1 || mode_ == 2) {
        const std::string& parent = mode_ == 2 ? given_.sSubNo : std::string();
        // The last level is compared as a number, since as text "9" would beat "10". With "1\2\9"
        // and "1\2\10" under parent "1\2", next is 11 and the proposal "1\2\11".
        const std::string next = SelectText(
            db_,
            parent.empty() ? "Select 1+coalesce(max(cast(sSubNo as integer)),0)" + Children(motherNo, parent)
                           : "Select 1+coalesce(max(cast(substr(sSubNo,length(?1)+2) as integer)),0)" +
                                 Children(motherNo, parent),
            parent);
        m_itemSub.sSubNo = parent.empty() ? next : parent + "\\" + next;
        m_itemSub.sNa = "月";
        if (mode_ == 2) {
            const std::string greatest =
                SelectText(db_, "Select max(rtrim(sNa))" + Children(motherNo, parent), parent);
            // Without children max() is null and SelectText returns empty, so the default name
            // stays.
            if (!greatest.empty()) m_itemSub.sNa = greatest;
        }
    }
    // Looks up the number the dialog was given, not the one proposed above. The rows kept here are
    // what Rename later receives as the shown state.
    if (m_itemMother.LoadNames(given_.nNo, {}, db_)) shownMother_ = m_itemMother;
    if (mode_ == 4 && m_itemSub.LoadNames(given_.nNo, given_.sSubNo, db_)) shownSub_ = m_itemSub;
}

void CBbNewTableDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
}

void CBbNewTableDlg::DoDataExchange(bool save) {
    std::string* values[] = {&m_strMotherNo,    &m_itemMother.sNa, &m_itemMother.srptNo,
                             &m_itemSub.sSubNo, &m_itemSub.sNa,    &m_itemSub.srptNo};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        if (save)
            *values[i] = edits_[i]->text().toStdString();
        else
            edits_[i]->setText(QString::fromStdString(*values[i]));
    }
}

// Returns false so that a check can refuse and leave Validate in one statement.
bool CBbNewTableDlg::Refuse(std::string_view text, int controlId) {
    platform::prompt().message(text, platform::Icon::Stop);
    if (QWidget* field = control(controlId)) field->setFocus();
    return false;
}

bool CBbNewTableDlg::Validate() {
    const int number = Decimal(m_strMotherNo);
    // Both items take the number typed in the mother field, so a sub-table cannot end up under
    // another number than its mother table.
    m_itemMother.nNo = number;
    m_itemSub.nNo = number;
    if (mode_ == 0 || mode_ == 1 || mode_ == 3) {
        if (m_strMotherNo.empty()) return Refuse("母表号不能为空！", res::kNewTableMotherNo);
        if (number <= 0) return Refuse("母表号应为大于 0 的数！", res::kNewTableMotherNo);
        if (m_itemMother.sNa.empty()) return Refuse("母表名不能为空！", res::kNewTableMotherName);
    }
    if (mode_ == 1 || mode_ == 2 || mode_ == 4) {
        const std::string& subNo = m_itemSub.sSubNo;
        if (subNo.empty()) return Refuse("子表号不能为空！", res::kNewTableSubNo);
        if (!IsValidClassCode(subNo, -1, '\\')) return Refuse("子表号不正确！", res::kNewTableSubNo);
        // A code of several levels needs its parent in the catalogue: "1\2\3" requires "1\2" under
        // the same number. A first-level code has no parent to look for.
        const std::size_t last = subNo.rfind('\\');
        if (last != std::string::npos) {
            platform::Statement row(
                *db_, "Select Count(*) From bbInfo7 Where nNo=" + std::to_string(number) + " And sSubNo=?");
            row.bind(1, std::string_view(subNo).substr(0, last));
            if (!row.step() || row.int64(0) == 0) return Refuse("该子表无父级！", res::kNewTableSubNo);
        }
    }
    // The rename writes only over the row as the dialog showed it.
    const auto shown = [](const std::optional<CBbCatalogItem>& row) { return row ? &*row : nullptr; };
    // given_ is the old key and the item holds the new values. Rename's result becomes the answer
    // of Validate.
    if (mode_ == 3) return m_itemMother.Rename(CBbCatalogItem(given_.nNo, {}), db_, shown(shownMother_));
    if (mode_ == 4) return m_itemSub.Rename(CBbCatalogItem(given_.nNo, given_.sSubNo), db_, shown(shownSub_));
    return true;
}
