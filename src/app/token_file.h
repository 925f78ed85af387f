#pragma once

#include <string>

namespace mv {

// A secret the user gives the program (the ListenBrainz user token), kept in a file of its own
// in the data folder that only the user can read (0600), never in melodivanta.ini: that file is
// one to edit and to show others, and a copy of it must not carry the secret. Neither the
// secret nor a part of it goes into the log.

// The ListenBrainz token's file: <data>/listenbrainz.token.
std::string ListenBrainzTokenFile(const std::string& dataDir);

// The secret in `path` without surrounding blanks; empty when there is none (no file, an empty
// one, or one that cannot be read, which is logged). A file that others could read (written by
// hand) is made private first, with one log line.
std::string ReadTokenFile(const std::string& path);

// Keeps `token` (blanks around it dropped) in `path`, 0600 from its first byte, written whole
// as every file is; an empty token removes the file. Throws FileError.
void WriteTokenFile(const std::string& path, const std::string& token);

}  // namespace mv
