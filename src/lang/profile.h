#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mv {

// Reader of INI-style profile files (language files, melodivanta.ini), with the rules of the
// Windows profile reader the language files were written for:
// - a line "[name]" starts a section; blanks around the line and the name do not count;
// - a line with "=" is an entry: the key is the text before the first "=", the value the text
//   after it, both without surrounding blanks and tabs; one pair of enclosing quotes (both " or
//   both ') is removed from the value;
// - other lines are ignored.
// Lines end at CR LF, CR or LF.

struct ProfileEvents {
  std::function<void(std::string_view name)> section;
  std::function<void(std::string_view key, std::string_view value)> entry;
};

// Calls `events.section` for each section line and `events.entry` for each entry, in file order.
void ParseProfile(std::string_view text, const ProfileEvents& events);

// The entries of one section (name compared without regard to ASCII case; every section of that
// name counts, in file order).
class ProfileSection {
 public:
  ProfileSection(std::string_view text, std::string_view sectionName);

  // The value of the first entry whose key equals `key` without regard to ASCII case, cut to
  // kMaxValueLength characters; nullopt when there is none.
  std::optional<std::string> Value(std::string_view key) const;

  // The reader the language files were written for returns at most this many characters.
  static constexpr std::size_t kMaxValueLength = 2047;

 private:
  std::vector<std::pair<std::string, std::string>> m_entries;
};

// The bytes of a profile file with `key` set to `value` in the section `sectionName` (names
// compared as above): the first such entry is replaced, else the entry is added after the last
// entry of the first such section, else the section is added at the end. Every other byte stays
// as it was. A new line ends as the file's first line does (LF when it has none).
// A UTF-16 file (by its byte order mark) comes back as UTF-8 text with the value set.
std::string WithProfileValue(std::string_view bytes, std::string_view sectionName,
                             std::string_view key, std::string_view value);

// Outside bytes of a profile file as UTF-8 text (TextFileToUtf8: UTF-16 or UTF-8 by a byte
// order mark, else UTF-8 or code page 1254 line by line).
std::string ProfileBytesToText(std::string_view bytes);

}  // namespace mv
