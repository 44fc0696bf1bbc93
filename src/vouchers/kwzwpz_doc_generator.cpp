// The voucher document's part in keeping the generator's source documents marked with the voucher
// made from them: the marks are claimed, moved or cleared in the save's own unit of work.
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/voucher_generator_hooks.h"

namespace {

bool IsGenerated(const CVoucherHead& head) {
    return !head.LY.empty() && head.LY != "0";
}

}  // namespace

bool CKwzwpzDoc::AttachGeneratorSource(std::unique_ptr<VoucherSourceAttachment>& attachment) {
    const bool storedGenerated = m_nOpened && IsGenerated(m_StoredHead);
    if (m_strGeneratorSource.empty() && !storedGenerated) return true;
    const VoucherGeneratorHooks& hooks = GetVoucherGeneratorHooks();
    if (!hooks.attachSource) return true;
    attachment = hooks.attachSource(GetDatabase(), m_strGeneratorSource.empty() ? -1 : m_nGenerator,
                                    storedGenerated ? m_StoredHead.LY : std::string());
    if (attachment) return true;
    if (!m_strGeneratorSource.empty()) m_Head.LY = "0";
    InfoAdd("存盘失败！");
    return false;
}

bool CKwzwpzDoc::FollowGeneratorSource(const CVoucherHead& old, bool stored,
                                       const std::vector<CPzLine>& lines) {
    const VoucherGeneratorHooks& hooks = GetVoucherGeneratorHooks();
    CDaoDatabase* db = GetDatabase();
    bool followed = true;
    if (stored && IsGenerated(old)) {
        if (lines.empty()) {
            // Saved without lines the voucher is gone: its documents are free again.
            if (hooks.clearSource) followed = hooks.clearSource(db, old.LY, old.TT, old.CER);
        } else if ((old.TT != m_Head.TT || old.CER != m_Head.CER) && hooks.markSource) {
            followed = hooks.markSource(db, old.LY, old.TT, old.CER, m_Head.TT, m_Head.CER);
        }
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
