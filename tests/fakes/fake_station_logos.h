#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/logo_cache.h"

namespace mv {

// Station logos without a network, for the window's tests: the files a test gives are at hand,
// every ask is kept, and a logo arrives (or fails) when the test says so, on the test's thread.
class FakeStationLogos final : public StationLogos {
 public:
  explicit FakeStationLogos(Listener listener = {}) : m_listener(std::move(listener)) {}

  std::optional<std::string> Find(std::string_view address) override {
    m_asked.emplace_back(address);
    auto found = m_files.find(address);
    if (found == m_files.end()) return std::nullopt;
    return found->second;
  }

  // A logo the test has at hand from the start.
  void Have(const std::string& address, const std::string& file) { m_files[address] = file; }
  // The fetch of `address` ended: with `file`, or without a logo.
  void Arrive(const std::string& address, const std::optional<std::string>& file) {
    if (file) m_files[address] = *file;
    if (m_listener) m_listener(address, file);
  }
  const std::vector<std::string>& Asked() const { return m_asked; }

 private:
  Listener m_listener;
  std::map<std::string, std::string, std::less<>> m_files;
  std::vector<std::string> m_asked;
};

}  // namespace mv
