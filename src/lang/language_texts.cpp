/*
 * Holds the program's texts by key, starting from built-in Turkish ones that SetText can replace.
 * kKeys fixes which keys exist, and a key's position there is also its text's position in m_texts;
 * IndexOf turns the one into the other for the constructor, IsKey, Text and SetText. Unknown keys
 * are no error: Text gives an empty text for them and SetText does nothing.
 */
#include "lang/language_texts.h"

#include <algorithm>

namespace mv {
namespace {

// One built-in text; both views point at string literals, so they stay valid for the whole run.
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
    {"064", "Kaydet"},
    {"065", "Kaydı Durdur"},
    {"066", "Kayıt durdu: disk dolu. Yazılan kısım saklandı."},
    {"067", "Kayıt klasörü oluşturulamıyor."},
    {"068", "Bu yayın kaydedilemiyor."},
    {"069", "Kayıt durdu: dosya yazılamadı."},
    {"070", "Uyku Zamanlayıcısı"},
    {"071", "15 dakika"},
    {"072", "30 dakika"},
    {"073", "60 dakika"},
    {"074", "90 dakika"},
    {"075", "Şarkı bitince"},
    {"076", "Kapalı"},
    {"077", "Uykuya kalan:"},
    {"078", "Şarkı bitince durur"},
    {"079", "Geçmiş"},
    {"080", "Kopyala"},
    {"081", "Web'de Ara"},
    {"082", "Geçmişi Temizle"},
    {"083", "Favorileri Dışa Aktar"},
    {"084", "Favorileri İçe Aktar"},
    {"085", "Eklenen istasyon: %d"},
    {"086", "Bu dosya bir istasyon listesi değil."},
    {"087", "Duraklat"},
    {"088", "Canlı"},
    {"089", "Şarkı değişince bildirim göster"},
    {"090", "Yayın duraklatılamadı: zaman kaydırma dosyası diskte açılamıyor."},
    {"100", "Radyo kaydedilemez: radyo adı boş."},
    {"101", "Radyo kaydedilemez: yayın adresi boş."},
    {"102", "Zaten favorilerde: %d"},
    {"103", "Kullanılamayan: %d"},
    {"104", "Güncellendi: %d"},
    {"110", "tr"},
    {"111", "Melodivanta ekibi"},
    {"112", "Sayfa açılamadı: bu bilgisayarda web tarayıcısı bulunamadı."},
    {"113", "Çalarken uykuya geçme"},
    {"114", "Sesi Aç"},
    {"115", "Sesi Kıs"},
    {"116", "Simge Durumuna Küçült"},
    {"117", "Kapat"},
    {"118", "Radyo Listesini Kapat"},
    {"120", "Önceki İstasyon"},
    {"121", "Sonraki İstasyon"},
    {"122", "Radyo listesinin ülkesi"},
    {"123", "Tüm ülkeler"},
    {"124", "Yayın URL"},
    {"200", "Alarm"},
    {"201", "Alarm açık"},
    {"202", "Saat"},
    {"203", "Günler"},
    {"204", "Her gün"},
    {"205", "Hafta içi"},
    {"206", "Seçilen günler"},
    {"207", "Pzt,Sal,Çar,Per,Cum,Cmt,Paz"},
    {"208", "İstasyon"},
    {"209", "Son dinlenen istasyon"},
    {"210", "Alarm: %s"},
    {"211", "Tamam"},
    {"212", "Vazgeç"},
    {"213", "Ses seviyesini istasyonlar arasında eşitle"},
    {"214", "ListenBrainz anahtarı"},
    {"215", "ListenBrainz: gönderilenler alındı"},
    {"216", "ListenBrainz: gönderiliyor"},
    {"217", "ListenBrainz: sunucu bekletiyor, %d dinleme sırada"},
    {"218", "ListenBrainz: sunucuya ulaşılamıyor, %d dinleme sırada"},
    {"219", "ListenBrainz: anahtar reddedildi"},
    {"220", "ListenBrainz kapalı: anahtar yok"},
    {"221", "Kaydet"},
};

// Must stay in ascending order, as IndexOf searches by halves. A new key goes in at its place and
// kCount grows with it: with kCount too large the array would end in empty keys, which breaks the
// order, and with it too small the list does not compile.
constexpr std::array<std::string_view, LanguageTexts::kCount> kKeys = {
    "001", "002", "003", "004", "005", "006", "007", "008", "009", "010", "011",
    "012", "013", "014", "015", "023", "024", "025", "026", "027", "028", "029",
    "030", "031", "032", "033", "034", "035", "036", "037", "038", "039", "040",
    "041", "042", "043", "044", "045", "046", "047", "048", "060", "061", "062", "063", "064",
    "065", "066", "067", "068", "069", "070", "071", "072", "073", "074", "075", "076", "077",
    "078", "079", "080", "081", "082", "083", "084", "085", "086", "087", "088", "089",
    "090", "100", "101", "102", "103", "104", "110", "111", "112", "113", "114", "115",
    "116", "117", "118", "120", "121", "122", "123", "124", "200", "201", "202", "203", "204",
    "205", "206", "207", "208", "209", "210", "211", "212", "213", "214", "215", "216", "217",
    "218", "219", "220", "221",
};

// Finds the key by binary search; kKeys.size() means there is no such key. For 016 lower_bound
// stops at 023, the first key not below it, and the comparison rejects it.
std::size_t IndexOf(std::string_view key) {
  auto it = std::lower_bound(kKeys.begin(), kKeys.end(), key);
  if (it == kKeys.end() || *it != key) return kKeys.size();
  return static_cast<std::size_t>(it - kKeys.begin());
}

}  // namespace

LanguageTexts::LanguageTexts() {
  // The index goes unchecked here, so each key of kBuiltIn must also stand in kKeys; otherwise it
  // would point past the last text.
  for (const KeyDefault& d : kBuiltIn) m_texts[IndexOf(d.key)] = d.text;
}

const std::array<std::string_view, LanguageTexts::kCount>& LanguageTexts::Keys() {
  return kKeys;
}

// Searches kBuiltIn itself, so what SetText stored has no influence. An empty result means either
// a key without a built-in text, such as 036, or an unknown key; IsKey tells them apart.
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
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kEmpty;
  std::size_t i = IndexOf(key);
  return i < kKeys.size() ? m_texts[i] : kEmpty;
}

void LanguageTexts::SetText(std::string_view key, std::string text) {
  std::size_t i = IndexOf(key);
  // An empty text is stored like any other and replaces the built-in one.
  if (i < kKeys.size()) m_texts[i] = std::move(text);
}

}  // namespace mv
