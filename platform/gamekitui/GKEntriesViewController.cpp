/*
 * Builds the screen every Game Center view shares. loadView makes a 768 x 1024 view with a
 * navigation bar over a grouped table. The bar holds the subclass's title and a Done button, and
 * this controller is the table's data source. Each viewWillAppear reads entries_ again from the
 * subclass and reloads the table. The table then asks for one row per entry, each drawn by a
 * reusable EntryCell, and for a footer that shows the empty text only when there are no entries.
 */
#include "platform/gamekitui/GKEntriesViewController.h"

#include "platform/ui/Label.h"

namespace platform::gamekit {

namespace {
constexpr Color kBackground{0.13f, 0.15f, 0.2f, 1};
constexpr const char* kCellIdentifier = "GKEntry";
constexpr float kValueWidth = 160, kValueInset = 10;

/// A row: the entry's name on the left (the cell's own label), its value on the right.
class EntryCell : public ui::TableViewCell {
public:
    // The identifier matches the one cellForRowAtIndexPath dequeues with, so these cells are
    // reused.
    EntryCell() : TableViewCell(ui::TableViewCellStyle::Default, kCellIdentifier) {
        setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        value_->setTextAlignment(ui::TextAlignment::Right);
        contentView()->addSubview(value_);
    }
    void show(const GKEntry& entry) {
        textLabel()->setText(entry.name);
        value_->setText(entry.value);
    }
    // The value label is placed after the base layout, 160 wide and 10 from the right edge: a
    // content width of 768 puts it at x = 598.
    void layoutSubviews() override {
        TableViewCell::layoutSubviews();
        const CGRect box = contentView()->bounds();
        value_->setFrame(
            CGRectMake(box.size.width - kValueWidth - kValueInset, 0, kValueWidth, box.size.height));
    }

protected:
    ~EntryCell() override = default;

private:
    Ref<ui::Label> value_ = makeRef<ui::Label>();
};
}  // namespace

GKEntriesViewController::~GKEntriesViewController() {
    // The table is reference counted and can outlive this controller; clearing its data source
    // stops it from calling back into a destroyed one.
    if (table_) table_->setDataSource(nullptr);
}

void GKEntriesViewController::loadView() {
    auto view = makeRef<ui::View>(CGRectMake(0, 0, 768, 1024));
    view->setBackgroundColor(kBackground);
    const CGRect box = view->bounds();
    bar_ = makeRef<ui::NavigationBar>(CGRectMake(0, 0, box.size.width, ui::NavigationBar::kBarHeight));
    bar_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    auto item = makeRef<ui::NavigationItem>(screenTitle());
    item->setRightBarButtonItem(makeRef<ui::BarButtonItem>("Done", ui::BarButtonItemStyle::Done,
                                                           [this](ui::BarButtonItem&) { done(); }));
    bar_->pushNavigationItem(item, false);
    table_ = makeRef<ui::TableView>(CGRectMake(0, ui::NavigationBar::kBarHeight, box.size.width,
                                               box.size.height - ui::NavigationBar::kBarHeight),
                                    ui::TableViewStyle::Grouped);
    table_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    table_->setDataSource(this);
    view->addSubview(table_);
    // The bar is added after the table so it lies above it.
    view->addSubview(bar_);
    setView(view);
}

void GKEntriesViewController::viewWillAppear(bool) {
    // Asking for the view runs loadView if needed, so table_ exists before reloadData.
    view();
    entries_ = loadEntries();
    table_->reloadData();
}

int GKEntriesViewController::numberOfRowsInSection(ui::TableView&, int) { return int(entries_.size()); }

Ref<ui::TableViewCell> GKEntriesViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) {
    Ref<ui::TableViewCell> cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = Ref<ui::TableViewCell>(makeRef<EntryCell>());
    // Every cell under kCellIdentifier is made just above as an EntryCell, which this cast relies
    // on.
    static_cast<EntryCell&>(*cell).show(entries_[std::size_t(indexPath.row)]);
    return cell;
}

std::string GKEntriesViewController::titleForFooterInSection(ui::TableView&, int) {
    // An empty string shows no footer while there are entries.
    return entries_.empty() ? emptyText() : "";
}

}  // namespace platform::gamekit
