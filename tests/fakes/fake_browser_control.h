#pragma once

#include <string>
#include <vector>

#include "integrations/browser_control.h"

namespace mv {

// Keeps every address it is asked to show, for tests.
class FakeBrowserControl final : public BrowserControl {
 public:
  void Navigate(const std::string& url) override { m_navigated.push_back(url); }

  const std::vector<std::string>& Navigated() const { return m_navigated; }

 private:
  std::vector<std::string> m_navigated;
};

}  // namespace mv
