// Demo files on arbitrary bytes: the file reader, then every record of the stream (the file's
// own, or the bytes themselves as a stream) played into a widget manager, with the
// synchronised reads and registry reads a replayed run makes in between. A file the reader
// takes has records up to its last update as the player reads them.
#include "framework/common/DemoFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/common/DemoRecorder.h"
#include "framework/common/RegistryAccess.h"

namespace {

void Play(Kite::DemoFile file) {
  static Kite::WidgetManager* wm = [] {
    auto* m = new Kite::WidgetManager(nullptr);  // kept for every input
    m->SetAppRect(Kite::Rect(0, 0, 800, 600), Kite::Rect(0, 0, 800, 600));
    auto* w = new Kite::Widget;
    w->Resize(0, 0, 800, 600);
    m->AddWidget(w);
    m->SetFocus(w);
    return m;
  }();
  int updates = 0;
  Kite::DemoRecorder player(&updates);
  Kite::RegistryAccess registry;
  registry.SetRegistryKey("Fuzz");
  registry.SetDemoHooks(&player);
  player.StartPlaying(std::move(file));
  for (; updates < 3000 && !player.HasEnded(); ++updates) {
    for (Kite::DemoEvent e; player.NextDueEvent(&e);) {
      const int x = player.CursorX(), y = player.CursorY();
      if (e.mMouse) {
        if (!e.mButton)
          wm->OnMouseMove(x, y);
        else if (e.mDown)
          wm->OnMouseDown(x, y, e.mCode);
        else
          wm->OnMouseUp(x, y, e.mCode);
        continue;
      }
      switch (e.mCode) {
        case Kite::kDemoMousePosition:
        case Kite::kDemoMousePositionWide:
          wm->OnMouseMove(x, y);
          break;
        case Kite::kDemoKeyDown:
          wm->OnKeyDown(e.mValue);
          break;
        case Kite::kDemoKeyUp:
          wm->OnKeyUp(e.mValue);
          break;
        case Kite::kDemoChar:
          wm->OnKeyChar(static_cast<char>(e.mValue));
          break;
        case Kite::kDemoWheel:
          wm->OnMouseWheel(e.mValue);
          break;
        case Kite::kDemoMouseLeave:
          wm->OnMouseExit(x, y);
          break;
        default:
          break;
      }
    }
    // What an update of a replayed run may ask of the demo.
    switch (updates % 5) {
      case 1:
        player.SyncString("x");
        break;
      case 2: {
        Kite::Buffer b;
        player.PlayFileRead(&b);
        break;
      }
      case 3: {
        char value[8];
        w32::DWORD type = 0, size = sizeof value;
        registry.ReadRegistryValue("v", &type, value, &size);
        break;
      }
      case 4:
        player.SyncBool(true);
        break;
      default:
        break;
    }
  }
  wm->ReleaseMouseButtons();
}

// The player takes every record in turn, each when it is due: the reader and the player agree
// on every record's size, so the last one is due no earlier than the file's last update.
void CheckRecordsReachTheEnd(const Kite::DemoFile& file) {
  int updates = 0;
  Kite::DemoRecorder player(&updates);
  player.StartPlaying(file);
  for (Kite::DemoEvent e; !player.HasEnded();) {
    if (player.ReadRecordHeader())
      player.NextDueEvent(&e);
    else
      updates = player.RecordUpdate();
  }
  if (updates < file.mLastUpdate) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kite::DemoFile file;
  std::string error;
  if (Kite::DecodeDemoFile(data, size, "1.0", &file, &error)) {
    CheckRecordsReachTheEnd(file);
    Play(std::move(file));
  } else {
    Kite::DemoFile raw;
    raw.mStream.assign(data, data + size);
    Play(std::move(raw));
  }
  return 0;
}
