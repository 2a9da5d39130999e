/*
 * A ScrollView that lays out rows in sections from a data source and a delegate. measure reads
 * every count, title and height once per reload and stores the top and height of each row and
 * section, so the content height is their sum. tile then keeps cells only for rows that meet the
 * bounds: others go into per-identifier pools that dequeueReusableCellWithIdentifier draws from,
 * and section titles are placed in front of the cells. The first layout loads the data; later
 * layouts and every offset change re-tile. Selection is one optional path, kept across reloads
 * while it stays valid. A touch selects a row only when it lifts on the row it landed on.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/Event.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchSet.h"

namespace platform::ui {

namespace {

constexpr Color kPlainBackground = Color::white();
constexpr Color kGroupedBackground{0.85f, 0.87f, 0.9f, 1};
constexpr Color kPlainTitleBackground{0.6f, 0.65f, 0.7f, 0.9f};
constexpr Color kGroupedTitleColor{0.3f, 0.34f, 0.42f, 1};
constexpr float kTitleInset = 10;

/// A section's title: white on a grey band in a plain table, dark on the background in a grouped
/// one, where footers are centred.
Ref<View> makeTitleView(const std::string& title, CGRect frame, TableViewStyle style, bool header) {
    auto band = makeRef<View>(frame);
    auto label = makeRef<Label>(CGRectInset(band->bounds(), kTitleInset, 0));
    label->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    label->setText(title);
    if (style == TableViewStyle::Plain) {
        band->setBackgroundColor(kPlainTitleBackground);
        label->setTextColor(Color::white());
        // A plain band's font follows its height: a 22-point band gets a font of about 17.6
        // points.
        label->setFont(UIFont::systemFontOfSize(frame.size.height * 0.8f));
    } else {
        label->setTextColor(kGroupedTitleColor);
        // Grouped titles are capped at 17 points; a 10-point gap gets 8.
        label->setFont(UIFont::systemFontOfSize(std::min(frame.size.height * 0.8f, 17.0f)));
        if (!header) label->setTextAlignment(TextAlignment::Center);
    }
    band->addSubview(label);
    return band;
}

/// A count from the data source, or 0 when it makes no sense.
int checkedCount(int count, const std::string& what) {
    // Zero passes silently; a negative count is logged and read as 0.
    if (count >= 0) return count;
    logMessage("TableView: %s of %d counts as 0", what.c_str(), count);
    return 0;
}

/// A height from the delegate or the table's settings, or 0 when it is not a length; `what`
/// names it for the log.
template <class Describe>
float checkedHeight(float height, const Describe& what) {
    // NaN, infinite and negative heights become 0; `what` is called only here, so the description
    // is built only when something gets logged.
    if (std::isfinite(height) && height >= 0) return height;
    logMessage("TableView: the height of %s is %g, taken as 0", std::string(what()).c_str(), double(height));
    return 0;
}

std::string describeRow(IndexPath indexPath) {
    return "row " + std::to_string(indexPath.row) + " in section " + std::to_string(indexPath.section);
}

}  // namespace

float TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, IndexPath) {
    // Without an override, every row takes the table's rowHeight.
    return tableView.rowHeight();
}

TableView::TableView(CGRect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == TableViewStyle::Grouped ? kGroupedBackground : kPlainBackground);
    // Grouped tables give headers and footers the same gap; a plain table keeps the heights it
    // starts with.
    if (style == TableViewStyle::Grouped) sectionHeaderHeight_ = sectionFooterHeight_ = kGroupedSectionGap;
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_ = dataSource;
    // These setters only ask for a layout; layoutSubviews reads the data source itself only before
    // the first load, and reloadData re-reads it afterwards.
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    delegate_ = delegate;
    setNeedsLayout();
}

void TableView::setRowHeight(float height) {
    rowHeight_ = height;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(float height) {
    sectionHeaderHeight_ = height;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(float height) {
    sectionFooterHeight_ = height;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Only cells on screen need updating here; tile gives new cells the current style.
    for (const auto& [path, cell] : visible_)
        cell->setSeparator(style == TableViewCellSeparatorStyle::SingleLine, separatorColor_);
}

void TableView::setSeparatorColor(Color color) {
    separatorColor_ = color;
    // Reapplies the current style so that the shown cells take the new colour.
    setSeparatorStyle(separatorStyle_);
}

// Loading.

void TableView::reloadData() {
    loaded_ = true;
    // The missing-cell message is logged at most once per reload.
    loggedMissingCell_ = false;
    // Every shown cell is removed and pooled, or dropped when it has no identifier, before the
    // counts change.
    for (const auto& [path, cell] : std::map(visible_)) putAway(cell);
    visible_.clear();
    // Titles are rebuilt by tileSectionTitles from the new sections.
    for (auto* titles : {&headers_, &footers_}) {
        for (const auto& [section, view] : *titles) view->removeFromSuperview();
        titles->clear();
    }
    measure();
    // A selection survives if its row still exists: section 2, row 5 stays selected when section 2
    // still has at least 6 rows.
    if (selected_ && !isValid(*selected_)) selected_.reset();
    tile();
}

void TableView::measure() {
    sections_.clear();
    // Without a data source, there are no sections and no content height.
    if (!dataSource_) {
        setContentSize(CGSizeMake(bounds().size.width, 0));
        return;
    }
    const int sectionCount =
        checkedCount(dataSource_->numberOfSectionsInTableView(*this), "the section count");
    const bool grouped = style_ == TableViewStyle::Grouped;
    float y = 0;
    for (int s = 0; s < sectionCount; ++s) {
        Section section;
        section.top = y;
        section.headerTitle = dataSource_->titleForHeaderInSection(*this, s);
        section.footerTitle = dataSource_->titleForFooterInSection(*this, s);
        // The delegate's height, else: a plain section without a title has none; grouped sections
        // keep their gap.
        const auto titleHeight = [&](std::optional<float> asked, const std::string& title, float standard,
                                     const char* kind) {
            // A plain section with no delegate height and no title gets 0; a grouped one gets its
            // standard gap even without a title.
            if (!asked && title.empty() && !grouped) return 0.0f;
            // A height the delegate gives wins, even for an empty title.
            return checkedHeight(asked.value_or(standard), [&] {
                return std::string("the ") + kind + " of section " + std::to_string(s);
            });
        };
        section.headerHeight =
            titleHeight(delegate_ ? delegate_->heightForHeaderInSection(*this, s) : std::nullopt,
                        section.headerTitle, sectionHeaderHeight_, "header");
        section.footerHeight =
            titleHeight(delegate_ ? delegate_->heightForFooterInSection(*this, s) : std::nullopt,
                        section.footerTitle, sectionFooterHeight_, "footer");
        y += section.headerHeight;
        const int rows = checkedCount(dataSource_->numberOfRowsInSection(*this, s),
                                      "the row count of section " + std::to_string(s));
        section.rowTops.reserve(std::size_t(rows));
        section.rowHeights.reserve(std::size_t(rows));
        for (int r = 0; r < rows; ++r) {
            const IndexPath path{s, r};
            const float height =
                checkedHeight(delegate_ ? delegate_->heightForRowAtIndexPath(*this, path) : rowHeight_,
                              [path] { return describeRow(path); });
            // Heights are never negative after checkedHeight, so rowTops ascend, which the binary
            // searches in tile and indexPathForRowAtPoint need.
            section.rowTops.push_back(y);
            section.rowHeights.push_back(height);
            y += height;
        }
        y += section.footerHeight;
        // A section spans its header through its footer, and the next one starts at this bottom.
        section.bottom = y;
        sections_.push_back(std::move(section));
    }
    // Content width follows the bounds, so there is nothing to scroll sideways.
    setContentSize(CGSizeMake(bounds().size.width, y));
}

int TableView::numberOfRowsInSection(int section) const {
    // Sections out of range count 0 rows, so isValid rejects them.
    return section >= 0 && section < numberOfSections() ? int(sections_[std::size_t(section)].rowTops.size())
                                                        : 0;
}

bool TableView::isValid(IndexPath indexPath) const {
    return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

void TableView::layoutSubviews() {
    if (!loaded_) {
        reloadData();
    } else {
        // Row widths depend on the bounds' width, so shown cells are re-placed; heights stay as
        // measured.
        setContentSize(CGSizeMake(bounds().size.width, contentSize().height));
        for (const auto& [path, cell] : visible_) {
            cell->setFrame(rowFrame(path));
            cell->layoutIfNeeded();
        }
        tile();
    }
    // The base layout runs last, after the cells and titles are in place.
    ScrollView::layoutSubviews();
}

void TableView::contentOffsetDidChange() {
    // Before the first load there are no sections to tile.
    if (loaded_) tile();
}

// Cells.

float TableView::rowLeft() const { return style_ == TableViewStyle::Grouped ? kGroupedInset : 0; }

CGRect TableView::rowFrame(IndexPath indexPath) const {
    // Unchecked: callers pass paths already checked by isValid or taken from sections_ and
    // visible_.
    const Section& section = sections_[std::size_t(indexPath.section)];
    return CGRectMake(rowLeft(), section.rowTops[std::size_t(indexPath.row)],
                      bounds().size.width - 2 * rowLeft(), section.rowHeights[std::size_t(indexPath.row)]);
}

void TableView::tile() {
    const CGRect visible = bounds();
    const float top = CGRectGetMinY(visible), bottom = CGRectGetMaxY(visible);
    std::vector<IndexPath> wanted;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = sections_[std::size_t(s)];
        // Sections wholly above or below the bounds are skipped; edges that only touch count as
        // outside.
        if (section.bottom <= top || section.top >= bottom) continue;
        // The first row whose bottom is below the top, up to the first one starting at the bottom.
        auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), top);
        // Steps back to the row holding `top`: with tops 0, 44 and 88 and top at 50, upper_bound
        // lands on 88 and this moves to 44.
        if (first != section.rowTops.begin()) --first;
        for (auto it = first; it != section.rowTops.end() && *it < bottom; ++it) {
            const int row = int(it - section.rowTops.begin());
            // A row that ends exactly at the top is left out. `wanted` is built in section, then
            // row order, and binary_search below depends on that matching IndexPath's ordering.
            if (*it + section.rowHeights[std::size_t(row)] > top) wanted.push_back({s, row});
        }
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        // Rows scrolled out of view give their cells back.
        putAway(it->second);
        it = visible_.erase(it);
    }
    const bool separators = separatorStyle_ == TableViewCellSeparatorStyle::SingleLine;
    for (const IndexPath& path : wanted) {
        // A row already on screen keeps its cell.
        if (visible_.count(path)) continue;
        Ref<TableViewCell> cell = cellFromDataSource(path);
        cell->setFrame(rowFrame(path));
        cell->setSeparator(separators, separatorColor_);
        // Selection is reapplied without animation, so a selected row scrolled back in shows
        // selected.
        cell->setSelected(selected_ == path, false);
        cell->layoutIfNeeded();
        // Behind the titles and the indicators.
        insertSubviewAtIndex(cell, 0);
        visible_[path] = cell;
    }
    // Titles come after the cells so they can be placed just above them.
    tileSectionTitles(visible);
}

Ref<TableViewCell> TableView::cellFromDataSource(IndexPath indexPath) {
    Ref<TableViewCell> cell = dataSource_->cellForRowAtIndexPath(*this, indexPath);
    if (cell) return cell;
    // std::exchange both tests and sets the flag, so only the first missing cell per reload is
    // logged.
    if (!std::exchange(loggedMissingCell_, true))
        logMessage("TableView: the data source gave no cell for %s; the row shows empty",
                   describeRow(indexPath).c_str());
    cell = makeRef<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    return cell;
}

void TableView::putAway(const Ref<TableViewCell>& cell) {
    cell->removeFromSuperview();
    // A cell without an identifier is not pooled; it is dropped once nothing else holds it.
    if (cell->reuseIdentifier().empty()) return;
    // Deselected before pooling, so a reused cell never arrives highlighted.
    cell->setSelected(false, false);
    reusable_[cell->reuseIdentifier()].push_back(cell);
}

Ref<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto pool = reusable_.find(identifier);
    if (pool == reusable_.end() || pool->second.empty()) return nullptr;
    // The last cell put away is handed out first.
    Ref<TableViewCell> cell = std::move(pool->second.back());
    pool->second.pop_back();
    // prepareForReuse runs before the data source gets the cell back.
    cell->prepareForReuse();
    return cell;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath indexPath) const {
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> cells;
    for (const auto& [path, cell] : visible_) cells.push_back(cell.get());
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) paths.push_back(path);
    return paths;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(CGPoint point) const {
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = sections_[std::size_t(s)];
        if (point.y < section.top || point.y >= section.bottom) continue;
        auto next = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        // A point above the first row lies in the header, so there is no row.
        if (next == section.rowTops.begin()) return std::nullopt;
        const int row = int(next - section.rowTops.begin()) - 1;
        // Sections do not overlap, so the first section holding the point decides; a point in the
        // footer gets no row.
        if (point.y < section.rowTops[std::size_t(row)] + section.rowHeights[std::size_t(row)])
            return IndexPath{s, row};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    // Linear over the cells on screen; a cell off screen has no path.
    for (const auto& [path, shown] : visible_)
        if (shown == cell) return path;
    return std::nullopt;
}

// Geometry.

CGRect TableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return CGRectZero;
    const Section& s = sections_[std::size_t(section)];
    // The section's rectangle spans the full width, header and footer included, unlike the inset
    // rows.
    return CGRectMake(0, s.top, bounds().size.width, s.bottom - s.top);
}

CGRect TableView::rectForRowAtIndexPath(IndexPath indexPath) const {
    return isValid(indexPath) ? rowFrame(indexPath) : CGRectZero;
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated) {
    if (!isValid(indexPath)) {
        logMessage("TableView: no %s to scroll to", describeRow(indexPath).c_str());
        return;
    }
    const CGRect row = rowFrame(indexPath);
    const CGRect visible = bounds();
    float y = visible.origin.y;
    // Top always puts the row at the top; otherwise the least move shows it: with bounds 0 to 400,
    // a row from 420 to 464 gives 64.
    if (position == TableViewScrollPosition::Top)
        y = row.origin.y;
    else if (row.origin.y < visible.origin.y)
        y = row.origin.y;
    else if (CGRectGetMaxY(row) > CGRectGetMaxY(visible))
        y = CGRectGetMaxY(row) - visible.size.height;
    // Clamped here because setContentOffset takes any offset as given.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset(CGPointMake(visible.origin.x, y), animated);
}

// Section titles.

View* TableView::headerViewForSection(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second.get();
}

View* TableView::footerViewForSection(int section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second.get();
}

void TableView::tileSectionTitles(const CGRect& visible) {
    struct Kind {
        std::map<int, Ref<View>>& views;
        bool header;
    };
    // All headers are handled first, then all footers.
    for (Kind kind : {Kind{headers_, true}, Kind{footers_, false}}) {
        for (int s = 0; s < numberOfSections(); ++s) {
            const Section& section = sections_[std::size_t(s)];
            const std::string& title = kind.header ? section.headerTitle : section.footerTitle;
            const float height = kind.header ? section.headerHeight : section.footerHeight;
            // A footer sits at the bottom of its section, a header at its top.
            const CGRect frame = CGRectMake(0, kind.header ? section.top : section.bottom - height,
                                            visible.size.width, height);
            // A title shows only when it has text, a height and a place on screen; the others are
            // removed.
            const bool shown = !title.empty() && height > 0 && CGRectIntersectsRect(frame, visible);
            auto it = kind.views.find(s);
            if (!shown) {
                if (it != kind.views.end()) {
                    it->second->removeFromSuperview();
                    kind.views.erase(it);
                }
                continue;
            }
            if (it == kind.views.end()) {
                const Ref<View> view = makeTitleView(title, frame, style_, kind.header);
                it = kind.views.emplace(s, view).first;
                // Inserted at the cell count, just above the cells (which tile puts at index 0),
                // so titles cover rows and stay under later subviews.
                insertSubviewAtIndex(view, visible_.size());
            }
            // Existing titles are moved on every tile as well.
            it->second->setFrame(frame);
        }
    }
}

// Selection.

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                     TableViewScrollPosition position) {
    // An invalid path clears the selection.
    if (indexPath && !isValid(*indexPath)) indexPath.reset();
    // The previous row is deselected first, so at most one row is ever selected.
    if (selected_ && selected_ != indexPath) deselectRowAtIndexPath(*selected_, animated);
    selected_ = indexPath;
    if (!indexPath) return;
    // A row off screen gets its highlight from tile when its cell appears.
    if (TableViewCell* cell = cellForRowAtIndexPath(*indexPath)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated) {
    if (selected_ != indexPath) return;
    selected_.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

void TableView::touchesBegan(const TouchSet& touches, Event*) {
    // Remembers the row under the finger, or none when the finger lands outside every row.
    pressed_ = indexPathForRowAtPoint(touches.anyObject()->locationInView(this));
}

void TableView::touchesMoved(const TouchSet&, Event*) {}

void TableView::touchesEnded(const TouchSet& touches, Event*) {
    const std::optional<IndexPath> lifted = indexPathForRowAtPoint(touches.anyObject()->locationInView(this));
    const std::optional<IndexPath> pressed = std::exchange(pressed_, std::nullopt);
    // Lifting on another row, or outside the rows, selects nothing.
    if (!lifted || lifted != pressed) return;
    const std::optional<IndexPath> chosen =
        delegate_ ? delegate_->willSelectRowAtIndexPath(*this, *lifted) : lifted;
    // A path the delegate gives that does not exist is ignored.
    if (!chosen || !isValid(*chosen)) return;
    // A tap selects without animation and without scrolling.
    selectRowAtIndexPath(chosen, false, TableViewScrollPosition::None);
    if (delegate_) delegate_->didSelectRowAtIndexPath(*this, *chosen);
}

// A cancelled touch forgets its row, so no selection follows.
void TableView::touchesCancelled(const TouchSet&, Event*) { pressed_.reset(); }

}  // namespace platform::ui
