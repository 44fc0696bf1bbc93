/*
 * Holds the state behind the fixed-asset card window: the group subject, the card being edited,
 * its last saved copy and the stored rows used to detect changes by others. LoadData fills the
 * card and TakeLoadedRow remembers the row it came from; GetSavePrompt compares the edited card
 * with the saved copy, and SaveData leaves the saving to the form pane. The documents also enter
 * themselves in a list shared by the whole program, through which CardsHolding finds unsaved cards
 * that use a changed account code.
 */
#include "assets/ast_card_doc.h"

#include <QPoint>
#include <algorithm>
#include <optional>
#include <utility>

#include "assets/ast_card_frm_view.h"
#include "assets/ast_card_list_view.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "ledger/account_subject_dlg.h"
#include "ui/code_list_dlg.h"

namespace {

constexpr char kCardTitle[] = "固定资产卡片";
constexpr int kTitleHeight = 10;
constexpr std::size_t kSettingsCount = 2;  // [0] the group subject, [1] the card shown last

// The card documents alive in the program, for a code change to tell what their unsaved cards hold.
std::vector<CAstCardDoc*>& OpenCardDocs() {
    // The pointers are not owned: the constructor adds a document and the destructor removes it.
    static std::vector<CAstCardDoc*> docs;
    return docs;
}

}  // namespace

CAstCardDoc::CAstCardDoc() {
    // A card is saved in place; there is no other place to save it as.
    Commands().OnUpdate(res::kCmdFileSaveAs, [](CommandState& state) { state.Enable(false); });
    OpenCardDocs().push_back(this);
    code_moves::AddHeldCodes("card", &CAstCardDoc::CardsHolding);
}

CAstCardDoc::~CAstCardDoc() {
    // A document left in the list would be followed by CardsHolding after its death.
    std::erase(OpenCardDocs(), this);
}

std::vector<std::string> CAstCardDoc::CardsHolding(CDaoDatabase* db,
                                                   const std::vector<code_refs::CodeChange>& changes) {
    std::vector<std::string> held;
    for (CAstCardDoc* doc : OpenCardDocs()) {
        std::string unused;
        // GetSavePrompt is called for more than its answer: it first copies the controls into
        // m_Card, so the codes examined below are those on the screen. A read-only document
        // answers false and is passed over.
        if (doc->GetDatabase() != db || !doc->GetSavePrompt(unused)) continue;
        const CAstRecord& card = doc->m_Card;
        const std::pair<const std::string&, const char*> accounts[] = {
            {card.KNO, "科目"}, {card.MO, "累计折旧科目"}, {card.ZO, "折旧费科目"}};
        for (const auto& [code, what] : accounts) {
            if (code.empty()) continue;
            // No value means the changes leave this code alone; an empty string means the account
            // was deleted, any other text is its new code.
            const auto now = code_refs::Replaced(code_refs::CodeKind::account, code, changes);
            if (!now) continue;
            held.push_back("固定资产卡片“" + card.KNO + "”：" + what + "“" + code + "”" +
                           (now->empty() ? std::string("已删除") : "改为“" + *now + "”"));
        }
    }
    return held;
}

bool CAstCardDoc::MayEdit() {
    CRootApp* app = CRootApp::Instance();
    return app && app->GetDataFile().HasModulePermission(1, "30");
}

void CAstCardDoc::OnCloseDocument() {
    // The slots are written in the order OnFormAttached reads them, and before the base class
    // closes the document.
    std::vector<std::string>& settings = FormSettings();
    settings.resize(kSettingsCount);
    settings[0] = m_GroupSubject.GetCode();
    settings[1] = m_Card.KNO;
    CKwCardDoc::OnCloseDocument();
}

