#pragma once

#include <string>

namespace mv {

// Opens a web address in the user's browser. Failures (no browser, no handler) are not reported:
// the user sees that nothing opened.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // Opens an absolute http or https address; any other address is ignored.
  virtual void Open(const std::string& url) = 0;
};

}  // namespace mv
