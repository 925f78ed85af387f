#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// Readers of the playlist file named as the first command-line argument. Each takes the station
// name and stream address (UTF-8) in and out, and does nothing at all when the file does not
// exist. The file is read whole as text (TextFileToUtf8: UTF-16 or UTF-8 by a byte order mark,
// else UTF-8 or code page 1254 line by line); a zero byte ends it. Throws FileError when the file
// exists but cannot be read.

// PLS: the address is the value of the first "File1=" line, the name that of the first "Title1="
// line (names without regard to case); each becomes empty when its line is missing.
void plsurl(const std::string& fileName, std::string& name, std::string& address);

// M3U: the last "#EXTINF:-1," line (any case) gives the name, the text after that tag; the last
// line holding "http://" (any case) gives the address, the whole line. An output the file does
// not supply is left as it was.
void m3uurl(const std::string& fileName, std::string& name, std::string& address);

// ASX: the file's own title and address replace the caller's, both empty when the file supplies
// none; the caller's values never stop the search, so an ASX file plays its own stream.
void asxurl(const std::string& fileName, std::string& name, std::string& address);

// The start-up rule: runs the readers that the lower-cased argument names (".pls", ".m3u",
// ".asx", each on its own, in that order) on `argument` as written.
void ReadCommandLinePlaylist(const std::string& argument, std::string& name, std::string& address);

// The readers' work on a file's bytes, for tests and fuzzing.
void ReadPlsText(std::string_view bytes, std::string& name, std::string& address);
void ReadM3uText(std::string_view bytes, std::string& name, std::string& address);
// The ASX search on the caller's values: it looks for an address only while `address` is empty
// and stops after the first line at whose end both are non-empty.
void ReadAsxText(std::string_view bytes, std::string& name, std::string& address);

// One station a playlist names, UTF-8.
struct PlaylistEntry {
  std::string name;
  std::string address;

  bool operator==(const PlaylistEntry&) const = default;
};

// Every entry of a playlist, in the file's order, for importing into the favourites (the
// readers above keep the player's one-entry rules for starting). The bytes are read as above.
// M3U: each line that is not a comment is an address, named by the "#EXTINF:" line before it
// (the text after its first comma). PLS: FileN with TitleN, in the order of N. ASX: each
// <entry>'s <ref href> with its <title> (the whole file as one entry when it has none), XML
// character references decoded (DecodeXmlEntities), as the start-up reader decodes them too.
// Entries without an address are left out; names are trimmed.
std::vector<PlaylistEntry> ReadM3uEntries(std::string_view bytes);
std::vector<PlaylistEntry> ReadPlsEntries(std::string_view bytes);
std::vector<PlaylistEntry> ReadAsxEntries(std::string_view bytes);

}  // namespace mv
