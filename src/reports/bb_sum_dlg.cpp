/*
 * Edits the settings and the source program of a report sum, and adds the listed source reports
 * into a working copy of the target's cell texts. One edit control shows either the program or the
 * source list, and m_nView tells which; typed text reaches the matching string through StoreEdit,
 * which therefore has to run before that string is used. Generate turns the program into a source
 * list, Validate sums that list into m_texts, and ConfirmProgram writes changed settings back to
 * the document. A rejected dialog also offers to keep the changed settings, though it sums
 * nothing.
 */
#include "reports/bb_sum_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <iterator>

#include "core/root_app.h"
#include "core/text_basics.h"
#include "platform/prompt.h"
#include "reports/bb_spin.h"
#include "reports/bb_local_path.h"
#include "reports/kwbb_doc.h"
#include "res/report_group_ids.h"

namespace {

// The position in this table is the reduction number held in the settings, so the order is fixed:
// "一百倍" is 2. SetSettings clamps to 0..6 and has to follow any change of length.
constexpr const char* kReductions[] = {"不缩小", "十  倍", "一百倍", "一千倍", "一万倍", "十万倍", "百万倍"};
constexpr int kProgramChange = 9;

std::string Trim(std::string_view text) {
    return TrimChars(text, " \t\r\n");
}

// The edit gives line feeds where the stored program may hold "\r\n".
std::string UnifiedLines(std::string_view text) {
    // A '\r' before '\n' is dropped and the '\n' copied on the next round, while a lone '\r'
    // becomes a line feed: "a\r\nb\rc" gives "a\nb\nc".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

// The name must match a table entry exactly, inner spaces included; an unknown name counts as no
// reduction.
int ReductionIndex(const QString& name) {
    for (std::size_t i = 0; i < std::size(kReductions); ++i)
        if (name == QString::fromUtf8(kReductions[i])) return static_cast<int>(i);
    return 0;
}

std::string DataExtension() {
    const CRootApp* app = CRootApp::Instance();
    return app ? app->GetDataExtension() : std::string();
}

}  // namespace

CBbSumDlg::CBbSumDlg(CKwbbDoc& document, QWidget* parent) : CKwDlg(res::kDlgSum, parent), m_doc(document) {
    setWindowTitle(QStringLiteral("报表汇总"));
    auto* layout = new QVBoxLayout(this);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(new QLabel(QStringLiteral("目标报表："), this));
    auto* target = new QLabel(this);
    SetControlId(target, res::kSumTarget);
    targetRow->addWidget(target, 1);
    layout->addLayout(targetRow);
    auto* settings = new QHBoxLayout;
    m_pReductionName = new QLineEdit(this);
    // The field itself holds the chosen reduction, and Current reads it back by name. Keeping it
    // read-only means that the text stays one of the table's names.
    m_pReductionName->setReadOnly(true);
    m_pReductionName->setFocusPolicy(Qt::NoFocus);
    SetControlId(m_pReductionName, res::kSumReduction);
    // Steps towards "百万倍" up and "不缩小" down; a step beyond either end only beeps.
    m_pReduction = new CBbSpin(
        m_pReductionName,
        [](const QString& name, int direction) -> std::optional<QString> {
            const int index = ReductionIndex(name) + direction;
            if (index < 0 || index >= static_cast<int>(std::size(kReductions))) return std::nullopt;
            return QString::fromUtf8(kReductions[index]);
        },
        this);
    SetControlId(m_pReduction, res::kSumReductionSpin);
    m_pDecimals = new QSpinBox(this);
    m_pDecimals->setRange(0, 6);
    SetControlId(m_pDecimals, res::kSumDecimals);
    m_pClear = new QCheckBox(QStringLiteral("&Q.清空目标表"), this);
    SetControlId(m_pClear, res::kSumClearTarget);
    settings->addWidget(new QLabel(QStringLiteral("缩小："), this));
    settings->addWidget(m_pReductionName);
    settings->addWidget(m_pReduction);
    settings->addWidget(new QLabel(QStringLiteral("小数位："), this));
    settings->addWidget(m_pDecimals);
    settings->addWidget(m_pClear);
    layout->addLayout(settings);
    m_pEdit = new QPlainTextEdit(this);
    SetControlId(m_pEdit, res::kSumEdit);
    layout->addWidget(m_pEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kSumGenerate, QStringLiteral("&R.用源报表程序生成源报表")));
    m_pShowProgram = AddButton(res::kSumShowProgram, QStringLiteral("&E.编辑“源报表生成程序”"));
    m_pShowSources = AddButton(res::kSumShowSources, QStringLiteral("&F.编辑参与汇总的源报表"));
    buttons->addWidget(m_pShowProgram);
    buttons->addWidget(m_pShowSources);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("汇总(&S)")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消(&X)")));
    layout->addLayout(buttons);

