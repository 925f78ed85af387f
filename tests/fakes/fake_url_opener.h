#pragma once

#include <string>
#include <vector>

#include "integrations/url_opener.h"

namespace mv {

// Keeps every address it is asked to open, for tests.
class FakeUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& url) override { m_opened.push_back(url); }

  const std::vector<std::string>& Opened() const { return m_opened; }

 private:
  std::vector<std::string> m_opened;
};

}  // namespace mv
