#pragma once
// The framework's one-line edit widget skinned from a skin key "K": position and size of K,
// font "K/font" (a copy of its own), background image K (else the colours of "K/background"
// and "K/border"), the colours of "K/text", "K/hilite" and "K/hilite_text", and the text's
// margins "K/padding/@left" and "@right" (else the widget's 4 pixels). It adds itself
// to the container it is given and leaves it when destroyed, so the container must outlive it.
// Enter calls the submit function with the text; every typed character calls the character
// function after the text has taken it.
//
//   EditBox name(screen.control().widget(), "root/new_user/edit");
//   name.set_max_chars(16);
//   name.set_on_submit([&](const std::string& text) { create_user(text); });
#include <boost/function.hpp>
#include <string>

#include "framework/app/EditWidget.h"

namespace Kite {
class Image;
class WidgetContainer;
}  // namespace Kite

namespace dravo {
namespace kite {

class EditBox : public Kite::EditWidget {
 public:
  EditBox(Kite::WidgetContainer& container, const std::string& key);
  ~EditBox() override;

  // The checks the framework asks before it takes input; all true here.
  virtual bool allow_key(int key) { return true; }
  virtual bool allow_char(char c) { return true; }
  virtual bool allow_text(const std::string& text) { return true; }

  void set_max_chars(int count) { mMaxChars = count; }
  void set_on_submit(const boost::function<void(const std::string&)>& on_submit) { on_submit_ = on_submit; }
  void set_on_char(const boost::function<void()>& on_char) { on_char_ = on_char; }
  void submit(const std::string& text);
  int32_t id() const { return mId; }
  Kite::Image* background() const { return background_; }
  // The registered box of the id; null when there is none.
  static EditBox* find(int32_t id);

  void Draw(Kite::Graphics* g) override;
  void KeyChar(char c) override;

 private:
  void apply_skin_(const std::string& key);

  std::string key_;
  Kite::Image* background_ = nullptr;  // borrowed from the skin
  boost::function<void(const std::string&)> on_submit_;
  boost::function<void()> on_char_;
  Kite::WidgetContainer& container_;
};

}  // namespace kite
}  // namespace dravo
