/*
 * Shows the forms of a module tab's document templates as list rows and runs the commands that
 * add, delete, copy, paste, export and import them. Refill is the centre: it reads the user forms
 * from the open year file, rebuilds the templates' item lists, then rebuilds the rows from those
 * items. Each row carries its module and form number packed into the item data, and commands turn
 * that key back into a template and item through m_Type. Commands that change stored forms write
 * to the database first and call Refill afterwards, so a new form has a row to select only after
 * that call.
 */
#include "forms/kw_template_list.h"

#include <QMenu>
#include <algorithm>
#include <cstdio>

#include "core/op_log.h"
#include "core/root_app.h"
#include "forms/form_data_type.h"
#include "forms/kw_doc_template.h"
#include "forms/structure_file.h"
#include "forms/user_forms.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/list_ids.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "ui/kw_dlg.h"
#include "ui/list_clipboard.h"
#include "ui/list_commands.h"

namespace {

constexpr int kLogTemplates = 14;  // the application's operation "文档模板"

// Module in the high 32 bits, form in the low 32: module 3, form 5 gives 0x0000000300000005. The
// form goes through uint32 because a negative one would otherwise sign-extend and overwrite the
// module half.
std::int64_t RowKey(int module, int form) {
    return (static_cast<std::int64_t>(module) << 32) | static_cast<std::uint32_t>(form);
}

struct AddedCommand {
    int id;
    const char* text;
};

// Where cut stood in the list menu.
constexpr AddedCommand kAddedCommands[] = {
    {res::kCmdAddTemplate, "增加文档模板(&A)"},
    {res::kCmdDocProperties, "文档属性 ..."},
    {res::kCmdUnloadStructure, "卸出文档结构 ..."},
    {res::kCmdLoadStructure, "载入文档结构 ..."},
    {0, nullptr},
    {res::kCmdRenameModule, "修改模块标签标题 ..."},
    {res::kBarTemplateBox, "关闭文档模板框(&X)"},
    {0, nullptr},
};

void Stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

}  // namespace

CKwTemplateList::CKwTemplateList(CFormDataType& type, QWidget* parent) : CKwListCtrl(parent), m_Type(type) {
    CKwDlg::SetControlId(this, res::kTemplateList);
    AddExtendedStyle(res::kListCheckBoxes);
    SetColumns({250, 60, 40, 600}, {"文档模板", "模板号", "序号", "功能说明"});
    SetViewStyle(res::kViewIcon);
    Init();
}

CKwTemplateList::~CKwTemplateList() = default;

int CKwTemplateList::RowModule(int row) const {
    return static_cast<int>(GetItemData(row) >> 32);
}

// The low half is narrowed to int32 first, so a form number stored as negative comes back
// negative.
int CKwTemplateList::RowForm(int row) const {
    return static_cast<int>(static_cast<std::int32_t>(GetItemData(row) & 0xFFFFFFFF));
}

int CKwTemplateList::FindRow(int module, int form) const {
    for (int row = 0; row < GetItemCount(); ++row)
        if (GetItemData(row) == RowKey(module, form)) return row;
    return -1;
}

// The same id CopyItems writes under; the two must stay equal for copied rows to be recognised on
// paste.
unsigned CKwTemplateList::GetClipboardFormat() const {
    return res::kTemplateListClipboard;
}

// Path of the open year file, empty when none is open. CopyItems records it as the origin of the
// copied rows.
std::string CKwTemplateList::GetDatabaseName() const {
    CRootApp* app = CRootApp::Instance();
    return app && app->GetYearDatabase() ? app->GetDataFile().GetFilePath() : std::string();
}

// A position in this vector is the icon number Refill passes to AddRow, so the order must not
// change between the two.
void CKwTemplateList::GetIcons(std::vector<int>& ids) const {
    ids = m_IconIds;
}

bool CKwTemplateList::OnItemMarkChanging(int /*item*/, bool /*marked*/) {
    // The check box shows the permission; only the list itself sets it.
    return m_bFilling;
}

