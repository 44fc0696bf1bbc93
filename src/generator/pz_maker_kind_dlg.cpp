/*
 * Lets the user pick a data source, one of its relation categories and a month, and leaves the
 * choices in the dialog's fields for the caller. Both the opening of the dialog and a pick in the
 * combo box go through ChooseSource, which opens the source's file into the caller's database
 * pointer and refills the category list. The fields change only when Validate finds all three
 * choices made, so the caller must set the initial ones before the dialog runs.
 */
#include "generator/pz_maker_kind_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "generator/pz_maker_select_dlg.h"
#include "res/generator_ids.h"
#include "res/list_ids.h"
#include "res/ui_ids.h"

namespace {

constexpr int kDlgKind = 946;
constexpr int kSourceCombo = 1006;
constexpr int kCategoryList = 1007;
constexpr int kMonthCombo = 1011;

}  // namespace

CPzMakerKindList::CPzMakerKindList(CPzMaker& maker, CPzMakerKindDlg& dialog, QWidget* parent)
    : CKwListCtrl(parent), maker_(maker), dialog_(dialog) {}

void CPzMakerKindList::AdjustContextMenu(QMenu& popup) {
    TrimGeneratorListMenu(popup, "打开(&O)\tCtrl+O");
}

std::string CPzMakerKindList::GetDatabaseName() const {
    return maker_.Ledger()->name();
}

void CPzMakerKindList::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconGeneratorCategory};
}

void CPzMakerKindList::OpenItem() {
    dialog_.accept();
}

CPzMakerKindDlg::CPzMakerKindDlg(CPzMaker* maker, int month, QWidget* parent)
    : CKwDlg(kDlgKind, parent),
      maker_(*maker),
      sources_(new QComboBox(this)),
      list_(new CPzMakerKindList(*maker, *this, this)),
      months_(new QComboBox(this)),
      month_(month) {
    setWindowTitle(QStringLiteral("设置凭证生成器的数据关联"));
    SetEnterMovesFocus(false);
    SetControlId(sources_, kSourceCombo);
    SetControlId(list_, kCategoryList);
    SetControlId(months_, kMonthCombo);
    for (int m = 1; m <= 12; ++m)
        months_->addItem(QString::number(m));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("&Z.账套："), this));
    top->addWidget(sources_, 1);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("&T.截止"), this));
    bottom->addWidget(months_);
    bottom->addWidget(new QLabel(QStringLiteral("月底"), this));
    bottom->addStretch(1);
    bottom->addWidget(AddButton(res::kIdOk, QStringLiteral("&O.打开")));
    bottom->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")));
    layout->addLayout(bottom);
    // The activated signal comes from the user's picks only, so the setCurrentIndex inside
    // ChooseSource does not call it again.
    connect(sources_, &QComboBox::activated, this, [this](int index) { ChooseSource(index); });
}

void CPzMakerKindDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // Columns exist after the first run; without this check a second one would append every source
    // to the combo box again.
    if (list_->GetColumnCount() > 0) return;
    list_->Init();
    list_->SetSingleSelection(true);
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list_->SetColumns({300}, {"数据关联类别"});
    for (const CPzMakerSource& source : maker_.Sources())
        sources_->addItem(QString::fromStdString(source.Name + "  " + source.FilePattern));
    // ChooseSource selects row 0 of the refilled list, so the wanted category is selected after
    // it: with 2 wanted among five rows, row 0 is selected first, then row 2. An index out of
    // range leaves row 0.
    const int chosenCategory = m_nCategory;
    ChooseSource(m_nSource >= 0 && m_nSource < sources_->count() ? m_nSource : 0);
    if (chosenCategory >= 0 && chosenCategory < list_->GetItemCount()) list_->SelectItem(chosenCategory);
    // Months count from 1 and combo rows from 0: month 7 is row 6, and 0 or 13 falls back to row
    // 0, January.
    months_->setCurrentIndex(month_ >= 1 && month_ <= 12 ? month_ - 1 : 0);
    list_->setFocus();
}

void CPzMakerKindDlg::ChooseSource(int index) {
    sources_->setCurrentIndex(index);
    // Picking the source already shown keeps its open file and the selected category. The field
    // starts at -1, so the first call with 0 gets through.
    if (index == shownSource_) return;
    shownSource_ = index;
    list_->DeleteAllItems();
    if (index < 0) return;
    // A caller that set no database pointer still gets the categories, but no file is opened.
    if (m_pSourceDb) maker_.OpenSource(index, *m_pSourceDb);
    for (const CPzMakerCategory& category : maker_.Sources()[static_cast<std::size_t>(index)].Categories)
        list_->AddRow({category.Name}, 0);
    if (list_->GetItemCount() > 0) list_->SelectItem(0);
}

bool CPzMakerKindDlg::Validate() {
    const int source = sources_->currentIndex();
    const int category = list_->GetFirstSelected();
    const int month = months_->currentIndex();
    if (source < 0 || category < 0 || month < 0) return false;
    m_nSource = source;
    m_nCategory = category;
    month_ = month + 1;
    return true;
}
