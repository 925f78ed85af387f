#pragma once

#include <string>

namespace mv {

// The update button's caption: seven blanks, where the button's picture shows, then the text.
std::string UpdateButtonCaption(const std::string& updateText);

// The updating text with how far the download is: the percentage when the size is announced,
// else the bytes received so far ("Güncelleniyor 45%", "Güncelleniyor 840 KB",
// "Güncelleniyor 1.2 MB"); the bare text before anything arrived.
std::string UpdateProgressText(const std::string& updatingText, long long received,
                               long long total);

// The station count label: the count text, directly followed by the number of stations in the
// catalogue (whatever the search shows), and a blank.
std::string StationCountCaption(const std::string& countText, int stationCount);

}  // namespace mv
