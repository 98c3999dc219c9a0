// Which links are opened, and that an accepted one reaches the launcher unchanged.
#include "platform/base/LinkLauncher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LinkLauncher, OnlyWebAndMailLinksAreOpened) {
  std::vector<std::string> launched;
  // Stands in for the real launcher, so nothing is opened while the test runs and accepted links
  // are only noted down.
  plat::SetLinkLauncher([&](const std::string& link) {
    launched.push_back(link);
    return true;
  });
  struct Case {
    const char* link;
    bool opened;
  };
  const Case cases[] = {
      {"http://example.com/a b", true},
      {"HTTPS://example.com", true},
      {"MailTo:someone@example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-x", false},
      {"", false},
      {"http", false},
      {" http://example.com", false},
      {"example.com; rm -rf ~", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(plat::LaunchLink(c.link), c.opened);
  }
  // Comparing the whole list also shows that no refused link got as far as the launcher.
  EXPECT_EQ(launched,
            (std::vector<std::string>{"http://example.com/a b", "HTTPS://example.com", "MailTo:someone@example.com"}));
  // The launcher holds a reference to the local list, so it must go before the list does.
  plat::SetLinkLauncher(nullptr);
}

}  // namespace
