#include "projects/ck_typed_codes.h"

#include <QLineEdit>
#include <algorithm>

#include "ui/kw_edit.h"

void KeepTypedAt(CKwEdit* edit, CDaoDatabase* db, code_moves::Step* typedAt) {
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [db, typedAt] { *typedAt = code_moves::Latest(db); });
}

std::string FollowTypedFields(CDaoDatabase* db, std::span<const CkTypedField> fields,
                              const std::string& button) {
    if (!db || fields.empty()) return {};
    code_moves::Step earliest = *fields.front().typedAt;
    for (const CkTypedField& field : fields)
        earliest = std::min(earliest, *field.typedAt);
    const code_moves::Since since(db, earliest);
    std::string told;
    const auto tell = [&](const std::string& text) { told += (told.empty() ? "" : "\n") + text; };
    for (const CkTypedField& field : fields) {
        const std::string typed = field.edit->text().toStdString();
        if (typed.empty()) continue;
        const std::string code = field.prefix + typed;
        const auto now = since.Follow(field.kind, code, *field.typedAt);
        const std::string named = code_refs::KindName(field.kind) + "“" + code + "”";
        if (now && now->empty()) {
            tell(named + "已被其他操作员删除，请核对后再按“" + button + "”。");
        } else if (now) {
            // The field goes without the kind digit, as the user typed it.
            const std::string shown =
                now->starts_with(field.prefix) ? now->substr(field.prefix.size()) : *now;
            field.edit->setText(QString::fromStdString(shown));
            tell(named + "已被其他操作员改为“" + *now + "”，窗口中已随之改为新的代码，请核对后再按“" +
                 button + "”。");
        }
    }
    // Told once: the next OK takes the fields as they show then.
    for (const CkTypedField& field : fields)
        *field.typedAt = since.Last();
    return told;
}
