#pragma once

#include <array>
#include <string>
#include <string_view>

namespace mv {

// The texts of the current language file under their three-digit keys, with the built-in Turkish
// defaults for the keys a file does not hold. Keys "001" to "015", "023" to "048", "060" to
// "090", "100" to "104", "110" to "118", "120" to "124" and "200" to "221" exist; "016" to
// "022" are not language texts.
class LanguageTexts {
 public:
  static constexpr std::size_t kCount = 113;

  // Every text at its built-in default.
  LanguageTexts();

  // The keys in ascending order.
  static const std::array<std::string_view, kCount>& Keys();
  // The built-in text of a key (empty for most keys and for unknown keys).
  static std::string_view DefaultText(std::string_view key);
  static bool IsKey(std::string_view key);

  // The text of a key; the empty text for a key that does not exist.
  const std::string& Text(std::string_view key) const;
  // Sets the text of a key; a key that does not exist is ignored.
  void SetText(std::string_view key, std::string text);

  const std::string& DefaultNowPlayingText() const { return Text("001"); }
  const std::string& UpdateText() const { return Text("005"); }
  const std::string& UpdatingText() const { return Text("006"); }
  const std::string& StationCountText() const { return Text("007"); }
  const std::string& ConnectingText() const { return Text("013"); }
  const std::string& NoServiceText() const { return Text("014"); }
  // A format with one integer, the buffer fill in percent; use FormatWithInteger (text_util.h).
  const std::string& BufferingFormat() const { return Text("015"); }
  const std::string& FirstChoiceText() const { return Text("030"); }
  const std::string& SecondChoiceText() const { return Text("031"); }
  // The station line while a broken stream connects again.
  const std::string& ReconnectingText() const { return Text("060"); }
  // Why a stream that played is heard no more, after NoServiceText.
  const std::string& StreamLostText() const { return Text("061"); }
  // The tray menu's items that stop and start playback.
  const std::string& StopText() const { return Text("062"); }
  const std::string& PlayText() const { return Text("063"); }
  // The about box description, already with its sentences on lines of their own.
  const std::string& AboutDescriptionText() const { return Text("036"); }
  // The language's code for Qt's own dialogs ("tr"); empty or "en": Qt's English.
  const std::string& QtLanguageCode() const { return Text("110"); }
  // Why a web page did not open: no browser.
  const std::string& NoBrowserText() const { return Text("112"); }

  bool operator==(const LanguageTexts&) const = default;

 private:
  std::array<std::string, kCount> m_texts;
};

}  // namespace mv