void CKwTemplateList::Refill() {
    CRootApp* app = CRootApp::Instance();
    CDaoDatabase* db = app ? app->GetYearDatabase() : nullptr;
    const std::vector<CKwDocTemplate*> templates = m_Type.GetTemplates();
    // Every read comes first: a year file that cannot be read leaves the items and the list as they were.
    std::vector<std::vector<std::pair<int, std::string>>> userForms(templates.size());
    // userForms runs parallel to templates by index; templates that allow no copies keep an empty
    // entry so the positions still match.
    for (std::size_t i = 0; i < templates.size(); ++i)
        if (db && templates[i]->AllowsUserCopies())
            userForms[i] = ReadUserForms(db, templates[i]->GetModule());
    // From here until the flag is cleared OnItemMarkChanging accepts changes, which lets
    // SetItemMark below set the check boxes.
    m_bFilling = true;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        CKwDocTemplate* docTemplate = templates[i];
        if (!docTemplate->AllowsUserCopies()) continue;
        // User items of the previous fill go first. Otherwise each Refill would add them again,
        // and back() below would be an old user form instead of a built-in one.
        std::erase_if(docTemplate->Items(), [](const CFormItem& item) { return item.IsUserForm(); });
        if (docTemplate->Items().empty()) continue;
        // Taken by value: the push_back calls below may reallocate the vector and would leave a
        // reference dangling.
        const CFormItem last = docTemplate->Items().back();
        for (auto& [form, title] : userForms[i]) {
            // A user form inherits everything from the last built-in item, such as its icon and
            // required right; only number, titles and user mark are its own.
            CFormItem copy = last;
            copy.nForm = form;
            copy.strName = title;
            copy.strTitle = title;
            copy.nUserMark = 1;
            docTemplate->Items().push_back(std::move(copy));
        }
    }

    // Collects each icon id once, in order of first use: items with icons 7, 7, 9 give {7, 9}, and
    // their rows get icon numbers 0, 0, 1.
    m_IconIds.clear();
    for (CKwDocTemplate* docTemplate : templates)
        for (const CFormItem& item : docTemplate->Items())
            if (std::ranges::find(m_IconIds, item.nIconId) == m_IconIds.end())
                m_IconIds.push_back(item.nIconId);
    Init();  // the list name follows the open year file; the icons follow the items

    DeleteAllItems();
    for (CKwDocTemplate* docTemplate : templates) {
        const std::string module = std::to_string(docTemplate->GetModule());
        for (CFormItem& item : docTemplate->Items()) {
            // The permission is written back into the template's own item, not just shown in the
            // row. Without an application object every form counts as not permitted.
            item.nEnabled = app && app->HasPermission(item.strRight) ? 1 : 0;
            const auto icon = std::ranges::find(m_IconIds, item.nIconId) - m_IconIds.begin();
            const int row = AddRow({item.strName, module, std::to_string(item.nForm), item.strTitle},
                                   static_cast<int>(icon));
            SetItemData(row, RowKey(docTemplate->GetModule(), item.nForm));
            SetItemMark(row, item.nEnabled);
        }
    }
    m_bFilling = false;
}

void CKwTemplateList::RefillKeepingSelection() {
    const int selected = GetFirstSelected();
    // The key is remembered rather than the row index, because Refill rebuilds all rows and a form
    // may land at another index. -1 stands for no selection.
    const std::int64_t key = selected >= 0 ? GetItemData(selected) : -1;
    Refill();
    if (key < 0) return;
    for (int row = 0; row < GetItemCount(); ++row)
        if (GetItemData(row) == key) SelectItem(row);
}

// When the form has no row, the list is left with nothing selected.
void CKwTemplateList::SelectForm(int module, int form) {
    ClearSelection();
    if (const int row = FindRow(module, form); row >= 0) SelectItem(row);
}

// Looks the row's key up in m_Type on every call, so no template pointer is held across a Refill.
// Without exactly one selected row *item is left untouched; otherwise it is overwritten, even if
// the lookup finds no template.
CKwDocTemplate* CKwTemplateList::SelectedTemplate(CFormItem* item) const {
    if (GetSelectedCount() != 1) return nullptr;
    const int row = GetFirstSelected();
    CFormItem found;
    CKwDocTemplate* docTemplate = m_Type.FindFormItem(found, RowModule(row), RowForm(row));
    if (item) *item = found;
    return docTemplate;
}

// Asks the application for the right again instead of reading the row's check mark, which dates
// from the last Refill.
bool CKwTemplateList::SelectedPermitted() const {
    CFormItem item;
    CRootApp* app = CRootApp::Instance();
    return SelectedTemplate(&item) && app && app->HasPermission(item.strRight);
}

CKwDocTemplate* CKwTemplateList::TemplateForModule(int module) const {
    // A template of the right module without form 0 is passed over and the search goes on, so
    // several templates may share a module.
    for (CKwDocTemplate* docTemplate : m_Type.GetTemplates())
        if (docTemplate->GetModule() == module && docTemplate->FindItem(0)) return docTemplate;
    return nullptr;
}

void CKwTemplateList::WriteLog(const std::string& note) const {
    CKwOpLog::Write(kLogTemplates, note);
}

