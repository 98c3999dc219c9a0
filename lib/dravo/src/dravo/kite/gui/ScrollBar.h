#pragma once
// The framework's scroll bar skinned from a skin key "K" and attached to a list widget: size of
// K, a background image "K/background" (without one the bar draws itself), thumb images
// "K/thumb_normal", "K/thumb_active" and "K/thumb_selected" with the thumb's length from
// "K/thumb" "dimensions", and image arrow buttons "K/buttons/up" and "K/buttons/down"
// ("/normal", "/active", "/selected"). Images the skin lacks fall back to the widget's own
// drawing. A bar belongs to at most one list: it sits at the list's right edge as its child,
// follows its line count and page, and scrolls it.
#include <boost/shared_ptr.hpp>
#include <string>

#include "framework/app/ButtonListener.h"
#include "framework/app/ScrollListeners.h"
#include "framework/app/ScrollbarWidget.h"
#include "framework/app/ScrollbuttonWidget.h"

namespace Kite {
class Image;
class ListWidget;
}  // namespace Kite

namespace dravo {
namespace kite {

class ScrollBar : public Kite::ScrollbarWidget {
 public:
  explicit ScrollBar(const std::string& key);
  ~ScrollBar() override;

  // Leaves the list it was attached to and attaches to this one (borrowed; the bar must be
  // released or attached elsewhere before the list goes).
  virtual void attach_list(Kite::ListWidget* list);
  Kite::ListWidget* list() const { return list_; }
  Kite::Image* thumb_image() const { return thumb_; }
  // -1 when the skin gives none.
  int32_t thumb_length() const { return thumb_length_; }

  void Draw(Kite::Graphics* g) override;
  void Update() override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseUp(int x, int y, int button, int clickCount) override;

 private:
  class SBListener : public Kite::ScrollListener {
   public:
    explicit SBListener(ScrollBar& bar) : bar_(bar) {}
    void ScrollPosition(int id, double position) override;

   private:
    ScrollBar& bar_;
  };

  void detach_();
  void show_thumb_(Kite::Image* image);
  bool on_thumb_(int x, int y);

  Kite::ListWidget* list_ = nullptr;
  Kite::Image* thumb_normal_ = nullptr;
  Kite::Image* thumb_active_ = nullptr;
  Kite::Image* thumb_selected_ = nullptr;
  Kite::Image* thumb_ = nullptr;
  int32_t thumb_length_ = -1;
  Kite::Image* background_ = nullptr;
  boost::shared_ptr<SBListener> listener_;
};

// An arrow button of a ScrollBar; direction 1 scrolls one line up, 2 one line down.
class ScrollBarButton : public Kite::ScrollbuttonWidget {
 public:
  ScrollBarButton(ScrollBar& bar, int direction, const std::string& key);

  Kite::Image* image() const { return current_; }

  void Draw(Kite::Graphics* g) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;

 private:
  class BL : public Kite::ButtonListener {
   public:
    explicit BL(ScrollBarButton& button) : button_(button) {}
    void ButtonPress(int id) override;

   private:
    ScrollBarButton& button_;
  };

  void show_(Kite::Image* image);

  ScrollBar& bar_;
  int direction_;
  Kite::Image* normal_ = nullptr;
  Kite::Image* active_ = nullptr;
  Kite::Image* selected_ = nullptr;
  Kite::Image* current_ = nullptr;
  BL listener_;
};

}  // namespace kite
}  // namespace dravo
