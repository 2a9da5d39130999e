#pragma once

#include <string>

#include "platform/foundation/Ref.h"
#include "platform/ui/View.h"

namespace platform::ui {

/// How a selected cell shows that it is: a blue or grey background behind its content, or not at
/// all.
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };

/// The look a cell is made with; the table treats them alike.
enum class TableViewCellStyle { Default = 0 };

/// One row of a table view. What it shows goes into its content view, which fills it; a table
/// that no longer shows the row keeps the cell, subviews and all, for the next row that asks for
/// its reuse identifier.
class Label;

class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuseIdentifier = "");

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    View* contentView() const { return contentView_.get(); }
    /// The cell's line of text, made on first use: in the content view, inset from the sides,
    /// white while the cell shows its selection.
    Label* textLabel();

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);

    /// Called before the table hands the cell out again.
    virtual void prepareForReuse() {}

    // Drawn by the table between rows.
    void setSeparator(bool shown, Color color);
    const View* separatorView() const { return separator_.get(); }

    void layoutSubviews() override;

protected:
    ~TableViewCell() override;

private:
    void showSelection();

    std::string reuseIdentifier_;
    Ref<View> selectedBackground_;
    Ref<View> contentView_;
    Ref<View> separator_;
    Ref<Label> textLabel_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    bool selected_ = false;
};

}  // namespace platform::ui
