// The voucher document's part in keeping the generator's source documents marked with the voucher
// made from them: the marks are claimed, moved or cleared in the save's own unit of work.
#include <cmath>

#include "platform/prompt.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/voucher_generator_hooks.h"

namespace {

using namespace pz_column;

bool IsGenerated(const CVoucherHead& head) {
    return !head.LY.empty() && head.LY != "0";
}

}  // namespace

bool CKwzwpzDoc::SaveMovesMarks() {
    // The date check takes the head fields and works out the month; a date it refuses fails the save
    // later on.
    GetDateError();
    if (m_Head.TT != m_StoredHead.TT || m_Head.CER != m_StoredHead.CER) return true;
    for (int r = 0; r < static_cast<int>(m_Rows.size()); ++r)
        for (int code : {kDebit, kCredit, kQuantity})
            if (FindDisplayColumn(code) >= 0 && std::fabs(CellValue(r, code)) > 1e-6) return false;
    return true;
}

bool CKwzwpzDoc::AttachGeneratorSource(std::unique_ptr<VoucherSourceAttachment>& attachment) {
    m_bSourceUnavailable = m_bMarksLeftAgreed = false;
    const bool storedGenerated = m_nOpened && IsGenerated(m_StoredHead);
    if (m_strGeneratorSource.empty() && !storedGenerated) return true;
    const VoucherGeneratorHooks& hooks = GetVoucherGeneratorHooks();
    if (!hooks.attachSource) return true;
    VoucherSourceAccess access =
        hooks.attachSource(GetDatabase(), m_strGeneratorSource.empty() ? -1 : m_nGenerator,
                           storedGenerated ? m_StoredHead.LY : std::string());
    attachment = std::move(access.attachment);
    if (attachment) return true;
    if (!access.unavailableFile.empty()) {
        // The file is gone for good (moved away, or the voucher was pasted from another account set):
        // a save that leaves the marks where they are needs no question.
        m_bSourceUnavailable = true;
        if (!SaveMovesMarks()) return true;
        m_bMarksLeftAgreed = AskToGoOnWithoutSourceMarks(access.unavailableFile, "保存此凭证", access.reason);
        if (m_bMarksLeftAgreed) return true;
    }
    if (!m_strGeneratorSource.empty()) m_Head.LY = "0";
    InfoAdd("存盘失败！");
    return false;
}

bool CKwzwpzDoc::FollowGeneratorSource(const CVoucherHead& old, bool stored,
                                       const std::vector<CPzLine>& lines) {
    const VoucherGeneratorHooks& hooks = GetVoucherGeneratorHooks();
    CDaoDatabase* db = GetDatabase();
    bool followed = true;
    const bool cleared = lines.empty();
    const bool moved = !cleared && (old.TT != m_Head.TT || old.CER != m_Head.CER);
    if (stored && IsGenerated(old) && (cleared || moved) && m_bSourceUnavailable) {
        // The marks cannot follow: they stay as they are where the user agreed. Lines the window
        // showed with amounts that came out empty (every account refused) were never asked about.
        followed = m_bMarksLeftAgreed;
        if (!followed) platform::prompt().message("打开关联数据文件失败！", platform::Icon::Stop);
        // What the voucher booked moves in the year file all the same.
        if (followed && hooks.moveRecord)
            hooks.moveRecord(db, old.LY, old.TT, old.CER, cleared ? std::string() : m_Head.TT,
                             cleared ? std::string() : m_Head.CER);
    } else if (stored && IsGenerated(old) && cleared) {
        // Saved without lines the voucher is gone: its documents are free again.
        if (hooks.clearSource) followed = hooks.clearSource(db, old.LY, old.TT, old.CER);
    } else if (stored && IsGenerated(old) && moved && hooks.markSource) {
        followed = hooks.markSource(db, old.LY, old.TT, old.CER, m_Head.TT, m_Head.CER);
    }
    if (followed && !m_strGeneratorSource.empty() && !lines.empty()) {
        std::string mark = "0";
        followed = hooks.claimSource &&
                   hooks.claimSource(db, m_nGenerator, m_strGeneratorSource, m_Head.TT, m_Head.CER, mark);
        m_Head.LY = followed ? mark : "0";
    }
    if (!followed) InfoAdd("存盘失败！");
    return followed;
}
