#pragma once

#include <string>

namespace mv {

// A strip that shows one web page. Links clicked in it open in the user's browser.
class BrowserControl {
 public:
  virtual ~BrowserControl() = default;

  // Starts loading the page at an http or https address; the strip shows it when it arrives and
  // stays empty when it cannot be loaded. A newer call replaces a load still under way.
  virtual void Navigate(const std::string& url) = 0;
};

}  // namespace mv
