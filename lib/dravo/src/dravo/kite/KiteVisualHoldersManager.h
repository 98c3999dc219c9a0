#pragma once
// The holders overlay: a widget over the whole application that outlines the rectangle holder
// under the mouse and lets the user drag it; a drag writes the holder's "position" property,
// which moves whatever is bound to it at once. The application sets one manager as the current
// one (when "app/@use_visual_property_holders" is on); rectangle holders list themselves with
// the current manager while they live.
//
// The holders are borrowed: each leaves the list in its destructor. The widget manager is
// borrowed too and must outlive this manager.
#include <memory>
#include <vector>

namespace Kite {
class Widget;
class WidgetManager;
}  // namespace Kite

namespace dravo {
namespace kite {

class RectanglePropertyHolder;

class KiteVisualHoldersManager {
 public:
  // Without a widget manager the overlay is never shown.
  explicit KiteVisualHoldersManager(Kite::WidgetManager* widget_manager);
  ~KiteVisualHoldersManager();
  KiteVisualHoldersManager(const KiteVisualHoldersManager&) = delete;
  KiteVisualHoldersManager& operator=(const KiteVisualHoldersManager&) = delete;

  // The process-wide current manager; none unless the application set one.
  static KiteVisualHoldersManager* current();
  static void set_current(KiteVisualHoldersManager* manager);

  // Moves the holder to the end of the list (it is picked after those before it).
  void register_holder(RectanglePropertyHolder* holder);
  void unregister_holder(RectanglePropertyHolder* holder);

  // Covers the application with the overlay, on top of every widget added before.
  void show();
  void hide();
  bool is_shown() const { return shown_; }

  const std::vector<RectanglePropertyHolder*>& holders() const { return holders_; }
  // The first listed holder that is shown and whose rectangle holds the point (application
  // coordinates; right and bottom edges outside); null when none.
  RectanglePropertyHolder* pick(int x, int y) const;
  Kite::Widget& widget();

 private:
  class Overlay;
  friend class Overlay;

  Kite::WidgetManager* widget_manager_;
  std::unique_ptr<Overlay> overlay_;
  std::vector<RectanglePropertyHolder*> holders_;
  bool shown_ = false;
  RectanglePropertyHolder* dragged_ = nullptr;
  RectanglePropertyHolder* hovered_ = nullptr;
  int last_x_ = 0;
  int last_y_ = 0;
};

}  // namespace kite
}  // namespace dravo
