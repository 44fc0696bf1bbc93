#include "generator/pz_maker_source_dlg.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/op_log.h"
#include "core/path_helpers.h"
#include "core/sys_cs_row.h"
#include "generator/booked_record.h"
#include "generator/booked_record_journal.h"
#include "generator/inventory_file.h"
#include "generator/pz_maker_source_link.h"
#include "platform/prompt.h"
#include "res/generator_ids.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kOperationSources = 9;

// A pattern whose folder holds no file of the year: offers to create an empty inventory file there.
bool OfferNewFile(const CPzMaker& maker, const std::string& pattern) {
    const std::string path = maker.NewSourceFilePath(pattern);
    if (path.empty() || QFileInfo::exists(QString::fromStdString(path))) return false;
    if (!platform::prompt().ask("数据文件“" + path + "”不存在，是否建立一个空的数据文件？")) return false;
    try {
        CreateInventoryFile(path);
        return true;
    } catch (const platform::SqlError& e) {
        platform::prompt().message("建立数据文件“" + path + "”失败：" + e.what(), platform::Icon::Stop);
        return false;
    }
}

// False (after telling the user) when the file lacks tables or columns the generator uses.
bool ReportIncomplete(CDaoDatabase* db) {
    const std::vector<std::string> missing = MissingInventoryParts(db);
    if (missing.empty()) return true;
    std::string text = "数据文件“" + db->name() + "”缺少下列表或字段：\n";
    for (const std::string& part : missing)
        text += "\n\t" + part;
    platform::prompt().message(text, platform::Icon::Stop);
    return false;
}

// Who used the file before this set, known from the marks it holds: another account set whose year
// file wrote them last, or another copy of this year file; "" when this set did (this year file, from
// wherever it lay, or another year of the set). A file no year file wrote into yet is another set's
// only by its registration.
std::string PreviousUser(CDaoDatabase& ledger, CDaoDatabase* file, const std::string& ledgerPlace) {
    CSysCsRow registered;
    const bool otherRegistration = CSysCsRow(file).Read(0, 0, registered) > 0 && !registered.CsVal.empty() &&
                                   registered.CsVal != ledgerPlace;
    const booked::MarksWriter writer = booked::WriterOfMarks(ledger, *file);
    switch (writer.kind) {
        case booked::MarksWriter::Kind::ThisSet:
            return {};
        case booked::MarksWriter::Kind::OtherCopy:
            return "本年度数据文件的另一个副本“" + writer.place + "”";
        case booked::MarksWriter::Kind::OtherSet:
            return otherRegistration ? "会计账套“" + registered.CsVal + "”"
                                     : "另一会计账套（其年度数据文件“" + writer.place + "”）";
        case booked::MarksWriter::Kind::Unknown:
            break;
    }
    return otherRegistration ? "会计账套“" + registered.CsVal + "”" : std::string();
}

// A file that another account set (or another copy of this year file) used is used here from now on.
// The marks that writer made are not this set's to rewrite or free: every mark this set's record does
// not hold as it is, on a document it knows or not, is kept (the record built first where it is
// missing) and the marks are written from this set's record, which the file's token then names,
// before the file is registered to this set; the user is told which file it is, which documents both
// book (the other writer's mark kept, this set's voucher not written over it), and where kept marks
// are listed and freed.
void TakeOverWhenUsedElsewhere(CDaoDatabase& ledger, const CPzMaker& maker, CDaoDatabase* file,
                               const std::string& ledgerPlace) {
    const std::string previous = PreviousUser(ledger, file, ledgerPlace);
    if (previous.empty()) return;
    std::vector<std::string> conflicts;
    {
        const CPzMakerSourceLink link(ledger, file->name());
        platform::Transaction work(ledger);
        BuildBookedRecord(ledger, maker);
        KeepOtherWritersMarks(ledger);
        MirrorBookedRecord(ledger, nullptr, MirrorScope::Whole);
        conflicts = KeptOverLivingVouchers(ledger);
        work.commit();
    }
    std::string text = "数据文件“" + file->name() + "”原属" + previous + "，现由本账套“" + ledgerPlace +
                       "”使用此文件。单据上原有的、本账套没有记录的凭证标记予以保留，不随本账套的"
                       "凭证改写或清除；可在“数据关系检测→单据标记”中查看，确已不需要的由您清除。";
    if (!conflicts.empty()) {
        text += "\n\n下列单据的凭证标记由其他账套写入，本账套的凭证也记录了这些单据，标记予以保留，请核对：";
        constexpr std::size_t kShown = 10;
        for (std::size_t i = 0; i < conflicts.size() && i < kShown; ++i)
            text += "\n" + conflicts[i];
        if (conflicts.size() > kShown) text += "\n……";
    }
    platform::prompt().message(text, platform::Icon::Information);
}

}  // namespace

