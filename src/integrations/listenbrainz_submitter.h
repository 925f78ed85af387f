#pragma once

#include <memory>
#include <optional>
#include <string>

namespace mv {

// How the server took one submission.
enum class SubmitOutcome {
  kAccepted,
  kRateLimited,   // 429: the same again once the window has passed
  kTokenRefused,  // 401, 403: nothing more until the user gives another token
  kRejected,      // another 4xx: this body will never be taken
  kNoAnswer,      // no connection, a time-out, a 5xx or a redirect: try again later
  kCancelled,
};

struct SubmitAnswer {
  SubmitOutcome outcome = SubmitOutcome::kNoAnswer;
  long status = 0;
  // X-RateLimit-Remaining and X-RateLimit-Reset-In (Retry-After when that is all a 429 has).
  std::optional<long> remaining;
  std::optional<long> resetInSeconds;
};

// Where the scrobbler's bodies go: POST /1/submit-listens of a ListenBrainz server.
class ListenSubmitter {
 public:
  virtual ~ListenSubmitter() = default;
  // Sends one body and waits for the answer; on one thread at a time.
  virtual SubmitAnswer Submit(const std::string& body) = 0;
  // Ends a Submit under way, and every later one, at once (kCancelled). From any thread.
  virtual void Cancel() = 0;
};

// Whether `server` may be given the user's token: https, or http to this machine only (a
// stand-in for tests); anything else would carry the token in the clear.
bool ServerTakesToken(const std::string& server);

// The real submitter, through the program's libcurl set-up: the token goes in the
// Authorization header only (never in the address, never in the log), redirects are not
// followed (they would carry the token elsewhere), the server may take 10 s to connect and 30 s
// in all. Null, with one log line, for a server that ServerTakesToken refuses.
std::unique_ptr<ListenSubmitter> MakeListenBrainzSubmitter(const std::string& server,
                                                           const std::string& token);

}  // namespace mv