// ---- Commands.

bool CKwTemplateList::IsCommandEnabled(int id) const {
    CFormItem item;
    switch (id) {
        case res::kCmdNew:
            // The second SelectedTemplate call is there to fill item, which RefusesNew then reads;
            // the order of the operands matters.
            return SelectedPermitted() && SelectedTemplate(&item) && !item.RefusesNew();
        case res::kCmdOpen:
        case res::kCmdDocProperties:
            return SelectedPermitted();
        case res::kCmdDelete:
            // A mixed selection is allowed here because DeleteItems checks each row itself and
            // leaves built-in forms in place.
            if (GetSelectedCount() > 1) return true;
            return SelectedTemplate(&item) && item.IsUserForm();
        case res::kCmdAddTemplate: {
            const CKwDocTemplate* docTemplate = SelectedTemplate();
            return docTemplate && docTemplate->AllowsUserCopies();
        }
        case res::kCmdUnloadStructure:
            return GetSelectedCount() > 0;
        case res::kCmdLoadStructure:
        case res::kCmdRenameModule:
        case res::kBarTemplateBox:
            return true;
        case res::kCmdModify:
            return GetSelectedCount() == 1;
        default:
            return CKwListCtrl::IsCommandEnabled(id);
    }
}

bool CKwTemplateList::OnCommand(int id) {
    switch (id) {
        case res::kCmdAddTemplate:
            OnAddTemplate();
            return true;
        case res::kCmdDocProperties:
            m_Type.OpenProperties();
            return true;
        case res::kCmdUnloadStructure:
            OnUnloadStructure();
            return true;
        case res::kCmdLoadStructure:
            OnLoadStructure();
            return true;
        case res::kCmdRenameModule:
        case res::kBarTemplateBox:
            // The template box and the main frame answer these.
            if (CKwApp* app = CKwApp::Instance()) app->ExecuteCommand(id);
            return true;
        default:
            return CKwListCtrl::OnCommand(id);
    }
}

void CKwTemplateList::AdjustContextMenu(QMenu& popup) {
    QAction* cut = nullptr;
    // actions() returns a copy of the list, so removing an entry from the menu inside the loop
    // does not disturb the iteration.
    for (QAction* action : popup.actions()) {
        const int id = ui::MenuCommandId(*action);
        if (id == res::kCmdModify) popup.removeAction(action);
        if (id == res::kCmdCut) cut = action;
    }
    // Without a cut entry there is no place to insert at, and the menu gets none of the added
    // commands.
    if (!cut) return;
    for (const AddedCommand& added : kAddedCommands) {
        if (!added.text) {
            popup.insertSeparator(cut);
            continue;
        }
        // The menu is the parent and deletes the action along with itself.
        auto* action = new QAction(QString::fromUtf8(added.text), &popup);
        action->setData(added.id);
        popup.insertAction(cut, action);
    }
    // Cut goes last because every insertion above uses it as the anchor; inserting before it each
    // time keeps the table's order.
    popup.removeAction(cut);
}

void CKwTemplateList::NewItem() {
    // The command state is tested here too, so the permission and the item's refusal of new
    // documents hold however this method is reached.
    if (IsCommandEnabled(res::kCmdNew)) m_Type.NewDocument();
}

void CKwTemplateList::OpenItem() {
    if (IsCommandEnabled(res::kCmdOpen)) m_Type.OpenDocument();
}

// ---- User forms.

void CKwTemplateList::OnAddTemplate() {
    CKwDocTemplate* docTemplate = SelectedTemplate();
    CRootApp* app = CRootApp::Instance();
    CDaoDatabase* db = app ? app->GetYearDatabase() : nullptr;
    if (!docTemplate || docTemplate->Items().empty() || !db) return;
    const int module = docTemplate->GetModule();
    CFormCopy copy;
    // The source is the template's last item, not the selected row. As Refill appends user forms
    // behind the built-in ones, that is a user form as soon as one exists.
    if (!LoadFormCopy(db, module, docTemplate->Items().back().nForm, copy)) return;
    copy.def.sFna = CopyTitle(copy.def.sFna);
    // With a last form of 7 the search for a number starts at 8. The returned number can be
    // higher, so it is the one used to select the new row.
    const int form = StoreFormCopyAtFreeNumber(db, copy, docTemplate->Items().back().nForm + 1);
    Refill();
    SelectForm(module, form);
    WriteLog("增加文档模板：" + copy.def.sFna);
}

