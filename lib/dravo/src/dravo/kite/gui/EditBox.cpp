/*
 * Makes the framework's edit widget usable through callbacks and a skin. The framework reports
 * input to a listener with only a widget id, so one listener serves all boxes and finds the right
 * one through the shared registry. The constructor registers the box before it is skinned and
 * added to its container; the destructor takes it out of the registry before it leaves the
 * container.
 */
#include "dravo/kite/gui/EditBox.h"

#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/SkinnedWidgets.h"
#include "dravo/kite/gui/WidgetRegistry.h"
#include "framework/app/WidgetContainer.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace dravo {
namespace kite {
namespace impl {

// An id with no registered box refuses all input and submits nothing.
class EBListener : public Kite::EditListener {
 public:
  void EditTextEntered(int id, const std::string& text) override {
    if (EditBox* box = EditBox::find(id)) box->submit(box->GetText());
  }
  bool AllowKey(int id, int key) override {
    EditBox* box = EditBox::find(id);
    return box && box->allow_key(key);
  }
  bool AllowChar(int id, char c) override {
    EditBox* box = EditBox::find(id);
    return box && box->allow_char(c);
  }
  bool AllowText(int id, const std::string& text) override {
    EditBox* box = EditBox::find(id);
    return box && box->allow_text(text);
  }
};

}  // namespace impl

namespace {

struct EditBoxes {
  WidgetRegistry<EditBox> registry;
  impl::EBListener listener;
};

// Created at the first call and shared by all boxes, so their ids come from one registry.
EditBoxes& edit_boxes() {
  static EditBoxes boxes;
  return boxes;
}

// Indices for SetColor; they must follow the widget's own colour order.
enum EditColor { kBackground = 0, kOutline = 1, kText = 2, kSelection = 3, kSelectedText = 4 };

}  // namespace

EditBox::EditBox(Kite::WidgetContainer& container, const std::string& key)
    : Kite::EditWidget(edit_boxes().registry.take_id(), &edit_boxes().listener), key_(key), container_(container) {
  edit_boxes().registry.enter(mId, this);
  apply_skin_(key);
}

EditBox::~EditBox() {
  edit_boxes().registry.leave(mId);
  container_.RemoveWidget(this);
  on_submit_.clear();
  on_char_.clear();
}

EditBox* EditBox::find(int32_t id) { return edit_boxes().registry.find(id); }

void EditBox::submit(const std::string& text) {
  if (on_submit_) on_submit_(text);
}

void EditBox::apply_skin_(const std::string& key) {
  const Skin* skin = Skin::instance();
  if (skin) {
    place_from_skin(*this, *skin, key);
    Kite::Font* font = skin->find_font(key + "/font");
    mFont.reset(font ? font->Clone() : nullptr);
    background_ = skin->find_image(key);
    // Transparent by default, because the base class draws after the background image and would
    // paint over it.
    SetColor(kBackground, Kite::Color(0, 0, 0, 0));
    SetColor(kOutline, Kite::Color(0, 0, 0, 0));
    if (!background_) {
      skin_color(*this, *skin, key + "/background", kBackground);
      skin_color(*this, *skin, key + "/border", kOutline);
    }
    skin_color(*this, *skin, key + "/text", kText);
    skin_color(*this, *skin, key + "/hilite", kSelection);
    skin_color(*this, *skin, key + "/hilite_text", kSelectedText);
    // The text stands clear of the frame its skin draws; without a padding, the widget's own.
    const std::string padding = key + "/padding";
    if (skin->has_attribute(padding, "left")) mTextLeft = skin->attribute_int(padding, "left");
    if (skin->has_attribute(padding, "right")) mTextRight = skin->attribute_int(padding, "right");
  }
  // Outside the skin branch: a box without a skin still joins its container.
  container_.AddWidget(this);
}

void EditBox::Draw(Kite::Graphics* g) {
  if (background_) g->DrawImage(background_, 0, 0);
  Kite::EditWidget::Draw(g);
}

void EditBox::KeyChar(char c) {
  Kite::EditWidget::KeyChar(c);
  // Runs after the base class, whether or not that accepted the character.
  if (on_char_) on_char_();
}

}  // namespace kite
}  // namespace dravo
