// Copying templates and lines from another year file, both files open.
#include "ledger/entry_template.h"
#include "ledger/entry_template_sql.h"

bool CZwTemplateHead::CopyAutTemplate(std::string_view number, CDaoDatabase* dst, CDaoDatabase* src) {
    if (Load(number, src).empty()) return false;
    CZwTemplateLineArray lines;
    ListAutCer(m_strNo, lines, src);
    // Head and lines arrive together or not at all; a line the destination refuses is left out.
    return entry_template_sql::UnitOfWork(*dst, [&] {
        if (!InsertAutDir(*this, dst)) return false;
        for (const auto& line : lines)
            InsertAutCer(m_strNo, line, dst);
        return true;
    });
}

bool CZwTemplateLine::CopyAutCer(std::string_view dstTemplate, CDaoDatabase* dst,
                                 std::string_view srcTemplate, std::string_view lineNumber,
                                 CDaoDatabase* src) {
    const auto n = ParseTemplateNumber(srcTemplate);
    const auto rn = ParseTemplateNumber(lineNumber);
    if (!n || !rn) return false;
    platform::Statement st(
        *src, "Select RTrim(MRY),Trim(KNO),F,Trim(FML),Trim(FMLNU) From AutCer Where N=? And RN=?");
    entry_template_sql::Bind(st, {*n, *rn});
    if (!st.step()) return false;
    m_strNo = std::to_string(*rn);
    m_strSummary = st.text(0);
    m_strAccount = st.text(1);
    UnpackF(static_cast<long>(st.int64(2)));
    m_strFormula = st.text(3);
    m_strQuantityFormula = st.text(4);
    st.reset();  // the source may be the destination itself: let go of the read before writing
    return InsertAutCer(dstTemplate, *this, dst);
}
