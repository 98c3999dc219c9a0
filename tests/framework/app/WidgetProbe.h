#pragma once
// A widget that writes what happens to it into a shared log, and a detached manager with no
// application for the tree and dispatch tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/MemoryImage.h"

namespace kite_test {

class Probe : public Kite::Widget {
 public:
  Probe(std::string name, std::vector<std::string>* log, int x = 0, int y = 0, int w = 100, int h = 100)
      : name_(std::move(name)), log_(log) {
    mX = x;
    mY = y;
    mWidth = w;
    mHeight = h;
  }
  void Update() override {
    Widget::Update();
    Log("update");
    if (on_update) on_update();
  }
  void Draw(Kite::Graphics*) override { Log("draw"); }
  void MouseEnter() override { Log("enter"); }
  void MouseLeave() override { Log("leave"); }
  void MouseMove(int x, int y) override { Log("move " + Pos(x, y)); }
  void MouseDown(int x, int y, int button, int count) override {
    Log("down " + Pos(x, y) + " b" + std::to_string(button) + " n" + std::to_string(count));
  }
  void MouseUp(int x, int y, int button, int count) override {
    Log("up " + Pos(x, y) + " b" + std::to_string(button) + " n" + std::to_string(count));
  }
  void MouseDrag(int x, int y) override { Log("drag " + Pos(x, y)); }
  void MouseWheel(int delta) override { Log("wheel " + std::to_string(delta)); }
  void KeyDown(int key) override {
    Widget::KeyDown(key);
    Log("keydown " + std::to_string(key));
  }
  void KeyUp(int key) override { Log("keyup " + std::to_string(key)); }
  void KeyChar(char c) override { Log("char " + std::to_string(static_cast<int>(c))); }
  void GotFocus() override {
    Widget::GotFocus();
    Log("gotfocus");
  }
  void LostFocus() override {
    Widget::LostFocus();
    Log("lostfocus");
  }
  bool IsPointVisible(int x, int y) override { return !refuse_points; }

  const std::string& name() const { return name_; }

  std::function<void()> on_update;
  bool refuse_points = false;

 private:
  static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  void Log(const std::string& what) { log_->push_back(name_ + " " + what); }
  std::string name_;
  std::vector<std::string>* log_;
};

// A manager the size of the application, with nothing under the mouse yet.
class TreeTest : public ::testing::Test {
 protected:
  TreeTest() : wm_(nullptr) {
    wm_.SetAppRect(Kite::Rect(0, 0, 800, 600), Kite::Rect(0, 0, 800, 600));
  }
  ~TreeTest() override {
    wm_.mImage = nullptr;
    wm_.RemoveAllWidgets(false, true);
  }
  // The manager draws onto an 800x600 picture of its own from now on.
  void DrawOntoAScreen() {
    screen_.Create(800, 600);
    wm_.mImage = &screen_;
  }
  // A probe that lives as long as the test's manager.
  Probe& P(const std::string& name, int x = 0, int y = 0, int w = 100, int h = 100) {
    probes_.push_back(std::make_unique<Probe>(name, &log_, x, y, w, h));
    return *probes_.back();
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log_);
    return out;
  }
  using Log = std::vector<std::string>;

  // The names of a container's children, bottom first.
  static std::string Order(const Kite::WidgetContainer& c) {
    std::string out;
    for (const Kite::Widget* w : c.mWidgets) out += static_cast<const Probe*>(w)->name();
    return out;
  }

  std::vector<std::string> log_;
  std::vector<std::unique_ptr<Probe>> probes_;
  Kite::MemoryImage screen_{nullptr};
  Kite::WidgetManager wm_;
};

}  // namespace kite_test
