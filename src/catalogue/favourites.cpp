#include "catalogue/favourites.h"

#include <cstdint>
#include <variant>

#include "base/log.h"
#include "base/text_trim.h"
#include "catalogue/station_address.h"
#include "catalogue/station_file.h"
#include "lang/cp1254.h"
#include "lang/text_util.h"

namespace mv {
namespace {

constexpr std::string_view kCodeField = "RADYOKODU";
constexpr std::string_view kUrlField = "URL";

// The favourite that is the same station as the catalogue's current row: the first with the
// same code when the row has a code, else the first with the same address. An empty code or an
// empty address is no identity: it would make unrelated stations, typically the user's own, one.
bool FindStation(const StationTable& catalogue, StationTable& favourites) {
  std::string code = catalogue.text(kCodeField);
  std::string_view field = code.empty() ? kUrlField : kCodeField;
  std::string wanted = code.empty() ? catalogue.text(kUrlField) : code;
  if (wanted.empty()) return false;
  for (favourites.first(); !favourites.eof(); favourites.next()) {
    FieldValue stored = favourites.value(field);
    auto* text = std::get_if<std::string>(&stored);
    if (text != nullptr && *text == wanted) return true;
  }
  return false;
}

void CopyField(const StationTable& from, StationTable& to, StationField field) {
  std::string_view name = InfoOf(field).name;
  // A directory column the catalogue row lacks stays missing, so that favourites without any
  // write a file of the format's ten fields.
  if (!IsFormatField(field) && std::holds_alternative<std::monostate>(from.value(name))) {
    to.setMissing(name);
    return;
  }
  if (InfoOf(field).type == FieldType::kText) {
    to.setText(name, from.text(name));
    return;
  }
  // A catalogue without the number gives a favourite without it, rather than failing the add.
  FieldValue value = from.value(name);
  if (auto* number = std::get_if<std::int32_t>(&value)) {
    to.setInteger(name, *number);
  } else {
    to.setMissing(name);
  }
}

}  // namespace

bool CopyCatalogueRowToFavourites(const StationTable& catalogue, StationTable& favourites) {
  if (catalogue.isEmpty()) return false;
  favourites.open();
  if (FindStation(catalogue, favourites)) {
    favourites.edit();
  } else {
    favourites.append();
  }
  for (int f = 0; f < kStationFieldCount; ++f) {
    CopyField(catalogue, favourites, static_cast<StationField>(f));
  }
  favourites.post();
  return true;
}

bool RemoveCurrentFavourite(StationTable& favourites, const std::string& path) {
  if (favourites.isEmpty()) return false;
  favourites.deleteCurrent();
  SaveStationFile(favourites, path);
  return true;
}

bool AddOwnStation(StationTable& favourites, std::string_view nameUtf8,
                   std::string_view typedAddressUtf8, const ScrambleKeys& keys,
                   const std::string& path) {
  const std::string_view addressUtf8 = Trim(typedAddressUtf8);
  if (nameUtf8.empty() || addressUtf8.empty()) return false;
  const std::string scrambled = ScrambleText(Utf8ToCp1254(addressUtf8), keys);
  try {
    switch (CheckStationAddress(addressUtf8)) {
      case AddressProblem::kNone: break;
      case AddressProblem::kScheme: throw UnstorableAddress(kAddressKindText);
      case AddressProblem::kHost: throw UnstorableAddress(kAddressHostText);
      case AddressProblem::kControl: throw UnstorableAddress(kAddressControlText);
    }
    if (scrambled.size() > static_cast<std::size_t>(favourites.shape().width(StationField::kUrl))) {
      throw UnstorableAddress(kAddressTooLongText);
    }
  } catch (const UnstorableAddress& refused) {
    LogWarning("favourites", std::string("a typed station was refused: ") + refused.what());
    throw;
  }
  favourites.append();
  favourites.setTextUtf8("RADYOADI", nameUtf8);
  favourites.setText("URL", scrambled);
  favourites.post();
  SaveStationFile(favourites, path);
  return true;
}

}  // namespace mv
