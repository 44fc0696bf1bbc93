// The voucher document's part in keeping the generator's source documents marked with the voucher
// made from them.
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/voucher_generator_hooks.h"
#include "vouchers/voucher_store.h"

namespace {

bool IsGenerated(const CVoucherHead& head) {
    return !head.LY.empty() && head.LY != "0";
}

}  // namespace

bool CKwzwpzDoc::CheckGeneratorSource() {
    if (m_strGeneratorSource.empty()) return true;
    const VoucherGeneratorHooks& hooks = GetVoucherGeneratorHooks();
    std::string mark = m_Head.LY;
    if (hooks.checkSourceFree &&
        hooks.checkSourceFree(GetDatabase(), m_nGenerator, m_strGeneratorSource, mark)) {
        m_Head.LY = mark;
        return true;
    }
    m_Head.LY = "0";
    InfoAdd("存盘失败！");
    return false;
}

CKwzwpzDoc::SavedVoucher CKwzwpzDoc::SaveUndoPoint(const CVoucherHead& storedBefore, int openedBefore) {
    SavedVoucher before;
    before.head = storedBefore;
    before.exists = openedBefore != 0;
    const bool mayUndo = !m_strGeneratorSource.empty() || IsGenerated(storedBefore);
    if (before.exists && mayUndo) {
        LoadVoucherLines(storedBefore.TT, storedBefore.CER, before.lines, GetDatabase());
        before.restoreBreakdown = KeepStoredBreakdown(storedBefore);
    }
    return before;
}

bool CKwzwpzDoc::FollowGeneratorSource(const SavedVoucher& before, const std::vector<CPzLine>& lines) {
    const VoucherGeneratorHooks& hooks = GetVoucherGeneratorHooks();
    CDaoDatabase* db = GetDatabase();
    const CVoucherHead& old = before.head;
    bool followed = true;
    if (before.exists && IsGenerated(old)) {
        if (lines.empty()) {
            // Saved without lines the voucher is gone: its documents are free again.
            if (hooks.clearSource) hooks.clearSource(db, old.LY, old.TT, old.CER);
        } else if ((old.TT != m_Head.TT || old.CER != m_Head.CER) && hooks.markSource) {
            followed = hooks.markSource(db, old.LY, old.TT, old.CER, m_Head.TT, m_Head.CER);
        }
    }
    if (followed && !m_strGeneratorSource.empty() && !lines.empty())
        followed = hooks.writeBackSource &&
                   hooks.writeBackSource(db, m_nGenerator, m_strGeneratorSource, m_Head.TT, m_Head.CER);
    if (followed) {
        if (!lines.empty()) m_strGeneratorSource.clear();
        return true;
    }
    UndoSave(before);
    return false;
}

// A voucher whose documents could not be marked would be half linked: the year file gets back the
// voucher as it was before the save, and the window keeps the lines (and the documents) for another try.
void CKwzwpzDoc::UndoSave(const SavedVoucher& before) {
    CDaoDatabase* db = GetDatabase();
    try {
        platform::Transaction work(*db);
        DeleteVoucher(m_Head.TT, m_Head.CER, db, false);
        if (before.exists) {
            InsertVoucherHead(before.head, db);
            if (before.restoreBreakdown) before.restoreBreakdown(db);
            InsertVoucherLines(before.head, before.lines, db);
        }
        work.commit();
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
    }
    m_StoredHead = before.head;
    m_nOpened = before.exists ? 1 : 0;
    if (!m_strGeneratorSource.empty()) m_Head.LY = "0";
    InfoAdd("存盘失败！");
}