    const CKwbbData& sheet = m_doc.m_dataMain;
    m_strTemplate = SumProgramTemplate(DataExtension());
    const BbSumSettings read = ReadSumSettings(sheet.sExtraText, m_strTemplate);
    // What was read, in stored form: an empty text stands for the template with default settings.
    m_strStored = ComposeSumSettings(read);
    m_strProgram = read.program;
    SetSettings(read.reduction, read.decimals, read.clearTarget);
    // A document with a save kind is named from its report, as name, backslash and sub-table
    // number, or by the name alone when there is no sub-table number. A report number below 1
    // leaves the target name empty. Without a save kind the path name is shown.
    if (m_doc.m_nSaveKind != 0) {
        if (m_doc.m_nReportNo >= 1)
            m_strTarget = m_doc.m_strSubNo.empty() ? sheet.sNa : sheet.sNa + "\\" + m_doc.m_strSubNo;
    } else {
        m_strTarget = m_doc.m_bHasSubTable ? m_doc.m_strSubPathName : m_doc.m_strPathName;
    }
    target->setText(QString::fromStdString(m_strTarget));
    m_doc.GetCellTexts(m_texts, m_doc.m_bHasSubTable ? 3 : 0);
    // ShowView would first store the still empty edit over the program just read.
    Present(0);
}

// Values out of range are pulled in, not refused: reduction 9 shows "百万倍", and the spin box keeps
// decimals within 0..6.
void CBbSumDlg::SetSettings(int reduction, int decimals, bool clearTarget) {
    m_pReductionName->setText(QString::fromUtf8(kReductions[std::clamp(reduction, 0, 6)]));
    m_pDecimals->setValue(decimals);
    m_pClear->setChecked(clearTarget);
}

// The program comes from m_strProgram, not from the edit, so call StoreEdit first or the latest
// typing is missed.
BbSumSettings CBbSumDlg::Current() const {
    return {ReductionIndex(m_pReductionName->text()), m_pDecimals->value(), m_pClear->isChecked(),
            m_strProgram};
}

std::string CBbSumDlg::EditText() const {
    return m_pEdit->toPlainText().toStdString();
}

void CBbSumDlg::SetEditText(const std::string& text) {
    m_pEdit->setPlainText(QString::fromStdString(text));
}

// The target string is picked by m_nView, so this must run before the view changes; afterwards the
// program's text would land in the source list, or the reverse.
void CBbSumDlg::StoreEdit() {
    (m_nView == 0 ? m_strProgram : m_strSources) = EditText();
}

void CBbSumDlg::ShowView(int view) {
    StoreEdit();
    Present(view);
}

void CBbSumDlg::Present(int view) {
    m_nView = view;
    SetEditText(view == 0 ? m_strProgram : m_strSources);
    m_pShowProgram->setEnabled(view == 1);
    m_pShowSources->setEnabled(view == 0);
}

bool CBbSumDlg::OnCommand(int id) {
    switch (id) {
        case res::kSumShowProgram:
            ShowView(0);
            return true;
        case res::kSumShowSources:
            ShowView(1);
            return true;
        case res::kSumGenerate:
            Generate();
            return true;
        default:
            return CKwDlg::OnCommand(id);
    }
}

void CBbSumDlg::Generate() {
    StoreEdit();
    // The new list replaces the old one, and nothing typed there is merged in.
    m_strSources.clear();
    const std::vector<std::string> lines = GenerateSumSources(m_strProgram, Context());
    if (lines.empty()) return;
    for (const std::string& line : lines)
        m_strSources += line + "\r\n";
    // With the list already on view, ShowView would store the old list from the edit over the new
    // one.
    Present(1);
}

