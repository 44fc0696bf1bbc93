// What the report windows of one program share of their files: a window that writes a report file
// hands what it wrote to the other windows holding that file as it was, so that their next save goes
// on from it instead of being refused as another program's change. It takes the written contents of
// each part it has not changed itself (a text layer, the rest of the sheet, the sub-table's texts), so
// its own next save keeps the other window's changes.
#include <algorithm>
#include <array>
#include <filesystem>

#include "core/live_instances.h"
#include "reports/kwbb_doc.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// The change counter of a sub-table's texts, which only its own file holds.
constexpr int kSubTableChange = 3;
// The counters of the mother's sheet besides its text layers: sizes, formats, lines and the rest of
// their kinds of change, and the set-up, variables and zoom. (The consolidation program's counter is
// neither: no report file holds it.)
constexpr std::array<int, 5> kSheetChanges{4, 5, 6, 7, bb::kChangeOther};

bool Counted(const std::array<int, 10>& counts, int counter) {
    return counts[static_cast<std::size_t>(counter)] != 0;
}

bool SheetChanged(const std::array<int, 10>& counts) {
    return std::any_of(kSheetChanges.begin(), kSheetChanges.end(),
                       [&counts](int counter) { return Counted(counts, counter); });
}

// What the window keeps of its own sheet when it takes a written mother: where it stands and what it
// has selected, and what no report file holds.
void KeepOwnState(const CKwbbData& own, CKwbbData& taken) {
    taken.sName = own.sName;
    taken.srptNo = own.srptNo;
    taken.sExtraText = own.sExtraText;
    taken.sNa = own.sNa;
    taken.ptCur = own.ptCur;
    taken.nEditFirst = own.nEditFirst;
    taken.nCaret = own.nCaret;
    taken.nSelMode = own.nSelMode;
    taken.aAreas = own.aAreas;
    taken.ptSelFrom = own.ptSelFrom;
    taken.ptSelTo = own.ptSelTo;
    taken.nTextSelFrom = own.nTextSelFrom;
    taken.nTextSelTo = own.nTextSelTo;
}

}  // namespace

CKwbbDoc::CKwbbDoc() {
    LiveInstances<CKwbbDoc>().push_back(this);
}

CKwbbDoc::~CKwbbDoc() {
    std::erase(LiveInstances<CKwbbDoc>(), this);
}

bool CKwbbDoc::MotherChanged() const {
    return !m_arrStructEdits.empty() || Counted(m_nChangeCount, 0) || Counted(m_nChangeCount, 1) ||
           Counted(m_nChangeCount, 2) || SheetChanged(m_nChangeCount);
}

void CKwbbDoc::ShareWrittenFile(const std::string& path, const CBbFileStamp& before, const CKwbbData& written,
                                const CBbFileStamp& stamp) const {
    for (CKwbbDoc* other : LiveInstances<CKwbbDoc>()) {
        if (other == this) continue;
        // Only a window that held the file as this one compared it just now: one that read another
        // state of it holds another program's (or an older) copy and is still refused.
        const auto held = std::find_if(other->m_fileStamps.begin(), other->m_fileStamps.end(),
                                       [&](const auto& each) { return SameFile(each.first, path); });
        if (held == other->m_fileStamps.end() || held->second != before) continue;
        // A window whose sheet is in other codes (one read before another program's change, the other
        // after) takes the file only with nothing of its own, which it would stamp in its codes: it is
        // then in this window's codes.
        std::optional<report_files::FileStamp>& codes = other->CodeStateFor(held->first);
        const bool sameCodes = codes == CodeStateOf(path);
        if (!sameCodes && other->IsModified()) continue;
        other->TakeWrittenFile(held->first, written, stamp);
        if (held->second == stamp) codes = CodeStateOf(path);
    }
}

void CKwbbDoc::TakeWrittenFile(const std::string& path, const CKwbbData& written, const CBbFileStamp& stamp) {
    if (m_bHasSubTable && path == m_strSubPathName) {
        if (!Counted(m_nChangeCount, kSubTableChange)) PlaceSubTableTexts(written);
    } else if (path == m_strPathName) {
        // A mother whose rows or columns the other window changed is not written over with the
        // window's old ones: it is not shared, so the window's save is refused.
        if (written.nRowNum != m_dataMain.nRowNum || written.nColNum != m_dataMain.nColNum) return;
        // A window with rows or columns of its own to save writes its sheet as it is.
        if (m_arrStructEdits.empty()) TakeWrittenMother(written);
    }
    m_fileStamps[path] = stamp;
    if (m_onShared) m_onShared();
}

void CKwbbDoc::TakeWrittenMother(const CKwbbData& written) {
    // What this window changed stays its own, to be written at its next save; the rest is taken.
    const bool ownSheet = SheetChanged(m_nChangeCount);
    CKwbbData taken = ownSheet ? m_dataMain : written;
    if (!ownSheet) KeepOwnState(m_dataMain, taken);
    const std::array<bool, 3> ownLayers{Counted(m_nChangeCount, 0), Counted(m_nChangeCount, 1),
                                        Counted(m_nChangeCount, 2)};
    for (std::size_t i = 0;
         i < taken.aCells.size() && i < m_dataMain.aCells.size() && i < written.aCells.size(); ++i) {
        const std::string& own = m_dataMain.aCells[i];
        std::string cell;
        for (int layer = 0; layer < 3; ++layer) {
            if (layer > 0) cell += bb::kLayerSeparator;
            cell += CellLayer(ownLayers[static_cast<std::size_t>(layer)] ? own : written.aCells[i], layer);
        }
        while (!cell.empty() && cell.back() == bb::kLayerSeparator)
            cell.pop_back();
        taken.aCells[i] = m_bHasSubTable ? SetCellLayer(cell, CellLayer(own, 3), 3) : cell;
    }
    const CKwVarTable variables = ownSheet ? m_dataMain.varTable : written.varTable;
    m_dataMain = taken;
    m_dataMain.varTable = variables;
}
