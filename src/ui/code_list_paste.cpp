// Pasting codes into a code directory: copy or move under the current code, also from another
// database of the same kind.
#include <filesystem>
#include <memory>

#include "platform/clipboard.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "ui/code_list_dlg.h"
#include "ui/kw_progress_dlg.h"

namespace {

bool sameDatabase(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
}

// The source database of a paste: the dialog's own, or one opened for the paste and closed after it.
class PasteSource {
  public:
    PasteSource(CDaoDatabase* own, const std::string& name, bool same) : db_(own) {
        if (same) return;
        db_ = nullptr;
        try {
            opened_ = std::make_unique<CDaoDatabase>(name, CDaoDatabase::OpenMode::Existing);
            db_ = opened_.get();
        } catch (const platform::SqlError&) {
        }
    }
    CDaoDatabase* get() const { return db_; }

  private:
    std::unique_ptr<CDaoDatabase> opened_;
    CDaoDatabase* db_;
};

}  // namespace

std::string CCodeListDlg::TargetCode(const std::string& copied, const std::string& sourceLevel) const {
    std::string tail = copied;
    const std::string prefix = sourceLevel + separator_;
    if (!sourceLevel.empty() && copied.starts_with(prefix)) tail = copied.substr(prefix.size());
    return currentCode_.empty() ? tail : currentCode_ + separator_ + tail;
}

std::string CCodeListDlg::MoveRefusal(const std::string& copied, const std::string& target) const {
    // A code cannot be moved onto itself, nor under itself or one of its descendants.
    const bool intoItself =
        target == copied || currentCode_ == copied || currentCode_.starts_with(copied + separator_);
    return intoItself ? "不能剪切：" + copied : std::string();
}

void CCodeListDlg::PasteCodes() {
    if (!IsDialogCommandAllowed(res::kCmdPaste)) return;
    Strings codes;
    bool cut = false;
    if (ReadClipboardItems(codes, cut) == 0) return;
    const std::string sourceName = list_->SourceName();
    const bool same = sameDatabase(sourceName, list_->DatabaseName());
    const bool move = same && cut && IsMoveAllowed();
    const std::string sourceLevel = GetParentCode(codes.front());
    if (!currentCode_.empty() && IsLowestLevel(currentCode_) && IsCodeUsed(currentCode_)) {
        platform::prompt().message("该项为最低级且已被引用，不能在此粘贴！");
        return;
    }
    const PasteSource source(db_, sourceName, same);
    if (source.get() == nullptr) {
        platform::prompt().message("打开源数据库：" + sourceName + " 失败！");
        return;
    }

    CKwProgressDlg progress;
    progress.Create(static_cast<int>(codes.size()), this);
    progress.Show();
    Strings pasted;
    for (const std::string& copied : codes) {
        progress.Step();
        std::string target = TargetCode(copied, sourceLevel);
        if (move) {
            if (const std::string refusal = MoveRefusal(copied, target); !refusal.empty()) {
                platform::prompt().message(refusal);
                continue;
            }
        }
        if (PasteCode(source.get(), copied, target, move)) pasted.push_back(target);
    }
    progress.Hide();
    if (cut) platform::clearClipboard();
    // Also after a refusal: the level as stored now, with what another operator changed.
    FillList();
    if (!pasted.empty()) list_->SelectItems(pasted);
}
