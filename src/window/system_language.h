#pragma once

#include <string>

namespace mv {

// The English name of the system's language ("Turkish", "English"), at most 18 characters;
// empty when the system names none.
std::string SystemLanguageName();

}  // namespace mv
