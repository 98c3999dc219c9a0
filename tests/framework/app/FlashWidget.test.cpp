// The Flash widget over a fake control registered as the "flash.ocx" module, and without one:
// pausing, the end of the movie, mouse messages, events, repaint requests, and what a widget
// with no player draws.
#include "framework/app/FlashWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/sdl/Messages.h"
#include "platform/sdl/Modules.h"

namespace {

using w32::HRESULT;

// Stands in for the player's control. It counts references like a COM object, writes the calls it
// receives to a log, and keeps the site, sink and clip so that tests can send events back to the
// widget and inspect a draw.
class FakeControl : public Kite::FlashControl {
 public:
  w32::DWORD AddRef() override { return ++refs; }
  w32::DWORD Release() override {
    // The count is copied first because the member is gone once the object deletes itself.
    const w32::DWORD left = --refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT SetClientSite(Kite::ControlSite* s) override {
    site = s;
    return w32::S_OK;
  }
  HRESULT DoVerb(w32::LONG verb, Kite::ControlSite*) override { return Log("verb " + std::to_string(verb)); }
  HRESULT Close(w32::DWORD) override { return Log("close"); }
  HRESULT PutWMode(const std::u16string& mode) override { return Log(mode == u"Transparent" ? "transparent" : "?"); }
  HRESULT PutMovie(const std::u16string&) override { return Log("movie"); }
  HRESULT Play() override {
    playing = true;
    return Log("play");
  }
  HRESULT StopPlay() override {
    playing = false;
    return Log("stop");
  }
  HRESULT IsPlaying(w32::BOOL* p) override {
    *p = playing;
    return w32::S_OK;
  }
  HRESULT SetObjectRects(const w32::RECT&, const w32::RECT&) override { return w32::S_OK; }
  HRESULT OnWindowMessage(w32::UINT msg, w32::WPARAM wparam, w32::LPARAM lparam, w32::LRESULT*) override {
    char text[64];
    // The point is packed with x in the low 16 bits and y in the high 16. The signed casts keep
    // negative coordinates negative in the log.
    std::snprintf(text, sizeof(text), "msg %X %d %d,%d", msg, static_cast<int>(wparam),
                  static_cast<int16_t>(lparam & 0xFFFF), static_cast<int16_t>((lparam >> 16) & 0xFFFF));
    return Log(text);
  }
  HRESULT Draw(Kite::Graphics* g, const w32::RECT&, const w32::RECT& c) override {
    // Kept so that a test can see which part of the widget it was asked to paint.
    clip = c;
    g->SetColor(Kite::Color(0, 255, 0));
    g->FillRect(c.left, c.top, c.right - c.left, c.bottom - c.top);
    return Log("draw");
  }
  HRESULT Advise(Kite::FlashSink* s, w32::DWORD* cookie) override {
    sink = s;
    *cookie = 7;
    return w32::S_OK;
  }
  HRESULT Unadvise(w32::DWORD cookie) override { return Log("unadvise " + std::to_string(cookie)); }

  HRESULT Log(const std::string& line) {
    log.push_back(line);
    return w32::S_OK;
  }
  // Counts exact matches, so "play" does not count "stop" or a longer line.
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : log) n += l == line;
    return n;
  }

  // Starts at one for the reference handed to whoever asked for the object, so the factory below
  // needs no AddRef.
  w32::DWORD refs = 1;
  bool playing = false;
  Kite::ControlSite* site = nullptr;
  Kite::FlashSink* sink = nullptr;
  w32::RECT clip{};
  std::vector<std::string> log;
};

// The control created last. The pointer is not an owner and dangles once the last reference is
// released, so tests use it while their widget lives.
FakeControl* gControl = nullptr;

HRESULT FakeGetClassObject(const w32::GUID& classId, Kite::FlashControl** out) {
  // Answers for the Flash class alone, as a COM module does for a class it doesn't serve.
  if (!(classId == Kite::kFlashControlClass)) return w32::CLASS_E_CLASSNOTAVAILABLE;
  gControl = new FakeControl;
  *out = gControl;
  return w32::S_OK;
}

class Listener : public Kite::FlashListener {
 public:
  void FlashMovieEnded(int id) override { log.push_back("ended " + std::to_string(id)); }
  void FlashCommand(int id, const std::string& command, const std::string& arguments) override {
    log.push_back("command " + std::to_string(id) + " " + command + " " + arguments);
  }
  std::vector<std::string> log;
};

class FlashWidgetTest : public ::testing::Test {
 protected:
  FlashWidgetTest() {
    // Registered before a widget is built, so that the widget finds the fake entry point under the
    // module's name.
    plat::RegisterBuiltinModule("flash.ocx", {{"DllGetClassObject", reinterpret_cast<void*>(&FakeGetClassObject)}});
  }
  ~FlashWidgetTest() override { plat::UnregisterBuiltinModule("flash.ocx"); }

