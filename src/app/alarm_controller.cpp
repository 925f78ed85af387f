/*
 * Carries a wake-up from the schedule's ring to the user's takeover. Tick drives it: it polls the
 * schedule, lets Ring start a station, then applies the fade and, when the wake-up asks for it,
 * swaps the station for a looping chime. Player changes come back through Follow, which notes
 * whether the station was heard or failed and ends the wake-up on a change the controller did not
 * cause. The flags m_waking and m_acting tie the two paths together. Two free functions word the
 * next ring for display.
 */
#include "app/alarm_controller.h"

#include <algorithm>

#include <cstdio>
#include <utility>

#include "app/alarm_tone.h"
#include "base/log.h"
#include "base/text_trim.h"

namespace mv {

AlarmController::AlarmController(RadioPlayer& player, AudioLibrary& audio, const TickClock& ticks,
                                 std::function<std::vector<CurrentStation>()> favourites,
                                 AlarmSetting alarm, std::time_t now)
    : m_player(player),
      m_audio(audio),
      m_favourites(std::move(favourites)),
      m_alarm(std::move(alarm)),
      m_schedule(now),
      m_lastLook(now),
      m_wake(ticks),
      m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot& snapshot) {
        Follow(changes, snapshot);
      }) {}

AlarmController::~AlarmController() {
  StopChime();
}

template <typename Call>
void AlarmController::Acting(Call&& call) {
  // The guard clears the flag even if the call throws. Calls must not nest: the inner one would
  // clear the flag while the outer still runs.
  struct Done {
    bool& acting;
    ~Done() { acting = false; }
  } done{m_acting};
  m_acting = true;
  call();
}

void AlarmController::Tick(std::time_t now) {
  // A clock set back looks again at once.
  if (now - m_lastLook >= kScheduleSeconds || now < m_lastLook) {
    m_lastLook = now;
    // A ring sets m_waking, so the first fade step follows in this same tick.
    if (m_schedule.Poll(m_alarm, now)) Ring();
  }
  if (!m_waking) return;
  const AlarmWake::State state = m_wake.Poll();
  m_player.SetAlarmFade(state.gain);
  if (state.startTone) {
    const PlayerState playing = m_player.Snapshot().state;
    // An opening that still hangs would be heard over the chime once it came.
    if (playing != PlayerState::kStopped && playing != PlayerState::kFailed) {
      // Run through Acting, or Follow would take the resulting stop for the user's and end the
      // wake-up before the chime starts.
      Acting([&] { m_player.Stop(); });
    }
    StartChime();
  }
  // Once the chime is on, the full fade no longer ends the wake-up: the chime repeats until Follow
  // sees the user act.
  if (state.toneOn) {
    FeedChime();
  } else if (m_heard && state.gain >= 1.0F) {
    // The station was heard through the whole fade: the wake-up is over.
    EndWake();
  }
}

std::optional<int> AlarmController::NextTickMs(std::time_t now) const {
  if (m_waking) return kTickMs;
  const std::optional<std::time_t> next = NextRing(now);
  if (!next) return std::nullopt;
  constexpr std::time_t kLongestWaitSeconds = 60;
  // A ring 20 seconds away gives 20000 ms, one three hours away the capped 60000.
  const std::time_t wait = std::clamp<std::time_t>(*next - now, 0, kLongestWaitSeconds);
  return std::max(kTickMs, static_cast<int>(wait) * 1000);
}

void AlarmController::Ring() {
  const PlayerState state = m_player.Snapshot().state;
  if (state == PlayerState::kPlaying || m_waking) {
    LogInfo("alarm", "the alarm rang while a station plays: it goes on as it is");
    return;
  }
  std::vector<CurrentStation> favourites =
      m_favourites ? m_favourites() : std::vector<CurrentStation>();
  // Keys keep the order of the favourites, so the index found also picks the station.
  std::vector<StationKey> keys;
  keys.reserve(favourites.size());
  for (const CurrentStation& station : favourites) {
    keys.push_back({station.StationCode, station.StationName});
  }
  const std::optional<std::size_t> found = FindAlarmStation(m_alarm, keys);
  const CurrentStation station = found ? favourites[*found] : m_player.Snapshot().station;
  LogInfo("alarm", "the alarm rings");
  m_waking = true;
  m_heard = false;
  // Begin clears the heard and failed marks, so it must come before anything below can report a
  // failure.
  m_wake.Begin();
  Acting([&] {
    // The fade goes first: its gain of 10^(-45/20), about 0.0056, is in place before the sound is
    // unmuted or the volume raised.
    m_player.SetAlarmFade(AlarmFadeGain(0));
    if (m_player.Snapshot().muted) m_player.SetMuted(false);
    if (m_player.Snapshot().volume < kLeastWakingVolume) {
      LogInfo("alarm",
              "the volume is raised to " + std::to_string(kLeastWakingVolume) + " to wake");
      m_player.SetVolume(kLeastWakingVolume);
    }
    if (station.StationUrl.empty()) {
      // With nothing to open, the failure is reported at once and the chime starts in this tick
      // rather than after the deadline.
      m_wake.StationFailed();
    } else {
      m_player.Play(station);
    }
  });
}

