#include "ledger/account_attr.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/code_record.h"
#include "core/op_log.h"
#include "core/read_state.h"
#include "ledger/account_subject.h"

namespace {

CheckMark MarkOf(bool shared, bool ticked) {
    if (!shared) return CheckMark::Undetermined;
    return ticked ? CheckMark::Ticked : CheckMark::Cleared;
}

}  // namespace

CZwSubtAttr::CZwSubtAttr(int mode, CDaoDatabase* db, std::string parentCode, std::vector<std::string> codes)
    : m_nMode(mode), m_pDb(db), m_strParent(std::move(parentCode)), m_Codes(std::move(codes)) {}

bool CZwSubtAttr::MultiColumnParent() const {
    if (m_strParent.empty()) return false;
    CZwSubt parent(m_nMode);
    parent.SetCode(m_strParent);
    return parent.Load(m_pDb, scopeSelf) == 1 && parent.m_strValue[CZwSubt::sDl] == "1";
}

CZwSubtAttrState CZwSubtAttr::Read() {
    m_bRead = true;
    m_Shown = {};
    CZwSubtAttrState& state = m_Shown;
    // The step and the rows are one state of the file: a change landing between two reads would be
    // shown, yet taken at the save for one made after.
    std::optional<OneReadState> reading;
    if (m_pDb) reading.emplace(*m_pDb);
    state.bMultiColumnParent = MultiColumnParent();
    m_ReadAt = code_moves::Latest(m_pDb);
    if (m_ListedAt) m_ReadAt = std::min(m_ReadAt, *m_ListedAt);
    CZwSubt(m_nMode).CopyRows(m_Codes, m_Loaded);
    CZwSubt mask(m_nMode);
    CZwSubt common(m_nMode);
    CKwData::GetCommonValues(m_pDb, mask, common, m_Loaded);
    state.nAccounts = m_Loaded.GetSize();
    if (state.nAccounts == 0) return state;

    const auto shared = [&](int text) { return mask.m_strValue[static_cast<std::size_t>(text)] == "1"; };
    const auto sharedLong = [&](int column) { return mask.m_lValue[static_cast<std::size_t>(column)] == 1; };
    state.bFzShared = shared(CZwSubt::sFz);
    state.sFz = state.bFzShared ? common.m_strValue[CZwSubt::sFz] : "0";
    state.bFznShared = state.bFzShared && shared(CZwSubt::sFzn);
    state.sFzn = state.bFznShared ? common.m_strValue[CZwSubt::sFzn] : "";
    state.eMultiColumn = MarkOf(shared(CZwSubt::sDl), common.m_strValue[CZwSubt::sDl] == "1");
    state.eDebitColumn = MarkOf(sharedLong(CZwSubt::lDlf), common.m_lValue[CZwSubt::lDlf] != -1);
    state.nWidth = sharedLong(CZwSubt::lDlw) ? common.m_lValue[CZwSubt::lDlw] : 0;
    if (state.nAccounts == 1) state.bSummary = CZwSubt(common).Load(m_pDb, scopeSubtree) > 1;
    return state;
}

CZwSubtAttr::Result CZwSubtAttr::Save(const CZwSubtAttrInput& input) {
    // A save without the dialog's read takes the accounts as they are stored now.
    if (!m_bRead) Read();
    platform::Transaction work(*m_pDb);
    CZwSubt first(m_nMode);
    first.SetCode(m_Codes.empty() ? std::string() : m_Codes.front());
    if (m_Codes.empty() || first.Load(m_pDb, scopeSelf) != 1) return Result::Gone;
    // An account recoded since is not the one under its code now, whatever that one holds.
    if (m_nMode == CZwSubt::ledgerMode) {
        const code_moves::Since since(m_pDb, m_ReadAt);
        for (const std::string& code : m_Codes)
            if (since.Follow(code_refs::CodeKind::account, code, m_ReadAt)) return Result::Gone;
    }
    // The checks and the values start from the first account as the dialog showed it.
    for (int i = 0; i < m_Loaded.GetSize(); ++i)
        if (m_Loaded[i].GetCode() == first.GetCode()) first.CopyFrom(m_Loaded[i]);
    const bool several = m_Codes.size() > 1;
    if (!several || first.m_strValue[CZwSubt::sFzn].empty()) {
        if (input.bQuantity && input.sUnit.empty()) return Result::NeedUnit;
        if (input.bCurrency && input.sCurrency.empty()) return Result::NeedCurrency;
    }

    CZwSubt values(first);
    std::string& fz = values.m_strValue[CZwSubt::sFz];
    std::string& fzn = values.m_strValue[CZwSubt::sFzn];
    fz = input.bQuantity ? "1" : input.bCurrency ? "2" : "0";
    fzn = fz == "1" ? input.sUnit : fz == "2" ? input.sCurrency : "";
    values.m_lValue[CZwSubt::lDlf] = input.eDebitColumn == CheckMark::Ticked ? 1 : -1;
    values.m_strValue[CZwSubt::sDl] = input.eMultiColumn == CheckMark::Undetermined ? ""
                                      : input.eMultiColumn == CheckMark::Ticked     ? "1"
                                                                                    : "0";
    values.m_lValue[CZwSubt::lDlw] = input.nWidth;

    // Which fields reach the accounts: several accounts keep what the dialog could not show as shared.
    const bool multiColumnParent = m_Shown.bMultiColumnParent;
    CZwSubt mask(m_nMode);
    mask.Clear();
    const auto mark = [&mask](int text, bool on) {
        mask.m_strValue[static_cast<std::size_t>(text)] = on ? "1" : "0";
    };
    const auto markLong = [&mask](int column, bool on) {
        mask.m_lValue[static_cast<std::size_t>(column)] = on ? 1 : 0;
    };
    if (several) {
        const bool fzShared = m_Shown.bFzShared;
        mark(CZwSubt::sFz, fzShared);
        mark(CZwSubt::sFzn, fzShared && fz != "0" && !fzn.empty());
        mark(CZwSubt::sDl, input.eMultiColumn != CheckMark::Undetermined);
        markLong(CZwSubt::lDlf, multiColumnParent && input.eDebitColumn != CheckMark::Undetermined);
        markLong(CZwSubt::lDlw, multiColumnParent && input.nWidth != 0);
    } else {
        mark(CZwSubt::sFz, true);
        mark(CZwSubt::sFzn, true);
        mark(CZwSubt::sDl, true);
        markLong(CZwSubt::lDlf, multiColumnParent);
        markLong(CZwSubt::lDlw, multiColumnParent);
    }

    const std::string accounts = several ? m_Codes[0] + "、" + m_Codes[1] + "等" : m_Codes[0];
    // Compared with the rows as shown inside this unit: an account another operator changed refuses.
    CKwDataArray records = m_Loaded;
    CKwData::ApplyCommonValues(m_pDb, mask, values, records);
    work.commit();
    // Logged once stored: a write the engine refused (a held lock) leaves no entry.
    CKwOpLog(m_nMode == CZwSubt::ledgerMode ? 1 : 2, 0, "修改科目：" + accounts + "的属性。");
    return Result::Saved;
}
