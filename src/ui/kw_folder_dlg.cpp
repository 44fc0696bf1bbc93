/*
 * Lets the user name a folder by typing or by picking it in a tree. Picking writes the folder's
 * path into the edit, but typing does not move the tree, and path_ changes only when the controls
 * are saved on OK. Validate then works on path_ and may create the folder.
 */
#include "ui/kw_folder_dlg.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <filesystem>

#include "core/file_names.h"
#include "platform/prompt.h"

namespace {

// Returns false so that Validate can report and refuse in one statement.
bool showRefusal(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
    return false;
}

}  // namespace

CKwFolderDlg::CKwFolderDlg(std::string initialPath, QWidget* parent)
    : CKwDlg(res::kDlgFolder, parent),
      pathEdit_(new QLineEdit(this)),
      tree_(new QTreeView(this)),
      model_(new QFileSystemModel(this)),
      path_(std::move(initialPath)) {
    SetEnterMovesFocus(false);
    setWindowTitle(QStringLiteral("文件夹浏览"));
    SetControlId(pathEdit_, res::kFolderPath);
    SetControlId(tree_, res::kFolderTree);

    model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model_->setRootPath(QString());
    tree_->setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->header()->hide();
    // Connected after setModel, because setModel gives the view a new selection model.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CKwFolderDlg::OnSelectionChanged);

    auto* layout = new QGridLayout(this);
    layout->addWidget(pathEdit_, 0, 0, 1, 2);
    layout->addWidget(tree_, 1, 0, 1, 2);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")), 2, 0);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 2, 1);
}

void CKwFolderDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // The tree opens where the initial path is, each folder on the way expanded; without one (or when it does
    // not exist) on the first root. Selecting fills the edit; the initial path is then put back as typed.
    QModelIndex start = model_->index(0, 0);
    // With the error code, a path that cannot be examined counts as no directory instead of
    // throwing.
    std::error_code ec;
    if (!path_.empty() && std::filesystem::is_directory(path_, ec)) {
        const QModelIndex at = model_->index(QDir::cleanPath(QString::fromStdString(path_)));
        if (at.isValid()) start = at;
    }
    // For /a/b this expands b, then a, then the root; the parent of a root is invalid and ends the
    // loop.
    for (QModelIndex up = start; up.isValid(); up = up.parent())
        tree_->expand(up);
    tree_->setCurrentIndex(start);
    tree_->scrollTo(start);
    // Must come after setCurrentIndex, whose signal may have overwritten the edit; path_ itself
    // was not touched.
    UpdateData(false);
}

void CKwFolderDlg::DoDataExchange(bool save) {
    if (save) {
        path_ = pathEdit_->text().toStdString();
    } else {
        pathEdit_->setText(QString::fromStdString(path_));
    }
}

void CKwFolderDlg::OnSelectionChanged() {
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid()) return;
    const QString path = model_->filePath(current);
    if (!path.isEmpty()) pathEdit_->setText(path);
}

bool CKwFolderDlg::Validate() {
    if (path_.empty()) return showRefusal("没有指定文件夹名！");
    CKwFileNameChecker checker(path_);
    checker.CheckFileExists();
    std::string message;
    if (checker.GetMessage(message) != kNameValid) return showRefusal(message);

    std::error_code ec;
    // An error here also reads as not existing and leads to the question.
    if (std::filesystem::exists(path_, ec)) return true;
    const std::string question = "文件夹“" + path_ + "”不存在，要创建它吗？";
    // Declining still closes the dialog with OK, so GetPath() may name a folder that does not
    // exist.
    if (!platform::prompt().ask(question)) return true;
    // A folder that could not be created is no folder to hand back: say why and stay open.
    checker.MakeFolders(path_);
    if (checker.GetMessage(message) != kNameValid) return showRefusal(message);
    return true;
}
