/*
 * Reads the reporter's command line, builds the widgets of three pages once, and carries the user
 * from the report to its upload. mPage is the one piece of state behind the title, size, place,
 * widget list and focus, so ShowPage changes them together. "Continue" stores the description and
 * starts the transfer; from then on Advance must be called with the elapsed time, because Poll
 * notices the transfer's end only through it. Finish signals the end through the global
 * gCrashDone, which the constructor clears, so two of these objects cannot run independently.
 */
#include "framework/app/CrashReportWindows.h"

#include <cstring>
#include <utility>

#include "framework/app/ButtonWidget.h"
#include "framework/app/CrashReport.h"
#include "framework/app/TextAreaWidget.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/SysFont.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/MessageBox.h"

namespace Kite {

namespace {

const Color kButtonFace(212, 208, 200);

// The window's background.
class FaceWidget : public Widget {
 public:
  void Draw(Graphics* g) override {
    g->SetColor(kButtonFace);
    g->FillRect(0, 0, mWidth, mHeight);
  }
};

// Takes the text from behind the label to the end of its line: "Logical Address: 0001:00001234"
// gives "Exception at 0001:00001234". When no line break follows, find_first_of returns npos and
// the resulting huge count makes substr take the rest of the report.
std::string TitleOf(const std::string& report) {
  static const char kLogical[] = "Logical Address: ";
  const size_t at = report.find(kLogical);
  if (at == std::string::npos) return "Exception";
  // sizeof counts the closing zero as well: 18 for a label of 17 characters, hence the 1 taken
  // off.
  const size_t start = at + sizeof(kLogical) - 1;
  return "Exception at " + report.substr(start, report.find_first_of("\r\n", start) - start);
}

// A framed box gets both border and scroll bar. A read-only box takes the window's face colour, so
// an unframed notice looks like text written on the background.
std::unique_ptr<TextAreaWidget> NewTextBox(Font* font, const std::string& text, bool readOnly, bool framed) {
  auto box = std::make_unique<TextAreaWidget>();
  box->SetFont(font);
  box->SetText(text);
  box->mReadOnly = readOnly;
  box->mBorder = framed;
  box->mScrollBar = framed;
  if (readOnly) box->SetColor(0, kButtonFace);
  return box;
}

}  // namespace

// Writes to out only on success; on false the caller's structure is untouched.
bool ParseCrashReporterArguments(int argc, char** argv, CrashReporterArguments* out) {
  if (argc < 2 || std::strcmp(argv[1], "-crashreport") != 0) return false;
  CrashReporterArguments a;
  std::string* const fields[] = {&a.reportPath, &a.attachment, &a.host, &a.product, &a.version};
  // Fills the five places from argv[2] to argv[6] and stops early on a short command line: with
  // argc 4 only the report path and the attachment are set, the others stay empty.
  for (int i = 0; i < 5 && i + 2 < argc; ++i) *fields[i] = argv[i + 2];
  // Exactly "0" forbids the upload; a missing flag or other text leaves it allowed.
  if (argc > 7) a.allowSubmit = std::strcmp(argv[7], "0") != 0;
  for (int i = 8; i < argc; ++i) {
    // Splits at the first equals sign, so "a=b=c" stores "b=c" under "a". An argument without one
    // is skipped, and a repeated name keeps its last value.
    const char* equals = std::strchr(argv[i], '=');
    if (equals) a.fields[std::string(argv[i], static_cast<size_t>(equals - argv[i]))] = equals + 1;
  }
  *out = std::move(a);
  return true;
}

// mErrorTitle is made from the member mReport, not from the parameter, which has been moved from
// by then. This relies on mReport being declared before mErrorTitle in the class.
CrashReportWindows::CrashReportWindows(CrashReporterArguments args, std::string report)
    : mArgs(std::move(args)), mReport(std::move(report)), mErrorTitle(TitleOf(mReport)) {
  gCrashDone.store(false);
  mNoticeFont = std::make_unique<SysFont>("Arial", 9, true);
  mTextFont = std::make_unique<SysFont>("Courier New", 8);
  mButtonFont = std::make_unique<SysFont>("Tahoma", 8);
  mWaitFont = std::make_unique<SysFont>("Tahoma", 10, true);
  mFace = std::make_unique<FaceWidget>();

  mCrashNotice = NewTextBox(mNoticeFont.get(), "An unexpected error has occured!", true, false);
  mCrashNotice->Resize(8, 8, 384, 84);
  mReportBox = NewTextBox(mTextFont.get(), mReport, true, true);
  mReportBox->Resize(8, 92, 384, 168);
  mDetailsNotice = NewTextBox(
      mNoticeFont.get(), "Please help out by providing as much information as you can about this crash.", true, false);
  mDetailsNotice->Resize(8, 8, 384, 84);
  mDescriptionBox = NewTextBox(mTextFont.get(), "", false, true);
  mDescriptionBox->Resize(8, 92, 384, 168);
  mProgressText = NewTextBox(mWaitFont.get(), "Please Wait", true, false);
  mProgressText->Resize(24, 10, 224, 24);

  // Stores each button at the index of its id, which lets Widgets and GetButton look it up
  // directly. An id that is not made here leaves a null slot, and both cope with that.
  const auto button = [&](int id, const char* label, int x, int y, int width, int height) {
    auto b = std::make_unique<ButtonWidget>(id, this);
    b->mLabel = label;
    b->SetFont(mButtonFont.get());
    b->Resize(x, y, width, height);
    mButtons[id] = std::move(b);
  };
  // An application object of the crashed run gave the product; without one nothing can be
  // filled in for the form, and sending stays off.
  const bool haveApp = !mArgs.product.empty();
  // Two buttons of 188 with a gap of 8 span the same 384 as the single wide "Close Now", so the
  // row lines up with the boxes above either way.
  if (mArgs.allowSubmit && !mArgs.host.empty()) {
    button(kSendReportId, "Send Report", 8, 268, 188, 24);
    mButtons[kSendReportId]->SetDisabled(!haveApp);
    button(kCloseNowId, "Close Now", 204, 268, 188, 24);
  } else {
    button(kCloseNowId, "Close Now", 8, 268, 384, 24);
  }
  button(kContinueId, "Continue", 8, 268, 188, 24);
  mButtons[kContinueId]->SetDisabled(!haveApp);
  button(kDetailsAbortId, "Abort", 204, 268, 188, 24);
  button(kProgressAbortId, "Abort", 72, 36, 96, 22);
  ShowPage(kCrashPage);
}

// Defined here because the header only forward-declares the widget and font types, and unique_ptr
// needs them complete to delete them.
CrashReportWindows::~CrashReportWindows() = default;

bool CrashReportWindows::IsDone() const { return gCrashDone.load(); }

const char* CrashReportWindows::Title() const {
  switch (mPage) {
    case kCrashPage:
      return "Fatal Error!";
    case kDetailsPage:
      return "Error Details";
    default:
      return "Submitting Report";
  }
}

int CrashReportWindows::Width() const { return mPage == kProgressPage ? 240 : 400; }
int CrashReportWindows::Height() const { return mPage == kProgressPage ? 64 : 300; }
int CrashReportWindows::Left() const { return mPage == kDetailsPage ? 80 : 64; }
int CrashReportWindows::Top() const { return Left(); }

// The face comes first so that it is drawn behind the others. Null entries are dropped, which is
// how a missing "Send Report" button stays off the crash page. The pointers are borrowed; this
// object keeps ownership.
std::vector<Widget*> CrashReportWindows::Widgets() const {
  std::vector<Widget*> widgets{mFace.get()};
  const auto add = [&](Widget* w) {
    if (w) widgets.push_back(w);
  };
  switch (mPage) {
    case kCrashPage:
      add(mCrashNotice.get());
      add(mReportBox.get());
      add(mButtons[kSendReportId].get());
      add(mButtons[kCloseNowId].get());
      break;
    case kDetailsPage:
      add(mDetailsNotice.get());
      add(mDescriptionBox.get());
      add(mButtons[kContinueId].get());
      add(mButtons[kDetailsAbortId].get());
      break;
    case kProgressPage:
      add(mProgressText.get());
      add(mButtons[kProgressAbortId].get());
      break;
  }
  return widgets;
}

Widget* CrashReportWindows::FocusWidget() const {
  return mPage == kDetailsPage ? static_cast<Widget*>(mDescriptionBox.get()) : nullptr;
}

ButtonWidget* CrashReportWindows::GetButton(int id) const {
  // Keeps the id inside mButtons before it is used as an index. The search below then rejects
  // buttons that exist but belong to another page.
  if (id < kSendReportId || id > kProgressAbortId) return nullptr;
  for (Widget* w : Widgets())
    if (w == mButtons[id].get()) return mButtons[id].get();
  return nullptr;
}

void CrashReportWindows::ShowPage(Page page) {
  // Set before the resize, since Width and Height read mPage.
  mPage = page;
  mFace->Resize(0, 0, Width(), Height());
  mFace->SetDirty();
}

void CrashReportWindows::Finish() { gCrashDone.store(true); }

void CrashReportWindows::ButtonClick(int id) {
  const ButtonWidget* button = GetButton(id);
  // Drops clicks for a button of another page, for a disabled one, and those that arrive after the
  // end.
  if (!button || button->mDisabled || IsDone()) return;
  switch (id) {
    case kSendReportId:
      ShowPage(kDetailsPage);
      break;
    case kContinueId: {
      const std::string& text = mDescriptionBox->GetText();
      // Cuts the description to its first 8191 bytes; a shorter text is taken whole.
      mUserText = text.substr(0, kMaxUserText);
      // The dots and both time accumulators start from zero, so no time left from earlier counts
      // towards the first poll or dot.
      mCounter = 0;
      mPollAcc = mCountAcc = 0;
      mProgressText->SetText("Please Wait");
      ShowPage(kProgressPage);
      Submit();
      break;
    }
    case kProgressAbortId:
      // Only asks the transfer to stop. The page stays until Poll sees kAborted and calls Finish.
      mTransfer.Abort();
      break;
    default:  // "Close Now" and the details window's "Abort"
      Finish();
      break;
  }
}

// On the progress page the close box acts like "Abort" and waits for Poll; on the other pages it
// ends the reporter at once.
void CrashReportWindows::Close() {
  if (mPage == kProgressPage) {
    mTransfer.Abort();
  } else {
    Finish();
  }
}

// The form goes out from here, not from a thread of its own: the transfer has its worker, and
// the owner alone then starts, polls and resets it.
void CrashReportWindows::Submit() {
  std::string attachment;
  // An attachment that cannot be read does not hold the report back: the form then goes out
  // without one.
  const bool attached = !mArgs.attachment.empty() && plat::ReadWholeFile(mArgs.attachment, attachment);
  const std::string form = CrashReportForm(mArgs.fields, mArgs.product, mArgs.version, mUserText, mErrorTitle, mReport,
                                           attached ? &attachment : nullptr);
  mTransfer.SendRequest(mArgs.host, CrashReportRequest(mArgs.host, form));
}

void CrashReportWindows::Poll() {
  if (mPage != kProgressPage || IsDone()) return;
  mTransfer.UpdateStatus();
  const int result = mTransfer.GetResult();
  if (result == HTTPTransfer::kIdle || result == HTTPTransfer::kRunning) return;
  if (result == HTTPTransfer::kDone || result == HTTPTransfer::kAborted) return Finish();
  // Results that reach this line count as a failed connection. The transfer is reset before the
  // question, so that Submit can start it anew with the same description on a retry.
  mTransfer.Reset();
  const int answer = w32::MessageBoxA(mOwner, "Failed to connect to server.", "Connection Failed",
                                      w32::MB_RETRYCANCEL | w32::MB_ICONERROR);
  if (answer == w32::IDRETRY) {
    Submit();
  } else {
    Finish();
  }
}

void CrashReportWindows::CountSecond() {
  if (mPage != kProgressPage) return;
  ++mCounter;
  std::string text = "Please Wait";
  // The dots start over every ten seconds: a count of 3 or 13 shows three, a count of 10 shows
  // none.
  for (int i = 0; i < mCounter % 10; ++i) text += " .";
  mProgressText->SetText(text);
}

void CrashReportWindows::Advance(int millis) {
  if (mPage != kProgressPage) return;
  // The remainder carries over to the next call: 50 ms from zero gives two polls and leaves 10.
  // The loop checks IsDone because a poll may finish the reporter halfway through.
  for (mPollAcc += millis; mPollAcc >= kPollMillis && !IsDone(); mPollAcc -= kPollMillis) Poll();
  for (mCountAcc += millis; mCountAcc >= kCountMillis; mCountAcc -= kCountMillis) CountSecond();
}

}  // namespace Kite
