#pragma once

#include "platform/foundation/Ref.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

/// A controller whose view is a table it feeds and answers for: subclasses give the rows and
/// cells. A table of no rows until they do.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain) : style_(style) {}

    /// The view, loaded on first use.
    TableView* tableView();

    void loadView() override;
    int numberOfRowsInSection(TableView&, int) override { return 0; }
    Ref<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override { return nullptr; }

protected:
    ~TableViewController() override;

private:
    TableViewStyle style_;
};

}  // namespace platform::ui
