#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "catalogue/scrambler.h"
#include "catalogue/station_rows.h"

namespace mv {

// The open radio directory's answer of stations (a JSON array of objects, UTF-8) as catalogue
// rows:
//   RADYOADI name, URL url_resolved (else url), WEB homepage, SEHIR state, DINLEMESAYISI
//   clickcount, YAYINTARZI the first tags that fit, YAYINALANI country (its code when the name
//   does not fit), FREKANS missing, RADYOKODU the station's uuid as DirectoryCode, ID a running
//   number from 1; LOGO favicon, KODEK codec, BITHIZI bitrate, OYSAYISI votes, SONKONTROL
//   lastcheckok (see KeepDirectoryColumns).
// Texts keep the characters code page 1254 holds and lose the others; control characters become
// blanks. A station without an address, with one that is no stream address (IsStationAddress:
// no file:, javascript:, data: or ftp: rows, no line breaks), with an address 1254 cannot hold,
// or whose scrambled address the table cannot keep whole is left out; a homepage that cannot be kept whole is left
// missing. A station whose uuid came before is left out.
struct DirectoryConversion {
  StationRows rows;
  int withoutAddress = 0;
  int unstorableAddress = 0;
  int notStreamAddress = 0;
  int duplicates = 0;
};

// Thrown when the answer is no JSON array of stations; the message says where it broke.
class DirectoryDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `country`, when not empty, keeps only the stations of that country code (letter case ignored).
// A long answer is read in `pieces` runs of stations on as many threads, 0 choosing by its size
// and the machine's cores; the result is the same whatever the number.
DirectoryConversion ConvertDirectoryStations(std::string_view json, const StationShape& shape,
                                             const ScrambleKeys& keys,
                                             std::string_view country = {}, std::size_t pieces = 0);

// A directory station's code: "rb." and the uuid's 16 bytes in unpadded base64url, 25
// characters, which the 30-wide RADYOKODU holds and a web address may carry. Nullopt when the
// text is no uuid.
std::optional<std::string> DirectoryCode(std::string_view uuid);
// The uuid (lower-case, with hyphens) a DirectoryCode stands for; nullopt for any other code.
std::optional<std::string> DirectoryUuid(std::string_view code);

}  // namespace mv
