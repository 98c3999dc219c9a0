/*
 * Runs the failed-check dialogs without a screen: a scoped responder answers each message box in
 * place of a user, and most tests also record or count the requests. The tests climb through three
 * layers. report_error turns a button mask into a box type and the answer into a result bit,
 * show_assertion_message adds the source location and turns the answer into a decision, and
 * report_failed_check acts on that decision. The last layer depends on a global dialog switch,
 * which its test must turn off again.
 */
#include "dravo/FailedCheck.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "dravo/Exception.h"
#include "platform/base/MessageBox.h"

namespace {

// Closes the text of every assertion box. It starts with its own line break, which sets it apart
// from the location details before it.
const char kButtonHelp[] =
    "\nPress 'Abort'  to stop program execution\nPress 'Retry'  to debug program\nPress 'Ignore' to continue "
    "program execution\n";

TEST(ReportError, BoxesAndAnswers) {
  // buttons is a mask and result is the one bit chosen from it: 1 abort, 2 retry, 4 ignore. A
  // plain OK box gives 0.
  struct Case {
    unsigned buttons;
    int answer;  // what the box answers
    w32::UINT type;
    int result;
  };
  const w32::UINT flags = w32::MB_TOPMOST | w32::MB_SETFOREGROUND | w32::MB_ICONERROR;
  // With mask 3 the box has no abort button, so Cancel stands for abort and gives 1. With mask 7
  // the answers "try again" and "continue" count as retry and ignore, giving 2 and 4.
  const Case cases[] = {
      {1, w32::IDOK, w32::MB_OK, 0},  // abort alone: the bit is dropped, an OK box
      {0, w32::IDOK, w32::MB_OK, 0},
      {2, w32::IDOK, w32::MB_OK, 0},
      {3, w32::IDRETRY, w32::MB_RETRYCANCEL, 2},
      {3, w32::IDCANCEL, w32::MB_RETRYCANCEL, 1},
      {7, w32::IDABORT, w32::MB_ABORTRETRYIGNORE | w32::MB_DEFBUTTON2, 1},
      {7, w32::IDRETRY, w32::MB_ABORTRETRYIGNORE | w32::MB_DEFBUTTON2, 2},
      {7, w32::IDIGNORE, w32::MB_ABORTRETRYIGNORE | w32::MB_DEFBUTTON2, 4},
      {7, w32::IDTRYAGAIN, w32::MB_ABORTRETRYIGNORE | w32::MB_DEFBUTTON2, 2},
      {7, w32::IDCONTINUE, w32::MB_ABORTRETRYIGNORE | w32::MB_DEFBUTTON2, 4},
  };
  for (const Case& c : cases) {
    // Declared before the responder whose lambda writes to it, so it outlives that lambda.
    plat::MessageBoxRequest seen;
    plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& box) {
      seen = box;
      return c.answer;
    });
    EXPECT_EQ(dravo::report_error("Text", "Caption", c.buttons, nullptr, "Details"), c.result) << c.buttons;
    EXPECT_EQ(seen.type, c.type | flags) << c.buttons;
    EXPECT_EQ(seen.caption, "Caption");
    // No statement has passed on the info channel here, so there is no log section.
    EXPECT_EQ(seen.text, "Text\n\nDetails");
  }
  plat::MessageBoxRequest seen;
  plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& box) {
    seen = box;
    return w32::IDOK;
  });
  // Null text and null details are accepted, and no separating blank line is left behind.
  EXPECT_EQ(dravo::report_error(nullptr, "C", 0, nullptr, nullptr), 0);
  EXPECT_EQ(seen.text, "");
}

TEST(ReportError, AFailingBoxAnswersCancel) {
  plat::ScopedMessageBoxResponder responder(
      [](const plat::MessageBoxRequest&) -> int { throw std::runtime_error("no display"); });
  // The exception does not leave report_error. The result is 1, as for Cancel, although an
  // answered box with mask 0 would give 0.
  EXPECT_EQ(dravo::report_error("Text", "Caption", 0, nullptr, nullptr), 1);
}

TEST(AssertionMessage, DetailsAndDecisions) {
  struct Case {
    dravo::SourceLocation location;
    int answer;
    const char* details;
    int decision;
  };
  const std::string help = kButtonHelp;
  const Case cases[] = {
      {{"", 0, nullptr}, w32::IDIGNORE, "", dravo::assertion_ignore},
      {{"a.cpp", 12, "ns::f"},
       w32::IDRETRY,
       "File:     a.cpp\nLine:     12\nFunction: ns::f\n",
       dravo::assertion_retry},
      {{nullptr, 3, ""}, w32::IDABORT, "Line:     3\nFunction: \n", dravo::assertion_abort},
      {{nullptr, 0, nullptr}, w32::IDOK, "", dravo::assertion_abort},
  };
  for (const Case& c : cases) {
    std::vector<plat::MessageBoxRequest> boxes;
    plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& box) {
      boxes.push_back(box);
      return c.answer;
    });
    EXPECT_EQ(dravo::show_assertion_message(c.location, "it broke"), c.decision);
    // Stops the test here if no box came up, since the checks below index boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Assertion failed!");
    EXPECT_EQ(boxes[0].text, "it broke\n\n" + std::string(c.details) + help);
  }
}

TEST(AssertionMessage, ANestedFailureIsIgnoredWithoutASecondBox) {
  int boxes = 0;
  int nested = -1;
  plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest&) {
    ++boxes;
    // Only the first box raises the inner failure, while the outer call still waits for its
    // answer. The box of the later "again" call must not nest.
    if (boxes == 1) nested = dravo::show_assertion_message(dravo::SourceLocation{}, "inner");
    return w32::IDIGNORE;
  });
  EXPECT_EQ(dravo::show_assertion_message(dravo::SourceLocation{}, "outer"), dravo::assertion_ignore);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(nested, dravo::assertion_ignore);
  // The counter came back: the next failure shows its box again.
  EXPECT_EQ(dravo::show_assertion_message(dravo::SourceLocation{}, "again"), dravo::assertion_ignore);
  EXPECT_EQ(boxes, 2);
}

TEST(FailedCheck, TheDialogSwitchDecides) {
  int boxes = 0;
  // Captured by reference, so the test changes the pressed button between calls without a new
  // responder.
  int answer = w32::IDRETRY;
  plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest&) {
    ++boxes;
    return answer;
  });
  const dravo::Exception failure("bad");
  EXPECT_FALSE(dravo::failed_check_dialog());
  // With the switch off the failure is reported as false and no box is shown.
  EXPECT_FALSE(dravo::report_failed_check(dravo::SourceLocation{}, failure));
  EXPECT_EQ(boxes, 0);
  dravo::set_failed_check_dialog(true);
  // True means retry; ignore gives false below.
  EXPECT_TRUE(dravo::report_failed_check(dravo::SourceLocation{}, failure));
  answer = w32::IDIGNORE;
  EXPECT_FALSE(dravo::report_failed_check(dravo::SourceLocation{}, failure));
  EXPECT_EQ(boxes, 2);
  answer = w32::IDABORT;
  // Abort ends the process, so gtest runs this call in a child process. The box it shows is
  // counted there, not in this test's boxes.
  EXPECT_EXIT(dravo::report_failed_check(dravo::SourceLocation{}, failure), ::testing::KilledBySignal(SIGABRT), "");
  // Left on, the switch would bring up dialogs in tests that run later in the same process.
  dravo::set_failed_check_dialog(false);
}

}  // namespace