CPzMakerSourceDlg::CPzMakerSourceDlg(CDaoDatabase* ledger, QWidget* parent)
    : CKwDlg(res::kDlgGeneratorSources, parent), ledger_(ledger), rows_(new QGridLayout(this)) {
    setWindowTitle(QStringLiteral("设置凭证生成器的数据源文件"));
    setMinimumWidth(420);
}

CPzMakerSourceDlg::~CPzMakerSourceDlg() = default;

CKwEdit* CPzMakerSourceDlg::Edit(int i) const {
    return i >= 0 && i < static_cast<int>(edits_.size()) ? edits_[static_cast<std::size_t>(i)] : nullptr;
}

void CPzMakerSourceDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    if (!edits_.empty()) return;
    maker_.Init(ledger_);
    if (maker_.Sources().empty()) {
        platform::prompt().message("无凭证生成器！", platform::Icon::Stop);
        EndDialog(Rejected);
        return;
    }
    int row = 0;
    for (const CPzMakerSource& source : maker_.Sources()) {
        const int i = row;
        auto* label = new QLabel(QString::fromStdString(source.Name + "："), this);
        SetControlId(label, res::kGeneratorSourceFirstLabel + 2 * i);
        auto* edit = new CKwEdit(this);
        SetControlId(edit, res::kGeneratorSourceFirstEdit + 2 * i);
        edit->SetInputMode("MDBSTRING", 200);
        edit->setText(QString::fromStdString(source.FilePattern));
        rows_->addWidget(label, 2 * row, 0, 1, 2);
        rows_->addWidget(edit, 2 * row + 1, 0, 1, 2);
        edits_.push_back(edit);
        ++row;
    }
    rows_->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")), 2 * row, 0);
    rows_->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 2 * row, 1);
    edits_.front()->setFocus();
}

bool CPzMakerSourceDlg::Validate() {
    const std::string folder = GetParentFolder(ledger_->name());
    const std::string ledgerPlace =
        folder + "/*." + QFileInfo(QString::fromStdString(ledger_->name())).suffix().toStdString();
    bool result = true;
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        const std::string pattern = edits_[i]->text().toStdString();
        CPzMakerSource& source = maker_.Sources()[i];
        source.FilePattern = pattern;
        std::unique_ptr<CDaoDatabase> opened;
        if (!maker_.OpenSource(static_cast<int>(i), opened) && OfferNewFile(maker_, pattern)) {
            source.FilePattern = pattern;
            maker_.OpenSource(static_cast<int>(i), opened);
        }
        if (opened && !ReportIncomplete(opened.get())) {
            edits_[i]->setFocus();
            result = false;
        } else if (opened) {
            CSysCsRow row;
            row.Set(9130, static_cast<int>(i), source.Name, pattern);
            CSysCsRow(ledger_).Replace(row);
            TakeOverWhenUsedElsewhere(*ledger_, maker_, opened.get(), ledgerPlace);
            row.Set(0, 0, "会计账套", ledgerPlace);
            CSysCsRow(opened.get()).Replace(row);
        } else {
            platform::prompt().message("数据文件“" + pattern + "”描述不正确！", platform::Icon::Stop);
            edits_[i]->setFocus();
            result = false;
        }
    }
    CKwOpLog(1, kOperationSources, "");
    return result;
}
