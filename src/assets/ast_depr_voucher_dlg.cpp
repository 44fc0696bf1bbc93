#include "assets/ast_depr_voucher_dlg.h"

#include <QDate>
#include <optional>

#include "assets/depreciation_lines.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "platform/prompt.h"

namespace {

constexpr const char* kHelp =
    "　　此处提供生成固定资产折旧凭证，折旧的计提根据固定资产"
    "卡片，影响折旧数额的因素有固定资产的折旧方法、原值、残值、"
    "使用年限(或总工作量)、折旧计提期(或当期折旧计提的工作量)等。"
    "因此，在生成固定资产折旧凭证前应当确保固定资产卡片内容准确无误。";

int OpenYear() {
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetDataFile().GetYear() : 0;
}

}  // namespace

CAstDeprVoucherDlg::CAstDeprVoucherDlg(CDaoDatabase* db, std::string monthText, QWidget* parent)
    : CMakeVoucherDlg(db, std::move(monthText), "", parent) {
    SetDescription(kHelp);
}

bool CAstDeprVoucherDlg::BuildLines() {
    std::string refusal;
    {
        // The step and the cards are one state of the file: a change landing between two reads would
        // be shown, yet taken at the save for one made after.
        std::optional<OneReadState> reading;
        if (Database()) reading.emplace(*Database());
        linesAt_ = code_moves::Latest(Database());
        refusal = BuildDepreciationLines(MonthText(), OpenYear(), Database(), LineList());
    }
    if (refusal.empty()) return true;
    platform::prompt().show({refusal, "", platform::Buttons::Ok, platform::Icon::Stop});
    return false;
}

std::string CAstDeprVoucherDlg::DoneAlready() {
    if (std::string done = DepreciatedMonthText(MonthText(), Database()); !done.empty()) return done;
    // A line stays on the account its card named: under a code another program gave to another account
    // since, it is refused, and the next 确认 reads the cards again, which the change carried along.
    const code_moves::Since since(Database(), linesAt_);
    for (const CPzLine& line : LineList()) {
        const auto now = since.Follow(code_refs::CodeKind::account, line.m_strAccount, linesAt_);
        if (!now) continue;
        return "会计科目“" + line.m_strAccount + "”已被其他操作员" +
               (now->empty() ? std::string("删除") : "改为“" + *now + "”") +
               "，凭证未生成，请核对固定资产卡片后重新生成！";
    }
    return {};
}

void RunDepreciationVoucher(CDaoDatabase* db) {
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    CAstDeprVoucherDlg dialog(db, ProposedDepreciationMonth(today, db));
    dialog.exec();
}
