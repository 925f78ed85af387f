/*
 * Sorts a command's words into option values, flags and positional words, and turns option texts
 * into numbers. The constructor does not throw: it keeps the first problem in m_error, which the
 * commands check before they use the rest.
 */
#include <algorithm>

#include "tool/tool.h"

namespace mv::tool {

Args::Args(std::vector<std::string> words, const std::vector<std::string>& valueOptions,
           const std::vector<std::string>& flagOptions) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A bare "--" is too short to be an option and becomes a positional word.
    if (word.size() > 2 && word.rfind("--", 0) == 0) {
      std::string name = word.substr(2);
      if (std::find(valueOptions.begin(), valueOptions.end(), name) != valueOptions.end()) {
        if (i + 1 >= words.size()) {
          if (m_error.empty()) m_error = "option --" + name + " needs a value";
          continue;
        }
        // The next word is taken whatever it looks like, so "--device -1" gives device the value
        // "-1".
        m_values.emplace_back(name, words[++i]);
      } else if (std::find(flagOptions.begin(), flagOptions.end(), name) != flagOptions.end()) {
        m_flags.push_back(name);
      } else if (m_error.empty()) {
        m_error = "unknown option --" + name;
      }
    } else if (word == "-o") {
      if (i + 1 >= words.size()) {
        if (m_error.empty()) m_error = "option -o needs a value";
        continue;
      }
      m_values.emplace_back("o", words[++i]);
    } else {
      m_positional.push_back(word);
    }
  }
}

bool Args::flag(const std::string& name) const {
  return std::find(m_flags.begin(), m_flags.end(), name) != m_flags.end();
}

std::optional<std::string> Args::value(const std::string& name) const {
  // Searched from the back, so the last of repeated options wins.
  for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return std::nullopt;
}

double NumberOption(const Args& args, const std::string& name, double fallback) {
  auto value = args.value(name);
  if (!value) {
    return fallback;
  }
  try {
    std::size_t used = 0;
    double number = std::stod(*value, &used);
    // The whole text must be the number: "10s" uses 2 of 3 characters and is refused.
    if (used == value->size()) {
      return number;
    }
  } catch (const std::exception&) {
  }
  throw UsageError{"--" + name + " needs a number"};
}

}  // namespace mv::tool