void CKwTemplateList::DeleteItems() {
    if (!platform::prompt().ask("真的要删除文档模扳吗？")) return;
    CRootApp* app = CRootApp::Instance();
    CDaoDatabase* db = app ? app->GetYearDatabase() : nullptr;
    // Keys of the rows that were not deleted, reselected at the end so the user sees what
    // remained. Row indexes would not survive the Refill.
    std::vector<std::int64_t> kept;
    for (int row : GetSelectedIndexes()) {
        CFormItem item;
        // A row whose form m_Type no longer knows is neither deleted nor kept selected.
        if (!m_Type.FindFormItem(item, RowModule(row), RowForm(row))) continue;
        if (item.IsUserForm() && db) {
            // Only the form as the row shows it: one another operator retitled or deleted stays.
            std::string refusal;
            // The try block covers one row, so a database error becomes that row's refusal text
            // and the remaining rows are still handled.
            try {
                refusal = CFormDef::DeleteFormAsShown(RowModule(row), item.nForm, item.strName, db);
            } catch (const platform::SqlError& error) {
                refusal = platform::sqlErrorText(error);
            }
            // An empty text means the form was deleted; anything else is the reason shown to the
            // user.
            if (refusal.empty()) {
                WriteLog("删除文档模板：" + item.strName);
                continue;
            }
            Stop(refusal);
            kept.push_back(GetItemData(row));
        } else {
            kept.push_back(GetItemData(row));
        }
    }
    // Rows are removed only here, after the loop, so the selected indexes stay valid while it
    // runs.
    Refill();
    ClearSelection();
    for (int row = 0; row < GetItemCount(); ++row)
        if (std::ranges::find(kept, GetItemData(row)) != kept.end()) SetItemSelected(row, true);
}

void CKwTemplateList::CopyItems(bool cut) {
    std::vector<std::string> lines;
    // Only the key travels, as text such as "3 5" for module 3, form 5. Paste reads the form
    // itself from the source file, so it takes the form as it is stored at that time.
    for (int row : GetSelectedIndexes())
        lines.push_back(std::to_string(RowModule(row)) + " " + std::to_string(RowForm(row)));
    // With nothing selected the clipboard keeps its previous content.
    if (!lines.empty()) ui::WriteClipboardItems(res::kTemplateListClipboard, cut, GetDatabaseName(), lines);
}

void CKwTemplateList::Paste() {
    std::vector<std::string> lines;
    bool cut = false;
    if (ReadClipboardItems(lines, cut) != 1) return;
    int module = 0;
    int form = 0;
    // Both numbers must parse, in the order CopyItems wrote them: module, then form.
    if (std::sscanf(lines.front().c_str(), "%d%d", &module, &form) != 2) return;
    CRootApp* app = CRootApp::Instance();
    CDaoDatabase* db = app ? app->GetYearDatabase() : nullptr;
    if (!db) return;
    const std::string sourcePath = SourceName();
    const std::string targetPath = app->GetDataFile().GetFilePath();
    try {
        // Owns the second connection when the source is another file and closes it on leaving the
        // try block; source only borrows, either from here or from the application.
        std::unique_ptr<CDaoDatabase> opened;
        CDaoDatabase* source = db;
        if (sourcePath != targetPath) {
            opened = std::make_unique<CDaoDatabase>(sourcePath);
            source = opened.get();
        }
        CFormCopy copy;
        // The whole form is loaded before anything in the target is touched, so a missing source
        // form changes nothing.
        if (!LoadFormCopy(source, module, form, copy)) {
            Stop("源文档模板尚未存在盘，无法粘帖！");
            return;
        }
        const bool otherFile = QString::fromStdString(sourcePath)
                                   .compare(QString::fromStdString(targetPath), Qt::CaseInsensitive) != 0;
        if (sourcePath == targetPath) copy.def.sFna = CopyTitle(copy.def.sFna);
        CFormItem existing;
        int finalForm = form;
        // The overwrite question arises only between different files; within one file a paste
        // makes an additional form.
        if (otherFile && m_Type.FindFormItem(existing, module, form)) {
            if (!platform::prompt().ask("该文档模扳已存在，覆盖吗？")) return;
            // The overwrite is one unit of work: the old form never goes without the new one.
            platform::Transaction work(*db);
            CFormDef::DeleteForm(module, form, db);
            StoreFormCopy(db, copy, finalForm, 1);
            work.commit();
        } else {
            CKwDocTemplate* docTemplate = TemplateForModule(module);
            if (!docTemplate) {
                Stop("系统不能接受该种文档模扳！");
                return;
            }
            if (!docTemplate->AllowsUserCopies()) {
                Stop("系统不能产生该种文档模扳的复件！");
                return;
            }
            // A form from another file first tries its own number, say 5. Within the same file the
            // search starts behind the template's last form: last form 7 gives 8.
            if (!otherFile) {
                if (docTemplate->Items().empty()) {
                    Stop("文档模扳异常！");
                    return;
                }
                finalForm = docTemplate->Items().back().nForm + 1;
            }
            finalForm = StoreFormCopyAtFreeNumber(db, copy, finalForm);
        }
        // Both the overwrite and the new copy end here; finalForm holds the number actually
        // stored, so the right row is selected and logged.
        Refill();
        SelectForm(module, finalForm);
        WriteLog("从" + sourcePath + "粘贴文档模板：" + copy.def.sFna);
    } catch (const platform::SqlError& error) {
        Stop(error.what());
    }
}

