#pragma once
// The ledger's texts that name codes (entry-type patterns, template lines and formulas) on the map of
// code references, and the ledger's commands' way through it.
#include <functional>
#include <string>

#include "core/code_places.h"

// Registers the entry types' patterns, the template lines' accounts and formulas and the variables.
// Harmless to call again.
void RegisterLedgerCodePlaces();

// Runs a change of a code (`newCode` empty for a delete) with the texts that name it, as
// code_refs::ChangeWithTexts does, the ledger's places registered first.
bool ChangeCodeWithTexts(CDaoDatabase* db, code_refs::CodeKind kind, const std::string& oldCode,
                         const std::string& newCode, const std::function<bool()>& work,
                         const std::string& note = {});
// The same for codes changed at once (a code length changed), `title` opening the question.
bool ChangeCodesWithTexts(CDaoDatabase* db, const code_refs::CodeChanges& changes, const std::string& title,
                          const std::function<bool()>& work);
// The texts that name the code or a code below it, and each file or folder the search could not read
// (a delete must not go on past it).
std::vector<code_refs::TextReference> TextsNaming(CDaoDatabase* db, code_refs::CodeKind kind,
                                                  const std::string& code);

// Adds the first sub-account `childCode` under the leaf `parentCode` (`work` inserts it): template
// lines that name the parent itself would then name a summary account, so the user is asked to move
// them to the new account with it, or to cancel. False when cancelled or `work` refused.
bool AddFirstSubAccountWithTexts(CDaoDatabase* db, const std::string& parentCode,
                                 const std::string& childCode, const std::function<bool()>& work);