void AlarmController::Follow(PlayerChanges changes, const PlayerSnapshot& now) {
  if (!m_waking) return;
  if (changes & kStateChanged) {
    if (now.state == PlayerState::kPlaying) {
      m_heard = true;
      m_wake.StationHeard();
    } else if (now.state == PlayerState::kFailed) {
      m_wake.StationFailed();
    }
  }
  // Playing and failed states are noted above even for the controller's own calls; only the
  // takeover test below is skipped for them.
  if (m_acting) return;
  const bool stopped = (changes & kStateChanged) && now.state == PlayerState::kStopped;
  if ((changes & (kVolumeChanged | kStationChosen)) || stopped) EndWake();
}

void AlarmController::EndWake() {
  m_waking = false;
  m_wake.End();
  StopChime();
  // Back to full gain, or later listening would stay at the level the fade had reached.
  m_player.SetAlarmFade(1.0F);
}

void AlarmController::StartChime() {
  if (m_chimeCycle.empty()) m_chimeCycle = AlarmChimeCycle();
  // A stop before the night holds the output; the chime needs it.
  m_audio.Start();
  m_chime = m_audio.StreamCreatePush(kChimeRate, kChimeChannels, 0);
  // On failure the handle stays 0, which turns FeedChime and StopChime into no-ops.
  if (m_chime == 0) {
    LogError("alarm",
             "the chime cannot play: audio error " + std::to_string(m_audio.ErrorGetCode()));
    return;
  }
  LogInfo("alarm", "the station gave no audio: the chime plays");
  FeedChime();
  m_audio.ChannelPlay(m_chime, false);
}

void AlarmController::FeedChime() {
  if (m_chime == 0) return;
  const auto cycleBytes = static_cast<std::uint32_t>(m_chimeCycle.size() * sizeof(std::int16_t));
  // Less than a cycle left: one more, so the queue never runs dry between two ticks.
  std::int64_t queued = m_audio.StreamPutData(m_chime, nullptr, 0);
  // A cycle is 132300 stereo frames, 529200 bytes or three seconds, so the queue stays below two
  // cycles. A negative count is an error and adds nothing.
  if (queued >= 0 && queued < cycleBytes) {
    m_audio.StreamPutData(m_chime, m_chimeCycle.data(), cycleBytes);
  }
}

std::vector<std::string> AlarmDayNames(const LanguageTexts& texts) {
  std::vector<std::string> names;
  const std::string& list = texts.Text("207");
  // Yields seven entries whatever the list holds: "Mon, Tue" gives two names and five empty ones,
  // and items past the seventh are dropped.
  for (std::size_t from = 0; names.size() < 7;) {
    const std::size_t comma = list.find(',', from);
    names.emplace_back(from < list.size() ? Trim(std::string_view(list).substr(from, comma - from))
                                          : std::string_view());
    from = comma == std::string::npos ? list.size() : comma + 1;
  }
  return names;
}

std::string AlarmTipText(std::optional<std::time_t> next, const LanguageTexts& texts) {
  if (!next) return {};
  std::tm local{};
  localtime_r(&*next, &local);
  // tm_wday counts from Sunday, the names from Monday: Sunday 0 becomes 6, Wednesday 3 becomes 2.
  const std::string day = AlarmDayNames(texts)[static_cast<std::size_t>((local.tm_wday + 6) % 7)];
  char time[8];
  std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);
  const std::string when = day.empty() ? std::string(time) : day + " " + time;
  std::string line = texts.Text("210");
  const std::size_t at = line.find("%s");
  return at == std::string::npos ? line + " " + when : line.replace(at, 2, when);
}

void AlarmController::StopChime() {
  if (m_chime == 0) return;
  m_audio.StreamFree(m_chime);
  m_chime = 0;
}

}  // namespace mv
