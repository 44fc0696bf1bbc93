/*
 * Offers an editable combo box whose word list is stored in the database, one set of words for
 * each pair of item and key. LoadWords must run first: it sets the pair and the database that
 * saving and deleting rely on. Both change the table first and the visible list only after that
 * succeeded, so the two stay in step when a statement fails.
 */
#include "ui/word_combo.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "ui/list_commands.h"

namespace {

// The condition on the rows of one field.
std::string fieldCondition(int item, int key) {
    // The key is compared as quoted text, the item as a number, just as SaveWord inserts them:
    // item 3 and key 7 give CsN=3 And CsNa='7'.
    return "Cs=" + std::to_string(res::kWordGroup) + " And CsN=" + std::to_string(item) + " And CsNa='" +
           std::to_string(key) + "'";
}

}  // namespace

CKwWordComboBox::CKwWordComboBox(QWidget* parent) : QComboBox(parent), menu_(std::make_unique<QMenu>()) {
    menu_->setTitle(QStringLiteral("具有存词功能的组合框"));
    menu_->addAction(QStringLiteral("保存词语"))->setData(res::kCmdSaveWord);
    menu_->addAction(QStringLiteral("删除词条"))->setData(res::kCmdDeleteWord);
}

CKwWordComboBox::~CKwWordComboBox() = default;

void CKwWordComboBox::LoadWords(int item, int key, CDaoDatabase* db, std::string characters) {
    item_ = item;
    key_ = key;
    db_ = db;
    characters_ = std::move(characters);
    // This has to come before lineEdit() is used, since a combo box has no edit field until it is
    // editable.
    setEditable(true);
    // Otherwise pressing Enter would add the typed text to the list without storing it.
    setInsertPolicy(QComboBox::NoInsert);
    // The words' menu, not the edit field's own.
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    // Clearing comes before the database check, so without a database the box ends up empty
    // instead of showing another field's words.
    clear();
    if (db_ == nullptr) return;
    KW_Dbset words(0, 0, 1, db_);
    words.m_strTextName[0] = "Expr1000";
    words.Open("Select Rtrim(CsVal) From SysCsTab Where " + fieldCondition(item_, key_));
    for (; !words.IsEOF(); words.MoveNext())
        addItem(QString::fromStdString(words.m_strValue[0]));
}

std::string CKwWordComboBox::Text() const {
    return currentText().toStdString();
}

bool CKwWordComboBox::Execute(const std::string& sql, const char* failure) const {
    try {
        // Callers must have checked that the database is not null.
        db_->execute(sql, platform::dbFailOnError);
        return true;
    } catch (const platform::SqlError& error) {
        platform::prompt().message(std::string(failure) + error.what());
        return false;
    }
}

void CKwWordComboBox::SaveWord() {
    const QString text = currentText();
    if (db_ == nullptr || findText(text, Qt::MatchStartsWith) >= 0) return;
    // One statement that looks and inserts: a word another operator saved meanwhile is not stored twice.
    const std::string word = platform::sqlQuote(Text());
    const std::string sql = "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Select " +
                            std::to_string(res::kWordGroup) + "," + std::to_string(item_) + ",'" +
                            std::to_string(key_) + "'," + word +
                            " Where Not Exists(Select 1 From SysCsTab Where " + fieldCondition(item_, key_) +
                            " And RTrim(CsVal)=RTrim(" + word + "))";
    try {
        // In a unit of its own: a file an import replaced meanwhile is told, not written into.
        platform::Transaction work(*db_);
        db_->execute(sql, platform::dbFailOnError);
        work.commit();
    } catch (const platform::SqlError& error) {
        platform::prompt().message(std::string("保存词语失败：") + error.what());
        return;
    }
    // Reached only after the commit; an error returns above with the list unchanged.
    addItem(text);
    setCurrentIndex(count() - 1);
}

void CKwWordComboBox::DeleteWord() {
    // This match takes the whole text but ignores case, so typing ABC can find abc; the statement
    // below therefore uses the listed spelling.
    const int found = findText(currentText(), Qt::MatchFixedString);
    if (db_ == nullptr || found < 0) return;
    // The word as the list shows it, read without trailing blanks: a word stored with them goes too.
    const std::string sql = "Delete From SysCsTab Where " + fieldCondition(item_, key_) +
                            " And RTrim(CsVal)=" + platform::sqlQuote(itemText(found).toStdString());
    if (Execute(sql, "删除词条失败：")) removeItem(found);
}

bool CKwWordComboBox::OnCommand(int id) {
    if (id == res::kCmdSaveWord) {
        SaveWord();
    } else if (id == res::kCmdDeleteWord) {
        DeleteWord();
    } else {
        return false;
    }
    return true;
}

void CKwWordComboBox::contextMenuEvent(QContextMenuEvent* event) {
    // Closing the menu without a choice gives null and runs nothing.
    if (QAction* chosen = menu_->exec(event->globalPos())) OnCommand(ui::MenuCommandId(*chosen));
    event->accept();
}
