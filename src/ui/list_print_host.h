#pragma once
// What the print commands of lists and list views do: print a list, run its page setup (dialog 947),
// run the application's print setup. The host prints through the print engine on the application's
// printer, keeping each list's settings in the database the list names; tests install their own.
#include <string>

class CListPrintSource;

namespace ui {

// Which list is printed: its print number (the item of its settings in SysCsTab group 9002), its
// title, and the database that keeps the settings.
struct ListPrintRequest {
    int printNumber = 0;
    std::string title;
    std::string databaseName;
};

class ListPrintHost {
  public:
    virtual ~ListPrintHost() = default;
    // Prints the list with the print command (57607 shows the print dialog).
    virtual void PrintList(const ListPrintRequest& request, const CListPrintSource& list);
    virtual void PageSetup(const ListPrintRequest& request);
    virtual void PrintSetup();
};

ListPrintHost& listPrintHost();
// Installs a host (not owned; nullptr restores the default). Answers the previous one.
ListPrintHost* installListPrintHost(ListPrintHost* host);

class ScopedListPrintHost {
  public:
    explicit ScopedListPrintHost(ListPrintHost& host) : previous_(installListPrintHost(&host)) {}
    ~ScopedListPrintHost() { installListPrintHost(previous_); }
    ScopedListPrintHost(const ScopedListPrintHost&) = delete;
    ScopedListPrintHost& operator=(const ScopedListPrintHost&) = delete;

  private:
    ListPrintHost* previous_;
};

}  // namespace ui
