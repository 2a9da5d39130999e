#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Ref.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {

class TableView;

/// A row of a table: its section, and its place in it.
struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

/// What a table shows: its sections, their rows and the cell of each row. A cell not given, a
/// negative count or a height that is not a number are logged; the table shows an empty row, no
/// rows, or a row of no height instead.
class TableViewDataSource {
public:
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    /// The cell of a row about to show: one the table kept for reuse
    /// (TableView::dequeueReusableCellWithIdentifier), or a new one.
    virtual Ref<TableViewCell> cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath) = 0;
    /// Titles shown over and under a section; empty: none.
    virtual std::string titleForHeaderInSection(TableView&, int /*section*/) { return {}; }
    virtual std::string titleForFooterInSection(TableView&, int /*section*/) { return {}; }

protected:
    ~TableViewDataSource() = default;
};

/// Heights of rows, and what selecting a row does.
class TableViewDelegate {
public:
    /// The table's row height unless told otherwise.
    virtual float heightForRowAtIndexPath(TableView& tableView, IndexPath indexPath);
    /// The height over and under one section; nothing: the table's own, where the section has a
    /// title or the table is grouped.
    virtual std::optional<float> heightForHeaderInSection(TableView&, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<float> heightForFooterInSection(TableView&, int /*section*/) {
        return std::nullopt;
    }
    /// The row to select when a finger lifts from `indexPath`; nothing: no selection.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}

protected:
    ~TableViewDelegate() = default;
};

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1 };
/// Where scrollToRowAtIndexPath puts the row: just into view (None), or at the top.
enum class TableViewScrollPosition { None = 0, Top = 1 };

/// A scroll view of rows in sections, one above the other, with a title over and under each
/// section where the data source gives one. Plain tables run their rows across the full width;
/// grouped ones inset them, with a gap between sections.
///
/// Only the rows in view hold cells: as rows scroll out, their cells go into reuse pools by
/// identifier, and the data source takes them back out for the rows scrolling in. A finger that
/// lifts from a row without dragging selects it (the delegate may refuse or redirect).
class TableView : public ScrollView {
public:
    static constexpr float kDefaultRowHeight = 44;
    static constexpr float kDefaultSectionHeaderHeight = 22;
    static constexpr float kGroupedSectionGap = 10;
    static constexpr float kGroupedInset = 10;

    explicit TableView(CGRect frame = CGRectZero, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    /// Neither is retained: they outlive the table, or leave it first.
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const { return delegate_; }

    float rowHeight() const { return rowHeight_; }
    void setRowHeight(float height);
    /// The height of a section's title over it (and under it, for the footer's), unless the
    /// delegate gives the section's own.
    float sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(float height);
    float sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(float height);
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color color);

    /// Asks the data source and the delegate again for everything, and shows the rows in view.
    void reloadData();
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;

    /// A cell the table keeps for reuse under `identifier`, or nullptr when it keeps none.
    Ref<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    /// The cell showing the row, or nullptr when the row is out of view.
    TableViewCell* cellForRowAtIndexPath(IndexPath indexPath) const;
    std::vector<TableViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForRowAtPoint(CGPoint point) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;

    /// Where a section (title, rows and footer) or a row stands in the content; CGRectZero for one
    /// the table does not have.
    CGRect rectForSection(int section) const;
    CGRect rectForRowAtIndexPath(IndexPath indexPath) const;
    /// The view showing a section's title, or nullptr when it shows none or is out of view.
    View* headerViewForSection(int section) const;
    View* footerViewForSection(int section) const;

    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

protected:
    ~TableView() override;
    void contentOffsetDidChange() override;

private:
    /// A section's place in the content: its title, rows and footer, top to bottom.
    struct Section {
        float top = 0;
        float headerHeight = 0;
        std::string headerTitle;
        std::vector<float> rowTops;  // in the content
        std::vector<float> rowHeights;
        float footerHeight = 0;
        std::string footerTitle;
        float bottom = 0;
    };

    bool isValid(IndexPath indexPath) const;
    /// Counts and heights from the data source and the delegate, bad ones logged and made harmless.
    void measure();
    /// Gives the rows in view their cells, and takes them from the rows out of view.
    void tile();
    void tileSectionTitles(const CGRect& visible);
    Ref<TableViewCell> cellFromDataSource(IndexPath indexPath);
    void putAway(const Ref<TableViewCell>& cell);
    CGRect rowFrame(IndexPath indexPath) const;
    float rowLeft() const;

    TableViewStyle style_;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    float rowHeight_ = kDefaultRowHeight;
    float sectionHeaderHeight_ = kDefaultSectionHeaderHeight;
    float sectionFooterHeight_ = kDefaultSectionHeaderHeight;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_{0.88f, 0.88f, 0.88f, 1};

    bool loaded_ = false;
    bool loggedMissingCell_ = false;
    std::vector<Section> sections_;
    std::map<IndexPath, Ref<TableViewCell>> visible_;
    std::map<std::string, std::vector<Ref<TableViewCell>>> reusable_;
    std::map<int, Ref<View>> headers_;
    std::map<int, Ref<View>> footers_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> pressed_;  // where the touch that may select began
};

}  // namespace platform::ui
