#pragma once
// What the print commands of lists and list views need of the print engine: print a list, run its
// page setup, run the application's print setup. The lists call the installed host; the program
// installs the one over its print engine, tests install their own. The default host prints nothing.
#include <string>

namespace ui {

// One column of a list as printing reads it.
struct ListColumnInfo {
    int width = 0;  // screen pixels
    std::string heading;
    int format = 0;  // alignment as GetColumnFormat answers it: 0 left, 1 right, 2 centre
};

// The columns and items of a list, for printing.
class ListPrintContent {
  public:
    virtual ~ListPrintContent() = default;
    virtual int PrintColumnCount() const = 0;
    virtual ListColumnInfo PrintColumn(int column) const = 0;
    virtual int PrintItemCount() const = 0;
    virtual std::string PrintItemText(int item, int column) const = 0;
};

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
    virtual void PrintList(const ListPrintRequest& /*request*/, const ListPrintContent& /*content*/) {}
    virtual void PageSetup(const ListPrintRequest& /*request*/) {}
    virtual void PrintSetup() {}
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