  // A widget at (30, 40), 200 by 100, with its movie playing.
  std::unique_ptr<Kite::FlashWidget> Playing() {
    auto w = std::make_unique<Kite::FlashWidget>(5, &listener);
    w->Resize(30, 40, 200, 100);
    // Loading also starts playback, so tests on this widget begin with one "play" already in the
    // log.
    EXPECT_TRUE(w->LoadMovie("logo.swf"));
    return w;
  }

  Listener listener;
};

TEST_F(FlashWidgetTest, ControlIsActivatedWindowlessAndTransparent) {
  auto w = Playing();
  ASSERT_TRUE(w->HasControl());
  // The order matters: the window mode is set before the control is activated, and the movie is
  // loaded before it is played.
  EXPECT_EQ(gControl->log, (std::vector<std::string>{"transparent", "verb -5", "movie", "play"}));
  ASSERT_NE(gControl->sink, nullptr);
  w.reset();
}

// Pauses are counted. Two of them stop the control once, and playback restarts at the second
// resume. The expected count of 2 plays includes the one from loading.
TEST_F(FlashWidgetTest, PausesNestAndAFinishedMovieStaysFinished) {
  auto w = Playing();
  FakeControl* c = gControl;
  w->PauseMovie();
  w->PauseMovie();
  EXPECT_EQ(c->Count("stop"), 1);
  w->ResumeMovie();
  EXPECT_EQ(c->Count("play"), 1);
  EXPECT_EQ(w->GetState(), Kite::FlashWidget::kStopped);
  w->ResumeMovie();
  EXPECT_EQ(c->Count("play"), 2);
  EXPECT_EQ(w->GetState(), Kite::FlashWidget::kPlaying);
  w->ResumeMovie();  // no pause left: nothing
  EXPECT_EQ(c->Count("play"), 2);

  // The widget learns of the end by asking the control during Update. The second update must not
  // report it again.
  c->playing = false;  // the movie ends
  w->Update();
  w->Update();
  EXPECT_EQ(listener.log, std::vector<std::string>{"ended 5"});
  EXPECT_EQ(w->GetState(), Kite::FlashWidget::kFinished);
  // A pause and resume after the end would restart the movie if resuming ignored the finished
  // state.
  w->PauseMovie();
  w->ResumeMovie();
  EXPECT_EQ(w->GetState(), Kite::FlashWidget::kFinished);
  EXPECT_EQ(c->Count("play"), 2);
}

TEST_F(FlashWidgetTest, DeactivationPausesOnceAndResumesOnce) {
  kite_test::LoggingApp app;  // the application whose activity the widget follows
  auto w = Playing();
  FakeControl* c = gControl;
  app.mActive = false;
  // The pause is taken when the activity changes. Pausing on each update would stack five pauses,
  // and one return to the foreground could not undo them.
  for (int i = 0; i < 5; ++i) w->Update();
  EXPECT_EQ(c->Count("stop"), 1);
  app.mActive = true;
  for (int i = 0; i < 5; ++i) w->Update();
  EXPECT_EQ(c->Count("play"), 2);
  EXPECT_EQ(w->GetState(), Kite::FlashWidget::kPlaying);
  // A control stopped by a pause also says it is not playing, and this must not be taken for the
  // end of the movie.
  EXPECT_TRUE(listener.log.empty());
  // With the option off, losing activity no longer stops the movie, so the stop count stays at 1.
  w->mPauseWhenInactive = false;
  app.mActive = false;
  w->Update();
  EXPECT_EQ(c->Count("stop"), 1);
}

TEST_F(FlashWidgetTest, OnlyTheLeftButtonReachesTheControlAtAbsolutePoints) {
  Kite::WidgetManager manager(nullptr);
  manager.SetAppRect(Kite::Rect(0, 0, 800, 600), Kite::Rect(0, 0, 800, 600));
  auto w = Playing();
  manager.AddWidget(w.get());
  FakeControl* c = gControl;
  // Drops the lines written while the movie was loaded.
  c->log.clear();
  w->MouseMove(5, 6);
  w->MouseDown(5, 6, 1, 1);  // right
  w->MouseDown(5, 6, 2, 1);  // middle
  w->MouseUp(5, 6, 1, 1);
  w->MouseDown(5, 6, 0, 1);
  w->MouseDrag(7, 8);  // no button down as far as the manager knows
  // The events go straight to the widget, so the manager's record of held buttons has to be set by
  // hand.
  manager.mActualDownButtons = 1;
  w->MouseDrag(7, 8);
  w->MouseUp(9, 10, 0, 1);
  // Four of the eight calls arrive. The messages are in hexadecimal: 200 is a move, 201 and 202
  // the left button going down and up. The widget's origin at 30, 40 is added, so 5, 6 becomes 35,
  // 46. The second number is 1 while the button is held.
  EXPECT_EQ(c->log,
            (std::vector<std::string>{"msg 200 0 35,46", "msg 201 1 35,46", "msg 200 1 37,48", "msg 202 0 39,50"}));
  manager.RemoveWidget(w.get());
}

