#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "playback/recorder.h"

namespace mv {

// Called on the recording's own thread when it ended by itself: with the error that ended it, or
// none when the station ended.
using RecordingEndHandler = std::function<void(const std::optional<RecordError>& error)>;

// A recording of an HLS station that reads the station's index itself: FFmpeg plays such a
// station straight from its index, so no download callback ever sees its bytes. The program's is
// the engine's HlsRecorder; tests give a fake. Start, Stop and IsRecording are called on one
// thread; OnTitle on any.
class HlsRecording {
 public:
  virtual ~HlsRecording() = default;

  // Starts recording the index at `url` into the request's folder (its content type is not
  // read). The error when the recording cannot begin; a later failure goes to the end handler.
  virtual std::optional<RecordError> Start(const std::string& url,
                                           const RecordingRequest& request) = 0;
  // Ends the recording, its last file whole.
  virtual void Stop() = 0;
  virtual bool IsRecording() const = 0;
  // The title playing now: a new one starts a new file.
  virtual void OnTitle(std::string_view title) = 0;
};

// Makes the HLS recording the window uses, reporting to `onEnd`.
using HlsRecordingFactory = std::function<std::unique_ptr<HlsRecording>(RecordingEndHandler onEnd)>;

}  // namespace mv
