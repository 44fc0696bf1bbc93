/*
 * Builds a Qt file dialog from a filter string in the system's form and adds a read-only check box
 * to it. The constructor sets the mode, filters and first selection, then places the box in the
 * dialog's grid. The public flag and the box are matched at two moments: the flag goes into the
 * box on show, and the box goes back into the flag on accept. A cancelled dialog therefore leaves
 * the flag as the caller set it.
 */
#include "reports/kwbb_file_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QShowEvent>

#include "core/text_basics.h"
#include "res/report_ids.h"
#include "ui/kw_dlg.h"

QStringList ReportFileFilters(const std::string& filter) {
    QStringList filters;
    const int parts = CountFields(filter, '|', 0);
    // Fields are taken in pairs, and an empty one ends the list, as the closing "||" does.
    // "Sheets|*.kvz;*.wmx||" gives the one filter "Sheets (*.KVZ *.kvz *.WMX *.wmx)".
    for (int i = 0; i + 1 < parts; i += 2) {
        const std::string description = GetField(filter, i, '|', 0);
        const std::string patterns = GetField(filter, i + 1, '|', 0);
        if (description.empty() || patterns.empty()) break;
        QStringList both;
        for (const QString& pattern : QString::fromStdString(patterns).split(';', Qt::SkipEmptyParts))
            both << pattern.toUpper() << pattern.toLower();
        filters << QString::fromStdString(description) + " (" + both.join(' ') + ")";
    }
    return filters;
}

CKwbbFileDialog::CKwbbFileDialog(bool openDialog, const std::string& defaultExtension,
                                 const std::string& fileName, bool multipleSelection,
                                 const std::string& filter, QWidget* parent)
    : QFileDialog(parent) {
    // The read-only box sits in the dialog's own layout, so the dialog is always Qt's.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(openDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(openDialog ? (multipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile)
                           : QFileDialog::AnyFile);
    setDefaultSuffix(QString::fromStdString(defaultExtension));
    setNameFilters(ReportFileFilters(filter));
    if (!fileName.empty()) selectFile(QString::fromStdString(fileName));
    readOnly_ = new QCheckBox(QStringLiteral("以只读方式打开"), this);
    CKwDlg::SetControlId(readOnly_, res::kReportFileReadOnly);
    // The box takes a new row below the existing ones, across all columns. This depends on the
    // non-native dialog chosen above, as a native one wouldn't show it.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(readOnly_, grid->rowCount(), 0, 1, grid->columnCount());
}

QWidget* CKwbbFileDialog::control(int id) const {
    return id == res::kReportFileReadOnly ? readOnly_ : nullptr;
}

std::vector<std::string> CKwbbFileDialog::SelectedPaths() const {
    std::vector<std::string> paths;
    for (const QString& file : selectedFiles())
        paths.push_back(file.toStdString());
    return paths;
}

void CKwbbFileDialog::showEvent(QShowEvent* event) {
    readOnly_->setChecked(m_bReadOnly);
    QFileDialog::showEvent(event);
}

void CKwbbFileDialog::accept() {
    // Read before the base class accepts, so the flag is already right when the accepted signal
    // reaches the caller.
    m_bReadOnly = readOnly_->isChecked();
    QFileDialog::accept();
}
