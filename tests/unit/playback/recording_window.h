/*
 * Turns the reports of a station opening into lines of text that a test can compare in order.
 * RunWorkers hands the pending reports to a RecordingSink until no worker is left, and the sink
 * appends to its events.
 */
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "playback/opening_reports.h"
#include "playback/station_openings.h"

namespace mv::testing {

// A player that writes down the reports of the current opening, one line each.
class RecordingSink final : public OpeningReportSink {
 public:
  void Apply(const OpeningReport& report) override {
    if (const auto* status = std::get_if<StatusReport>(&report)) {
      std::string line = "report " + std::to_string(status->code);
      // Text() gives null for a status without a text; a number is then written for buffering
      // only.
      if (const std::string* text = status->Text()) {
        line += " " + *text;
      } else if (status->code == kStatusBuffering) {
        line += " " + std::to_string(status->Number());
      }
      events.push_back(line);
    } else if (const auto* created = std::get_if<StreamCreated>(&report)) {
      events.push_back("created " + std::to_string(created->handle));
    } else if (const auto* info = std::get_if<StreamInfo>(&report)) {
      // Rate and layout are joined with nothing between them.
      events.push_back("info " + info->caption + "|" + info->sampleRateText +
                       info->channelLayoutText);
    } else if (const auto* title = std::get_if<StreamTitle>(&report)) {
      events.push_back("title " + title->text);
    } else if (std::holds_alternative<StreamReady>(report)) {
      events.push_back("ready");
    } else if (const auto* event = std::get_if<StreamEvent>(&report)) {
      // Written as the enumerator's number, so reordering StreamEvent changes the expected lines.
      events.push_back("connection " + std::to_string(static_cast<int>(*event)));
    } else if (const auto* flash = std::get_if<FlashStarted>(&report)) {
      events.push_back(flash->playing ? "flash playing" : "flash failed");
    }
  }

  std::vector<std::string> events;
};

// Applies the reports on this thread until every worker ended.
inline void RunWorkers(StationOpenings& openings, RecordingSink& sink) {
  while (openings.RunningWorkers() > 0) {
    openings.WaitAndRunPending(sink, std::chrono::milliseconds(5));
  }
  // A worker may queue its last report after the wait above and end before the count is read
  // again, so what is left is applied here.
  openings.WaitAndRunPending(sink, std::chrono::milliseconds(0));
}

}  // namespace mv::testing