void CAstCardDoc::OnFormAttached() {
    // The width equals the form pane's starting width in the child frame's splitter.
    m_Layout.screenWidth = 662;
    m_Layout.screenHeight = 470;
    m_Layout.screenMargins = KwMargins{10, 30, 10, 0};
    m_GroupSubject.SetMode(CZwSubt::ledgerMode);
    std::vector<std::string>& settings = FormSettings();
    // Settings of another length count as nothing remembered: the default group is taken and no
    // card.
    if (settings.size() != kSettingsCount) settings = {kDefaultGroup, std::string()};
    m_GroupSubject.SetCode(settings[0]);
    m_Card.KNO = settings[1];
}

bool CAstCardDoc::IsReadOnly() {
    return !MayEdit();
}

void CAstCardDoc::SetGroupSubject(const std::string& code) {
    // Clearing first keeps the former group's name from standing beside a code that is no subject.
    m_GroupSubject.Clear();
    m_GroupSubject.SetCode(code);
    if (!code.empty() && GetDatabase()) m_GroupSubject.Load(GetDatabase(), scopeSelf);
    // The code is set once more so that the one asked for stays, whatever Load left in the object.
    m_GroupSubject.SetCode(code);
}

bool CAstCardDoc::QueryParameters(int /*mode*/) {
    const std::optional<ChosenCode> chosen =
        ChooseAccount(GetDatabase(), kCodeChooseAny, m_GroupSubject.GetCode(), nullptr);
    if (!chosen) return false;
    SetGroupSubject(chosen->code);
    return true;
}

void CAstCardDoc::LoadData() {
    // The code is copied because Load writes into m_Card, and a failed load must put it back.
    const std::string code = m_Card.KNO;
    // The step and the card shown are one state of the file: a change landing between two reads
    // would be shown, yet taken at the save for one made after.
    std::optional<OneReadState> reading;
    if (CDaoDatabase* db = GetDatabase()) reading.emplace(*db);
    m_TypedAt = code_moves::Latest(GetDatabase());
    if (!GetDatabase() || !m_Card.Load(true, code, GetDatabase())) m_Card.KNO = code;
    TakeLoadedRow(m_Card.KNO);
    BuildCardFields(false);
}

void CAstCardDoc::TakeLoadedRow(const std::string& code) {
    m_LoadedCode = code;
    m_LoadedRow = GetDatabase() ? LoadedCopy::Read(GetDatabase(), AstRowSql(code)) : LoadedCopy();
    // The form shows the card as read now: the list's delete compares with that.
    if (const auto listed = m_ListedRows.find(code); listed != m_ListedRows.end())
        listed->second = m_LoadedRow;
}

bool CAstCardDoc::SaveData(bool /*saveAs*/) {
    CAstCardFrmView* form = FormView();
    return form && form->Save();
}

bool CAstCardDoc::GetSavePrompt(std::string& text) {
    text.clear();
    if (UpdateReadOnly()) return false;
    // The controls are read first so that the last typing counts as a change.
    if (CAstCardFrmView* form = FormView()) form->ControlsToCard();
    return m_Card != m_SavedCard;
}

void CAstCardDoc::OnCardContextMenu(QWidget* /*window*/, int x, int y) {
    if (CAstCardListView* list = ListView()) list->ShowContextMenu(QPoint(x, y));
}

std::string CAstCardDoc::GetCardTitle(int /*card*/) {
    return kCardTitle;
}

int CAstCardDoc::GetCardTitleHeight(int /*card*/) {
    return kTitleHeight;
}

void CAstCardDoc::SetListView(CAstCardListView* view) {
    m_pList = view;
}

void CAstCardDoc::SetFormView(CAstCardFrmView* view) {
    m_pForm = view;
}

QWidget* CAstCardDoc::FindView(int kind) const {
    // The pointers are QPointers, so a pane that has been destroyed yields null here.
    return kind == 0 ? m_pList.data() : kind == 1 ? m_pForm.data() : nullptr;
}

CAstCardListView* CAstCardDoc::ListView() const {
    return qobject_cast<CAstCardListView*>(m_pList.data());
}

CAstCardFrmView* CAstCardDoc::FormView() const {
    return qobject_cast<CAstCardFrmView*>(m_pForm.data());
}
