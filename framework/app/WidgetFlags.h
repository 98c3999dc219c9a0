#pragma once
// The widget flag bits, the add/remove masks that containers apply to them for their subtrees,
// and the record the update, smooth-update and draw walks hand down the tree.
namespace Kite {

class Widget;

enum WidgetFlag {
  WIDGETFLAGS_UPDATE = 0x01,
  WIDGETFLAGS_MARK_DIRTY = 0x02,
  WIDGETFLAGS_DRAW = 0x04,
  WIDGETFLAGS_CLIP = 0x08,
  WIDGETFLAGS_ALLOW_MOUSE = 0x10,
  WIDGETFLAGS_ALLOW_FOCUS = 0x20,
};

struct FlagsMod {
  int mAddFlags = 0;
  int mRemoveFlags = 0;

  FlagsMod() = default;
  FlagsMod(int add, int remove) : mAddFlags(add), mRemoveFlags(remove) {}
  int Apply(int flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
};

struct ModalFlags {
  int mOverFlags = 0;   // widgets at or above the modal base widget
  int mUnderFlags = 0;  // widgets below it
  bool mIsOver = true;  // which of the two applies to the widget being visited

  int GetFlags() const { return mIsOver ? mOverFlags : mUnderFlags; }
};

// Applies a container's mod to both flag values for the length of its visit and puts them
// back when the visit ends, also when an exception passes. The bool is left as the walk set it.
class ModalFlagsScope {
 public:
  ModalFlagsScope(ModalFlags* flags, const FlagsMod& mod)
      : mFlags(flags), mOver(flags->mOverFlags), mUnder(flags->mUnderFlags) {
    flags->mOverFlags = mod.Apply(mOver);
    flags->mUnderFlags = mod.Apply(mUnder);
  }
  ~ModalFlagsScope() {
    mFlags->mOverFlags = mOver;
    mFlags->mUnderFlags = mUnder;
  }
  ModalFlagsScope(const ModalFlagsScope&) = delete;
  ModalFlagsScope& operator=(const ModalFlagsScope&) = delete;

 private:
  ModalFlags* mFlags;
  int mOver;
  int mUnder;
};

// What the manager remembers when a modal base widget is pushed.
struct PreModalState {
  Widget* mBaseModalWidget = nullptr;
  Widget* mPrevBaseModalWidget = nullptr;
  Widget* mPrevFocusWidget = nullptr;
  FlagsMod mPrevBelowModalFlagsMod;
};

}  // namespace Kite
