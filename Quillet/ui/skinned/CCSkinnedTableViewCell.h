#pragma once

#include <string>

#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "platform/ui/TableViewCell.h"

namespace quillet {

/// A table row showing one skinned view (tag 3001) over its whole content view. Rows with a link
/// highlight on touch on the phone.
class CCSkinnedTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr int kSkinnedViewTag = 3001;

    CCSkinnedTableViewCell(platform::Value element, platform::Value skin, std::string reuseIdentifier,
                           platform::Value::Dictionary* formModel, bool shouldCache,
                           CCSkinnedViewDelegate* delegate);

    void updateWithUIElement(platform::Value element, platform::Value::Dictionary* formModel,
                             bool shouldCache);
    void setSelected(bool selected, bool animated) override;
    CCSkinnedView* skinnedView() const { return skinnedView_; }
    void setIndexPath(int row, int section) { skinnedView_->setIndexPath(row, section); }
    /// Lays the content out; the view's height.
    float determineHeightForRow();

protected:
    ~CCSkinnedTableViewCell() override = default;

private:
    CCSkinnedView* skinnedView_;
};

}  // namespace quillet