TEST_F(FlashWidgetTest, EventsAnswerByDispatchId) {
  auto w = Playing();
  Kite::FlashSink* sink = gControl->sink;
  // The arguments are in reverse order, last one first, as COM passes them, so "quit" is the
  // command.
  const std::vector<Kite::FlashArgument> command = {{true, u"arguments"}, {true, u"quit"}};
  struct Case {
    w32::LONG id;
    std::vector<Kite::FlashArgument> arguments;
    HRESULT answer;
  } cases[] = {
      {150, command, w32::S_OK},
      {1958, {}, w32::S_OK},
      {-609, {}, w32::S_OK},
      {151, command, w32::DISP_E_MEMBERNOTFOUND},
      {0, {}, w32::DISP_E_MEMBERNOTFOUND},
  };
  for (const Case& c : cases) EXPECT_EQ(sink->Invoke(c.id, c.arguments), c.answer) << c.id;
  // Three of the ids are accepted, but just 150 reaches the listener.
  EXPECT_EQ(listener.log, std::vector<std::string>{"command 5 quit arguments"});
}

TEST_F(FlashWidgetTest, RepaintRequestsUniteUntilDrawn) {
  auto w = Playing();
  Kite::ControlSite* site = gControl->site;
  Kite::MemoryImage screen;
  screen.Create(300, 200);
  Kite::Graphics g(&screen);
  // The first draw clears the repaint request left from loading, so the rectangles below start
  // from nothing.
  w->Draw(&g);
  EXPECT_FALSE(w->NeedsRender());

  const w32::RECT a{40, 50, 60, 70}, b{100, 45, 110, 55};
  site->InvalidateRect(&a, w32::FALSE);
  EXPECT_EQ(w->GetInvalidRect(), Kite::Rect(40, 50, 20, 20));
  site->InvalidateRect(&b, w32::FALSE);
  // The union runs from 40, 45 to 110, 70, which is 70 wide and 25 high.
  EXPECT_EQ(w->GetInvalidRect(), Kite::Rect(40, 45, 70, 25));
  w->Draw(&g);
  // The widget's origin at 30, 40 is subtracted: 40 - 30 = 10, 45 - 40 = 5, 110 - 30 = 80 and 70 -
  // 40 = 30.
  EXPECT_EQ(gControl->clip.left, 10);  // moved into the widget's own coordinates
  EXPECT_EQ(gControl->clip.top, 5);
  EXPECT_EQ(gControl->clip.right, 80);
  EXPECT_EQ(gControl->clip.bottom, 30);

  site->InvalidateRect(&b, w32::FALSE);  // drawn since: the new one alone
  EXPECT_EQ(w->GetInvalidRect(), Kite::Rect(100, 45, 10, 10));
  // A null rectangle asks for the whole widget, whatever was requested before.
  site->InvalidateRect(nullptr, w32::FALSE);
  EXPECT_EQ(w->GetInvalidRect(), Kite::Rect(30, 40, 200, 100));
  EXPECT_TRUE(w->NeedsRender());
}

// Uses no fixture, so the fake module is not registered and the widget gets no control.
TEST(FlashWidgetWithoutPlayer, LoadsNothingAndDrawsItsBackground) {
  Listener listener;
  Kite::FlashWidget w(1, &listener);
  w.Resize(0, 0, 4, 3);
  w.mBackgroundColor = Kite::Color(10, 20, 30);
  EXPECT_FALSE(w.HasControl());
  EXPECT_FALSE(w.LoadMovie("logo.swf"));
  // Without a control, resuming and updating must do nothing, and no end of movie is reported.
  w.ResumeMovie();
  w.Update();
  Kite::MemoryImage screen;
  screen.Create(4, 3);
  Kite::Graphics g(&screen);
  w.Draw(&g);
  // Drawn through the offscreen image, each channel within one of the colour.
  for (int i = 0; i < 12; ++i) {
    // Pixels hold red in bits 16 to 23, green in 8 to 15 and blue in the lowest byte.
    const uint32_t p = screen.GetPixels()[i];
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 10, 1) << i;
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 20, 1) << i;
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 30, 1) << i;
  }
  EXPECT_TRUE(listener.log.empty());
}

}  // namespace
