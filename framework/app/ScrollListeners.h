#pragma once
// What sliders, scroll bars and lists report. Every operation is empty by default.
namespace Kite {

class SliderListener {
 public:
  virtual ~SliderListener() = default;
  // value in 0..1
  virtual void SliderValueChanged(int id, double value) {}
};

class ScrollListener {
 public:
  virtual ~ScrollListener() = default;
  // The first visible unit.
  virtual void ScrollPosition(int id, double position) {}
};

class ListListener {
 public:
  virtual ~ListListener() = default;
  virtual void ListLineClicked(int id, int line, int clickCount) {}
  virtual void ListRemoved(int id) {}
  // -1 is no line.
  virtual void ListHighlightChanged(int id, int oldIndex, int newIndex) {}
};

}  // namespace Kite
