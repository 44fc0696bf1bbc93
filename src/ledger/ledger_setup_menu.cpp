/*
 * Joins the header's item groups into one pop-up at compile time and hands it out as a one-entry
 * menu bar.
 */
#include "ledger/ledger_setup_menu.h"

namespace {

using namespace setup_menu;

constexpr auto kSetupMenu = JoinMenuItems(kAccounts, kCurrencies, kSeparator, kClasses, kTemplates,
                                          kSeparator, kGenerator, kSeparator, kVouchers);

constexpr MenuItem kLedgerMenu[] = {{0, "设置(&S)", kSetupMenu}};

}  // namespace

std::span<const MenuItem> LedgerMenu() {
    return kLedgerMenu;
}
