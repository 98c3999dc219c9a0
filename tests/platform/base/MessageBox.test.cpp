#include "platform/base/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace w32;

// An error box is said on stderr once, whether a display shows it or nobody can; other boxes
// reach stderr only when nobody sees them.
TEST(MessageBox, AnErrorBoxIsSaidOnStderrOnceWhetherShownOrNot) {
  std::vector<std::string> shown;
  const struct {
    const char* name;
    bool presenter;
    UINT type;
    const char* printed;
  } cases[] = {
      {"shown error", true, MB_OK | MB_ICONERROR, "[Error] xml/language_id.xml is missing\n"},
      {"unshown error", false, MB_OK | MB_ICONERROR, "[Error] xml/language_id.xml is missing\n"},
      {"shown question", true, MB_YESNO | MB_ICONQUESTION, ""},
      {"unshown question", false, MB_YESNO | MB_ICONQUESTION, "[Error] xml/language_id.xml is missing\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::SetMessageBoxPresenter(c.presenter ? plat::MessageBoxHandler([&](const plat::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return IDOK;
    })
                                             : nullptr);
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr, "xml/language_id.xml is missing", "Error", c.type);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
  }
  plat::SetMessageBoxPresenter(nullptr);
  EXPECT_EQ(shown.size(), 2u);
}

}  // namespace
