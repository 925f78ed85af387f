#include "catalogue/turkish_collation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "lang/cp1254.h"

namespace mv {
namespace {

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;

// Qt's QCollator for Turkish, case-insensitive and numeric, is ICU set up exactly so; the window
// sorted with it before the sort moved off the window's thread.
Collator OpenTurkishCollator() {
  UErrorCode status = U_ZERO_ERROR;
  Collator collator(ucol_open("tr", &status));
  ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  // Secondary strength: letters and accents count, case does not.
  ucol_setAttribute(collator.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
  ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
  ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  if (U_FAILURE(status)) {
    throw std::runtime_error(std::string("no Turkish collation: ") + u_errorName(status));
  }
  return collator;
}

// Every text's ICU sort key in one block, each ending in the zero byte that no key holds
// elsewhere, so keys compare as C strings.
class SortKeys {
 public:
  explicit SortKeys(const std::vector<std::string_view>& texts) : m_keys(texts.size()) {
    std::size_t bytes = 0;
    for (std::string_view text : texts) bytes += text.size();
    // Untouched room costs no memory; growing the block would copy it.
    m_bytes.reserve(3 * bytes + 16 * texts.size());
  }

  void make(const UCollator* collator, std::size_t index, std::string_view text) {
    // Rows sharing a pooled value (a city, a genre) hand over the same bytes: one key for them.
    Seen& seen = m_seen[(reinterpret_cast<std::uintptr_t>(text.data()) >> 3) % m_seen.size()];
    if (seen.made && seen.data == text.data() && seen.size == text.size()) {
      m_keys[index] = m_keys[seen.index];
      return;
    }
    seen = {true, text.data(), text.size(), index};
    m_wide.resize(text.size());
    std::transform(text.begin(), text.end(), m_wide.begin(), Cp1254ToUtf16);
    const std::size_t at = m_bytes.size();
    const auto length = static_cast<std::int32_t>(m_wide.size());
    std::size_t room = 16 + 2 * m_wide.size();
    m_bytes.resize(at + room);
    std::int32_t size = ucol_getSortKey(collator, m_wide.data(), length, bytesAt(at),
                                        static_cast<std::int32_t>(room));
    if (static_cast<std::size_t>(size) > room) {
      m_bytes.resize(at + static_cast<std::size_t>(size));
      size = ucol_getSortKey(collator, m_wide.data(), length, bytesAt(at), size);
    }
    m_bytes.resize(at + static_cast<std::size_t>(size));
    m_keys[index] = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(size)};
  }

  const char* key(std::size_t index) const { return m_bytes.data() + m_keys[index].start; }
  std::size_t size(std::size_t index) const { return m_keys[index].size; }

  // The key's first eight bytes as one number that orders as they do, zeros after its end.
  std::uint64_t prefix(std::size_t index) const {
    std::uint64_t value = 0;
    const std::size_t n = std::min<std::size_t>(size(index), 8);
    for (std::size_t i = 0; i < 8; ++i) {
      value = value << 8 | (i < n ? static_cast<unsigned char>(key(index)[i]) : 0u);
    }
    return value;
  }

 private:
  std::uint8_t* bytesAt(std::size_t at) {
    return reinterpret_cast<std::uint8_t*>(m_bytes.data() + at);
  }

  struct Key {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
  };
  // A text whose key was made last among those at addresses of one slot.
  struct Seen {
    bool made = false;
    const char* data = nullptr;
    std::size_t size = 0;
    std::size_t index = 0;
  };
  std::string m_bytes;
  std::vector<Key> m_keys;
  std::array<Seen, 1024> m_seen{};
  std::u16string m_wide;
};

}  // namespace

std::optional<std::vector<int>> RankInTurkish(const std::vector<std::string_view>& texts,
                                              std::stop_token stop) {
  Collator collator = OpenTurkishCollator();
  SortKeys keys(texts);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i % 4096 == 0 && stop.stop_requested()) return std::nullopt;
    keys.make(collator.get(), i, texts[i]);
  }
  // Sorting by the keys' first bytes held beside the text's number reads a key itself only where
  // two begin alike, which keeps a million comparisons in the cache.
  struct Entry {
    std::uint64_t prefix;
    std::uint32_t text;
  };
  std::vector<Entry> entries(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    entries[i] = {keys.prefix(i), static_cast<std::uint32_t>(i)};
  }
  // Keys of at most eight bytes end inside their prefix: equal prefixes are equal keys then.
  auto compareRest = [&](const Entry& a, const Entry& b) {
    if (keys.size(a.text) <= 8) return 0;
    return std::strcmp(keys.key(a.text) + 8, keys.key(b.text) + 8);
  };
  if (stop.stop_requested()) return std::nullopt;
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return compareRest(a, b) < 0;
  });
  std::vector<int> ranks(texts.size());
  int rank = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && (entries[i - 1].prefix != entries[i].prefix ||
                  compareRest(entries[i - 1], entries[i]) != 0)) {
      ++rank;
    }
    ranks[entries[i].text] = rank;
  }
  return ranks;
}

}  // namespace mv
