#include "platform/ui/TableViewController.h"

#include "platform/app/Device.h"

namespace platform::ui {

TableViewController::~TableViewController() {
    // The table may outlive its controller (a superview holds it): it must not call back.
    if (isViewLoaded()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

TableView* TableViewController::tableView() { return dynamic_cast<TableView*>(view()); }

void TableViewController::loadView() {
    const CGSize landscape = Device::current().screenSize;
    auto table = makeRef<TableView>(CGRectMake(0, 0, landscape.height, landscape.width), style_);
    table->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

}  // namespace platform::ui
