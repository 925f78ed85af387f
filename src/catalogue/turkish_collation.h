#pragma once

#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

namespace mv {

// The order of some code page 1254 texts in Turkish alphabetical order, as ICU collates Turkish:
// letter case ignored ("radyo" and "RADYO" are equal; ı, i, ç, ğ, ö, ş, ü are letters of their
// own), numbers by their value ("Radyo 2" before "Radyo 10"). Each text's rank, 0 for the first,
// equal texts sharing one. None once `stop` is requested. Runs on any thread.
std::optional<std::vector<int>> RankInTurkish(const std::vector<std::string_view>& texts,
                                              std::stop_token stop = {});

}  // namespace mv
