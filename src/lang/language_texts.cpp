#include "lang/language_texts.h"

#include <algorithm>

namespace mv {
namespace {

struct KeyDefault {
  std::string_view key;
  std::string_view text;
};

// The built-in Turkish texts; every other key is empty by default.
constexpr KeyDefault kBuiltIn[] = {
    {"001", "Online müzik dinlemenin keyfini yaşayın!.."},
    {"005", "Güncelle"},
    {"006", "Güncelleniyor"},
    {"007", "Radyo Sayısı :"},
    {"013", "Bağlanıyor.."},
    {"014", "Servis Yok"},
    {"015", "Yükleniyor %d%%"},
    {"060", "Yeniden bağlanıyor.."},
    {"061", "yayın kesildi"},
    {"062", "Durdur"},
    {"063", "Çal"},
};

constexpr std::array<std::string_view, LanguageTexts::kCount> kKeys = {
    "001", "002", "003", "004", "005", "006", "007", "008", "009", "010", "011",
    "012", "013", "014", "015", "023", "024", "025", "026", "027", "028", "029",
    "030", "031", "032", "033", "034", "035", "036", "037", "038", "039", "040",
    "041", "042", "043", "044", "045", "046", "047", "048", "060", "061", "062", "063",
};

std::size_t IndexOf(std::string_view key) {
  auto it = std::lower_bound(kKeys.begin(), kKeys.end(), key);
  if (it == kKeys.end() || *it != key) return kKeys.size();
  return static_cast<std::size_t>(it - kKeys.begin());
}

}  // namespace

LanguageTexts::LanguageTexts() {
  for (const KeyDefault& d : kBuiltIn) m_texts[IndexOf(d.key)] = d.text;
}

const std::array<std::string_view, LanguageTexts::kCount>& LanguageTexts::Keys() {
  return kKeys;
}

std::string_view LanguageTexts::DefaultText(std::string_view key) {
  for (const KeyDefault& d : kBuiltIn) {
    if (d.key == key) return d.text;
  }
  return {};
}

bool LanguageTexts::IsKey(std::string_view key) {
  return IndexOf(key) < kKeys.size();
}

const std::string& LanguageTexts::Text(std::string_view key) const {
  static const std::string kEmpty;
  std::size_t i = IndexOf(key);
  return i < kKeys.size() ? m_texts[i] : kEmpty;
}

void LanguageTexts::SetText(std::string_view key, std::string text) {
  std::size_t i = IndexOf(key);
  if (i < kKeys.size()) m_texts[i] = std::move(text);
}

}  // namespace mv
