#pragma once

#include "integrations/url_opener.h"

namespace mv {

// Opens addresses with the desktop's default browser (QDesktopServices), never through a shell.
class DesktopUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& url) override;
};

}  // namespace mv