// ---- Document-structure files.

void CKwTemplateList::OnUnloadStructure() {
    std::vector<std::pair<int, int>> keys;
    for (int row : GetSelectedIndexes())
        keys.emplace_back(RowModule(row), RowForm(row));
    ExportStructureFile(keys);
}

void CKwTemplateList::OnLoadStructure() {
    ImportStructureFile(*this);
}

bool CKwTemplateList::LoadFormsFromDatabase(CDaoDatabase* source) {
    const std::vector<std::pair<int, int>> keys = ReadFormKeys(source);
    // Checked before the year file, so the user hears about an empty source even when no year file
    // is open. A missing year file also returns false, but without a message.
    if (keys.empty()) {
        Stop("没有可载入的文档结构！");
        return false;
    }
    CRootApp* app = CRootApp::Instance();
    CDaoDatabase* db = app ? app->GetYearDatabase() : nullptr;
    if (!db) return false;
    // The number is really the last offset used behind the template's last form, including numbers
    // skipped as taken. It is needed because the items are not refreshed until the final Refill,
    // so back().nForm stays the same throughout the loop.
    std::vector<std::pair<int, int>> copiesMade;  // template module, copies made so far
    for (const auto& [module, form] : keys) {
        CFormCopy copy;
        if (!LoadFormCopy(source, module, form, copy)) continue;
        CFormItem existing;
        CKwDocTemplate* docTemplate = m_Type.FindFormItem(existing, module, form);
        if (!docTemplate) {
            // A stored form no item shows (a built-in form of another program kind) gives way, so
            // the key never has two list rows.
            if (IsFormListed(db, module, form)) CFormDef::DeleteForm(module, form, db);
            // With no item to take the user mark from, the form keeps the nOpen value it has in
            // the source.
            StoreFormCopy(db, copy, form, copy.def.nOpen);
            continue;
        }
        const platform::Answer answer =
            platform::prompt().show(platform::Message{existing.strName + "\n\n　　已存在，覆盖吗？",
                                                      {},
                                                      platform::Buttons::YesNoCancel,
                                                      platform::Icon::Question,
                                                      0});
        // Cancel passes over this one form only; the loop goes on with the next. No falls through
        // to storing the form as a copy under a new number.
        if (answer == platform::Answer::Cancel) continue;
        if (answer == platform::Answer::Yes) {
            CFormDef::DeleteForm(module, form, db);
            // The mark follows the item being replaced, so a built-in form stays built-in and a
            // user form stays a user form.
            StoreFormCopy(db, copy, form, existing.IsUserForm() ? 1 : 0);
            continue;
        }
        if (!docTemplate->AllowsUserCopies()) {
            platform::prompt().message(existing.strName + "\n\n　　系统不能产生该种文档模扳的复件！",
                                       platform::Icon::Information);
            continue;
        }
        if (docTemplate->Items().empty()) {
            platform::prompt().message(existing.strName + "\n\n　　文档模扳异常！",
                                       platform::Icon::Information);
            continue;
        }
        auto made = std::ranges::find(copiesMade, module, &std::pair<int, int>::first);
        if (made == copiesMade.end()) made = copiesMade.insert(copiesMade.end(), {module, 0});
        ++made->second;
        // With last form 5, the first copy wants 6. If FreeFormNumber answers 8, the offset grows
        // from 1 to 3, and the module's next copy wants 5 + 4 = 9.
        const int wanted = docTemplate->Items().back().nForm + made->second;
        const int number = FreeFormNumber(db, module, wanted);
        made->second += number - wanted;
        StoreFormCopy(db, copy, number, 1);
    }
    // One rebuild for all forms taken over; until then the rows and the templates' items show the
    // state before the import.
    Refill();
    return true;
}
