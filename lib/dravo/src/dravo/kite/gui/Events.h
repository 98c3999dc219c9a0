#pragma once
// The GUI layer's input events. The screen system builds one from each window message, offers
// it to the controls that want it and lets every one of them handle it; the first control that
// reports it handled becomes its handler, which later controls may test to defer. Button
// events carry no position: they read the cursor position of the input state, which only mouse
// moves change.
#include <cstdint>

#include "dravo/math/Point2.h"
#include "dravo/math/Vector2.h"

namespace dravo {
namespace kite {

class Control;

// A control's answer: whether it wants, or handled, an event.
class EventResult {
 public:
  EventResult() = default;
  EventResult(bool value) : value_(value) {}  // NOLINT: answers read as plain booleans
  bool value() const { return value_; }
  void set(bool value) { value_ = value; }
  explicit operator bool() const { return value_; }

 private:
  bool value_ = false;
};

namespace events {

class Event {
 public:
  Event() = default;
  virtual ~Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // The first control that handled the event; null before that. Borrowed.
  Control* handler() const { return handler_; }
  void set_handler(Control* handler) { handler_ = handler; }

 private:
  Control* handler_ = nullptr;
};

class KeyboardEvent : public Event {};
class CursorEvent : public Event {};

}  // namespace events

// The input state of one screen system: the cursor in application coordinates and one flag
// per virtual-key code (1 while down).
struct Input {
  static constexpr int kKeyCount = 256;
  math::Point2<int> cursor;
  uint8_t keys[kKeyCount] = {};

  bool is_key_down(int key) const { return key >= 0 && key < kKeyCount && keys[key] != 0; }
};

class BasicEvent {
 public:
  explicit BasicEvent(const Input& input) : input_(input) {}
  const Input& input() const { return input_; }

 private:
  const Input& input_;
};

class KeyboardEvent : public events::KeyboardEvent, public BasicEvent {
 public:
  using BasicEvent::BasicEvent;
  bool is_key_down(int key) const { return input().is_key_down(key); }
};

class KeyEvent : public KeyboardEvent {
 public:
  KeyEvent(const Input& input, int32_t key, int32_t repeat) : KeyboardEvent(input), key_(key), repeat_(repeat) {}
  int32_t key() const { return key_; }
  int32_t repeat() const { return repeat_; }

 private:
  int32_t key_;
  int32_t repeat_;
};

class KeyPressEvent : public KeyEvent {
 public:
  using KeyEvent::KeyEvent;
};

class KeyReleaseEvent : public KeyEvent {
 public:
  KeyReleaseEvent(const Input& input, int32_t key) : KeyEvent(input, key, 0) {}
};

class CharEvent : public KeyboardEvent {
 public:
  CharEvent(const Input& input, char character, uint8_t repeat)
      : KeyboardEvent(input), character_(character), repeat_(repeat) {}
  char character() const { return character_; }
  uint8_t repeat() const { return repeat_; }

 private:
  char character_;
  uint8_t repeat_;
};

class CursorEvent : public events::CursorEvent, public BasicEvent {
 public:
  using BasicEvent::BasicEvent;
  // The cursor position at the time of the call.
  math::Point2<int> position() const { return input().cursor; }
};

#define DRAVO_KITE_CURSOR_EVENT(Name) \
  class Name : public CursorEvent {   \
   public:                            \
    using CursorEvent::CursorEvent;   \
  };
DRAVO_KITE_CURSOR_EVENT(SelectPressEvent)
DRAVO_KITE_CURSOR_EVENT(SelectReleaseEvent)
DRAVO_KITE_CURSOR_EVENT(MiddlePressEvent)
DRAVO_KITE_CURSOR_EVENT(MiddleReleaseEvent)
DRAVO_KITE_CURSOR_EVENT(ContextPressEvent)
DRAVO_KITE_CURSOR_EVENT(ContextReleaseEvent)
DRAVO_KITE_CURSOR_EVENT(OpenEvent_)
DRAVO_KITE_CURSOR_EVENT(ContextOpenEvent)
#undef DRAVO_KITE_CURSOR_EVENT

// 120 per notch away from the user, -120 toward.
class WheelEvent : public CursorEvent {
 public:
  WheelEvent(const Input& input, int32_t delta) : CursorEvent(input), delta_(delta) {}
  int32_t delta() const { return delta_; }

 private:
  int32_t delta_;
};

// The cursor moved by `offset` since the previous position.
class PositionEvent : public CursorEvent {
 public:
  PositionEvent(const Input& input, const math::Vector2<int>& offset) : CursorEvent(input), offset_(offset) {}
  const math::Vector2<int>& offset() const { return offset_; }

 private:
  math::Vector2<int> offset_;
};

}  // namespace kite
}  // namespace dravo
