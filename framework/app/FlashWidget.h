#pragma once
// The widget that would host a Flash movie. There is no Flash player on this platform yet: the
// widget draws nothing and LoadMovie answers false, so callers fall back to what they show
// without the movie. A real player replaces this under the same names.
#include <string>

#include "framework/app/Widget.h"

namespace Kite {

class FlashListener {
 public:
  virtual ~FlashListener() = default;
  virtual void FlashMovieEnded(int id) {}
  virtual void FlashCommand(int id, const std::string& command, const std::string& arguments) {}
};

class FlashWidget : public Widget {
 public:
  // The listener is borrowed and may be null.
  FlashWidget(int id, FlashListener* listener) : mId(id), mListener(listener) {}

  // False: the movie cannot play.
  bool LoadMovie(const std::string& path) { return false; }

  int mId;
  FlashListener* mListener;
};

}  // namespace Kite
