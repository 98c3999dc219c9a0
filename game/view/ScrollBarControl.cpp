#include "game/view/ScrollBarControl.h"

#include "framework/app/ListWidget.h"
#include "framework/app/ScrollbuttonWidget.h"

namespace dravo {
namespace vindels {

ScrollBarControl::ScrollBarControl(const std::string& key) : kite::ScrollBar(key) {}

int ScrollBarControl::up_button_height_() const { return mUpButton->mHeight; }

int ScrollBarControl::thumb_size_() { return thumb_length() >= 0 ? thumb_length() : GetThumbSize(); }

int ScrollBarControl::GetTrackSize() { return mHeight - up_button_height_() - kTrackFoot; }

int ScrollBarControl::GetThumbPosition() {
  const int top = up_button_height_();
  // A page as large as the range leaves nothing to divide by: the thumb rests at the top, as
  // the framework's bar has it.
  const double range = mMaxValue - mPageSize;
  if (range <= 0) return top;
  return static_cast<int>((GetTrackSize() - thumb_size_()) * mValue / range + 0.5) + top;
}

void ScrollBarControl::ValueFromThumbPosition(int thumbPosition) {
  const int room = GetTrackSize() - thumb_size_();
  if (room <= 0) return;
  SetValue((mMaxValue - mPageSize) * (thumbPosition - up_button_height_()) / room);
}

void ScrollBarControl::attach_list(Kite::ListWidget* list) {
  kite::ScrollBar::attach_list(list);
  mUpButton->Resize(mUpButton->mX, mUpButton->mY, mUpButton->mWidth, kUpButtonHeight);
}

}  // namespace vindels
}  // namespace dravo
