/*
 * Keeps codes held in edit fields in step with code moves recorded in the database. Each field
 * carries the step its text dates from, and FollowTypedFields reads the moves since the earliest
 * of them and writes changed codes back.
 */
#include "projects/ck_typed_codes.h"

#include <QLineEdit>
#include <algorithm>
#include <vector>

#include "ui/kw_edit.h"

void KeepTypedAt(CKwEdit* edit, CDaoDatabase* db, code_moves::Step* typedAt) {
    // textChanged fires for setText as well as for typing. Both pointers are captured as they are,
    // so they must stay valid while the edit can change.
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [db, typedAt] { *typedAt = code_moves::Latest(db); });
}

void TakeChosenCode(CKwEdit* edit, const std::string& code, code_moves::Step listedAt,
                    code_moves::Step* typedAt) {
    edit->setText(QString::fromStdString(code));
    *typedAt = listedAt;  // after the text: KeepTypedAt stamps the pick
}

std::string FollowTypedFields(CDaoDatabase* db, std::span<const CkTypedField> fields,
                              const std::string& button) {
    if (!db || fields.empty()) return {};
    // One read has to serve all fields: with steps 5 and 8 it starts from 5, and each field passes
    // its own step along.
    code_moves::Step earliest = *fields.front().typedAt;
    for (const CkTypedField& field : fields)
        earliest = std::min(earliest, *field.typedAt);
    std::vector<code_moves::TypedField> typed;
    for (const CkTypedField& field : fields)
        typed.push_back(
            {field.edit->text().toStdString(), field.kind, field.typedAt,
             [edit = field.edit](const std::string& now) { edit->setText(QString::fromStdString(now)); },
             field.prefix});
    return code_moves::FollowTypedFields(code_moves::Since(db, earliest), typed, {.button = button});
}