BbSumContext CBbSumDlg::Context() const {
    BbSumContext context;
    context.extension = DataExtension();
    if (const CDaoDatabase* db = m_doc.Database()) context.yearFile = db->name();
    context.targetNumber = m_doc.m_nReportNo;
    context.targetSubNo = m_doc.m_strSubNo;
    return context;
}

bool CBbSumDlg::Validate() {
    StoreEdit();
    ShowView(1);
    // The sum works from the source list and does not run the program, so a program without a
    // generated or typed list ends here.
    const std::vector<std::string> lines = SplitSumSources(m_strSources);
    if (lines.empty()) {
        platform::prompt().message("无可汇总的报表！", platform::Icon::Stop);
        return false;
    }
    const std::vector<CBbPair>& formats = m_doc.m_dataMain.aNumFormat;
    const BbSumSettings settings = Current();
    // Clearing belongs before the loop; inside it, each source would wipe the sums of those before
    // it.
    if (settings.clearTarget) ClearSumTarget(m_texts, formats);
    if (m_doc.m_nReportNo < 0 || m_doc.m_strSubNo.empty()) {
        platform::prompt().message("目标表号有误！", platform::Icon::Stop);
        return false;
    }
    const BbSumContext context = Context();
    const int rows = m_doc.m_dataMain.nRowNum;
    const int columns = m_doc.m_dataMain.nColNum;
    const std::string base = AccountSetFolder();
    for (const std::string& line : lines) {
        BbSumSheet source;
        const std::optional<BbSumSource> parsed = ParseSumSource(line, base);
        // The parse result is tested first because LoadSumSource dereferences it. Answering yes to
        // the question skips this source and goes on with the next.
        if (!parsed || !LoadSumSource(*parsed, m_doc.Database(), source)) {
            if (platform::prompt().ask(line + "\n无法打开此报表！继续吗？")) continue;
            return false;
        }
        // A line naming the target itself is passed over, so that its own values are not added to
        // it again.
        if (IsSumTarget(*parsed, context)) continue;
        if (source.rows != rows || source.columns != columns) {
            const std::string text = "源 报 表：" + line + "\n\t" + std::to_string(source.rows) + "行\t" +
                                     std::to_string(source.columns) + "栏\n" + "目标报表：" + m_strTarget +
                                     "\n\t" + std::to_string(rows) + "行\t" + std::to_string(columns) +
                                     "栏\n" + "本报表和目标报表的行、栏不相等，\n" + "\t本报表参与汇总吗？";
            if (!platform::prompt().ask(text)) return false;
        }
        // The row and column counts are the target's, also for a source of another size that the
        // user let through.
        AddSumSource(m_texts, rows, columns, formats, source, settings.reduction, settings.decimals);
    }
    // Reached after the whole list has been worked through, so a sum broken off earlier leaves the
    // document's settings alone. Pressing OK counts as consent, hence no question.
    ConfirmProgram(false);
    return true;
}

void CBbSumDlg::ConfirmProgram(bool ask) {
    const std::string composed = ComposeSumSettings(Current());
    // Both sides get plain line feeds first; otherwise a stored program with "\r\n" would look
    // changed after merely passing through the edit.
    if (UnifiedLines(composed) == UnifiedLines(m_strStored)) return;
    if (ask && !platform::prompt().ask("汇总程序被改变，认可吗？")) return;
    m_doc.m_nChangeCount[kProgramChange] = 1;
    const std::string trimmed = Trim(composed);
    // Text equal to the template, apart from ASCII case, line ends and outer blanks, is stored as
    // empty, which reads back as the template.
    m_doc.m_dataMain.sExtraText =
        ToUpperAscii(UnifiedLines(trimmed)) == ToUpperAscii(UnifiedLines(Trim(m_strTemplate))) ? std::string()
                                                                                               : trimmed;
    // The next call compares against what was just written, so the same change is not reported
    // twice.
    m_strStored = composed;
}

// Answering no to the question drops the changes but does not keep the dialog open. StoreEdit
// comes first so that typing still in the edit is part of the comparison.
void CBbSumDlg::done(int result) {
    if (result == QDialog::Rejected) {
        StoreEdit();
        ConfirmProgram(true);
    }
    CKwDlg::done(result);
}
