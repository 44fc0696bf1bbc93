#pragma once
// A combo box for free-text fields that are often filled with the same words: the user saves the text
// as a word with the context menu (320) and finds it in the drop-down list next time, or deletes it
// again. The words of one field are the SysCsTab rows (9007, item, key as decimal text, word) of the
// database the owner names; the key tells the fields of one owner apart (usually the control id).
#include <QComboBox>
#include <memory>
#include <string>

#include "core/data_access.h"

class QMenu;

class CKwWordComboBox : public QComboBox {
    Q_OBJECT

  public:
    explicit CKwWordComboBox(QWidget* parent = nullptr);
    ~CKwWordComboBox() override;

    // Keeps the four (characters only for the owner), makes the box editable and fills the list with
    // the field's saved words in the order they are stored.
    void LoadWords(int item, int key, CDaoDatabase* db, std::string characters);

    // Adds the text as a word unless a word already begins with it (ignoring case).
    void SaveWord();
    // Removes the listed word equal to the text (ignoring case), stored with trailing blanks or not;
    // nothing when none is listed.
    void DeleteWord();
    // 43023 save, 43024 delete; false for any other command.
    bool OnCommand(int id);

    QMenu& ContextMenu() const { return *menu_; }
    const std::string& Characters() const { return characters_; }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    std::string Text() const;
    // Runs the statement; a failure is shown and answers false, so the list stays as stored.
    bool Execute(const std::string& sql, const char* failure) const;

    std::string characters_;
    int item_ = 0;
    int key_ = 0;
    CDaoDatabase* db_ = nullptr;
    std::unique_ptr<QMenu> menu_;
};
