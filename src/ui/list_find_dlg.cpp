/*
 * Asks for a search text and offers those kept in the registry for the parent's top-level window.
 * Opening the dialog fills the combo box from that history. Validate works on findText_, so
 * DoDataExchange must have saved the edit text first.
 */
#include "ui/list_find_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/registry.h"
#include "res/list_ids.h"
#include "ui/list_find_history.h"

CListFindDlg::CListFindDlg(int column, QWidget* parent)
    : CKwDlg(res::kDlgListFind, parent),
      column_(column),
      textBox_(new QComboBox(this)),
      note_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("在列表框中查找"));
    textBox_->setEditable(true);
    // Keeps Enter from adding the typed text to the list, where Validate would find it and not
    // remember it.
    textBox_->setInsertPolicy(QComboBox::NoInsert);
    SetControlId(textBox_, res::kListFindText);
    SetControlId(note_, res::kListFindNote);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查找目标"), this));
    row->addWidget(textBox_, 1);
    QPushButton* ok = AddButton(res::kIdOk, QStringLiteral("确认(&S)"));
    row->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(note_);
}

std::string CListFindDlg::HistoryKey() const {
    const QWidget* owner = parentWidget();
    return ui::FindHistoryKey(owner ? owner->window()->windowTitle().toStdString() : std::string());
}

void CListFindDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    note_->setText(QStringLiteral("注：在第 %1 栏中查找").arg(column_ + 1));
    textBox_->clear();
    for (const std::string& text : ui::LoadFindHistory(platform::Registry::user(), HistoryKey()))
        textBox_->addItem(QString::fromStdString(text));
    // Adding to an empty combo box makes the first entry current, so its text is cleared here.
    textBox_->setEditText({});
}

void CListFindDlg::DoDataExchange(bool save) {
    if (save) findText_ = textBox_->currentText().toStdString();
}

bool CListFindDlg::Validate() {
    if (findText_.empty()) return false;
    const QString text = QString::fromStdString(findText_);
    // MatchFixedString alone ignores case: with "ABC" listed, "abc" is accepted but not stored.
    if (textBox_->findText(text, Qt::MatchFixedString) < 0)
        ui::RememberFindText(platform::Registry::user(), HistoryKey(), findText_);
    return true;
}
