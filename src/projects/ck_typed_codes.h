#pragma once
// The code fields of the project and unit dialogs (953 and 961's subject, 959's subject, projects and
// unit): each keeps the step of the code changes its code was typed at, so that the dialog's OK finds
// where another operator's change took the account, project or unit the user saw.
#include <span>
#include <string>

#include "core/code_moves.h"
#include "core/data_access.h"

class CKwEdit;

struct CkTypedField {
    CKwEdit* edit;
    code_refs::CodeKind kind;
    code_moves::Step* typedAt;  // set as the field's text changes (KeepTypedAt)
    std::string prefix{};       // the project kind digit the field's code is typed without
};

// Keeps `*typedAt` at the step the field's text was last changed at (typed, chosen or filled in).
void KeepTypedAt(CKwEdit* edit, CDaoDatabase* db, code_moves::Step* typedAt);

// Puts a code chosen from a list into the field: it was typed at the step the list was read at, not at
// the pick, so that a change made while the list was open is followed from the code the user saw.
void TakeChosenCode(CKwEdit* edit, const std::string& code, code_moves::Step listedAt,
                    code_moves::Step* typedAt);

// At the dialog's OK (inside the unit of work of what it stores, when it stores): the codes typed before a
// change made since (in this program or another) carried in their fields to the codes that change gave
// them; what the user is told then (the dialog goes no further this time: the next `button` takes the
// fields as they show then), "" when every code stands as typed. A code deleted since stays, and is told.
std::string FollowTypedFields(CDaoDatabase* db, std::span<const CkTypedField> fields,
                              const std::string& button);
