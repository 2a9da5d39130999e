#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Ref.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform::gamekit {

/// One row of a Game Center screen: a name, and its value at the right.
struct GKEntry {
    std::string name;
    std::string value;
    bool operator==(const GKEntry&) const = default;
};

/// What Game Center's screens share: a bar with the screen's title and a Done button over a table
/// of entries read from the device's Game Center each time the screen appears. What the entries
/// are, and whom Done tells, is the screen's own.
class GKEntriesViewController : public ui::ViewController, private ui::TableViewDataSource {
public:
    void loadView() override;
    void viewWillAppear(bool animated) override;

    /// The entries shown (read when the screen last appeared).
    const std::vector<GKEntry>& entries() const { return entries_; }
    ui::NavigationBar* navigationBar() const { return bar_.get(); }
    ui::TableView* tableView() const { return table_.get(); }

protected:
    ~GKEntriesViewController() override;

    virtual std::string screenTitle() const = 0;
    /// What the table says when there are no entries.
    virtual std::string emptyText() const = 0;
    /// The entries, in the order shown.
    virtual std::vector<GKEntry> loadEntries() const = 0;
    /// The player pressed Done.
    virtual void done() = 0;

private:
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::string titleForFooterInSection(ui::TableView& tableView, int section) override;

    Ref<ui::NavigationBar> bar_;
    Ref<ui::TableView> table_;
    std::vector<GKEntry> entries_;
};

}  // namespace platform::gamekit
