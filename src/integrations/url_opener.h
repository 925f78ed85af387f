#pragma once

#include <string>

namespace mv {

// Opens a web address in the user's browser. The opener itself tells the user when no browser
// takes it.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // Opens an absolute http or https address; any other address is ignored.
  virtual void Open(const std::string& url) = 0;
};

}  // namespace mv
