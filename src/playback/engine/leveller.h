#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mv::engine {

// Evens out the loudness of one stream, fed the frames its decoder gives the voice: it measures
// them (EBU R128 loudness, libebur128), moves a gain slowly towards kTargetLufs, and limits the
// true peaks of what comes out to kCeilingDbtp, so nothing clips. Gain and limiter work before
// the frames enter the voice's ring, so the output callback does no more than before. The frames
// pass through one buffer of the kept history and the call's frames, each sample written once.
//
// The measure is made in 30 ms blocks, one in every 400 ms, each preceded by 10 ms that settle
// the meter's filters after the frames it skipped: the meter is the costliest part, and a tenth
// of the sound measured keeps it within what the output path can spare, while on programme the
// measure stays within 0.3 LU of one made of every frame. The block moves within its period by
// the golden ratio each time: at a fixed place, music whose beat the period divides would be
// measured at the same point of every beat (2-3 LU off at 75-150 beats a minute). A block counts as
// programme when its momentary loudness is neither silence nor a pause, far below the
// short-term loudness of the programme (its last 3 s). The gain follows the programme's
// loudness over its last 10 s, leaving the music's own phrasing alone; silence and pauses hold
// the gain where it is.
//
// Threads: Process runs on the stream's decoder thread; SetEnabled and GainDb from any thread.
class Leveller {
 public:
  static constexpr double kTargetLufs = -18.0;
  static constexpr double kCeilingDbtp = -1.0;
  static constexpr double kMinGainDb = -20.0;
  static constexpr double kMaxGainDb = 15.0;
  // The fastest the gain moves, in dB per second of audio; it slows as it nears its aim.
  static constexpr double kMaxRateDbPerSecond = 3.0;

  // `freq` and `channels` of the frames to come; off, frames pass unchanged and nothing is
  // measured. `gainDb` is where the gain starts (a station's remembered one).
  Leveller(int freq, int channels, bool enabled, double gainDb);
  ~Leveller();
  Leveller(const Leveller&) = delete;
  Leveller& operator=(const Leveller&) = delete;

  // Levels `pcm` (interleaved 16-bit frames) in place. While levelling, frames come out
  // LatencyFrames() after they went in (the limiter's look-ahead), so `pcm` may shrink or, once
  // switched off, grow by as much; off and settled, it is left untouched.
  void Process(std::vector<std::int16_t>& pcm);

  // Switches levelling on or off from the next Process on; the gain heard glides there.
  void SetEnabled(bool enabled) { m_enabled.store(enabled); }
  // The gain levelling applies now (or would, while off), in dB; what a station should be
  // remembered with.
  double GainDb() const { return m_gainDb.load(); }

  std::size_t LatencyFrames() const { return kPeakTaps / 2 + m_lookAhead; }

 private:
  static constexpr std::size_t kPeakTaps = 8;
  // Frames are limited in runs of this many: a run that cannot reach the ceiling skips the
  // oversampling.
  static constexpr std::size_t kRun = 32;
  // Measured blocks in the momentary, short-term and programme spans.
  static constexpr std::size_t kBlocksMomentary = 1;
  static constexpr std::size_t kBlocksShortTerm = 8;
  static constexpr std::size_t kBlocksProgramme = 25;

  // The frames kept from call to call: the look-ahead, and the taps before it for the peaks.
  std::size_t KeptFrames() const { return LatencyFrames() + kPeakTaps; }

  // -- Decoder thread only.
  bool Active() const { return m_meter != nullptr; }
  void Start();
  void Stop(std::vector<std::int16_t>& pcm);
  // Measures the block just fed and moves the gain.
  void EndBlock();
  // The loudness of the last `blocks` programme blocks, at most.
  double ProgrammeLufs(std::size_t blocks) const;
  // Applies the gain to up to kRun frames, which go to frame `at` of the work buffer, and
  // limits them into `out`.
  void ProcessRun(const std::int16_t* in, std::size_t frames, std::size_t at, std::int16_t*& out);
  // The oversampled peak between the two middle frames of the kPeakTaps ending at frame
  // `newest` of the work buffer, or just theirs when nothing between can reach the ceiling.
  float PeakBetween(std::size_t newest) const;
  // Takes what the limiter allows for frame `k` and gives the gain it applies LatencyFrames()
  // later.
  float Limit(std::size_t k, float allowed);

  const int m_freq;
  const std::size_t m_channels;
  const std::size_t m_periodFrames;    // one measured block in each
  const std::size_t m_measuredFrames;  // the block and the stretch that settles the meter
  const std::size_t m_lookAhead;
  const float m_releaseStep;
  std::atomic<bool> m_enabled;
  std::atomic<double> m_gainDb;

  struct Meter;  // libebur128's state
  std::unique_ptr<Meter> m_meter;
  std::size_t m_periodFill = 0;
  double m_blockPhase = 0.0;     // where in the period the block lies, 0 to 1
  std::size_t m_measureFrom = 0;  // the period's frame the measured stretch starts at
  std::array<double, kBlocksMomentary> m_recent{};  // the last blocks' energies
  std::size_t m_recentCount = 0;
  std::array<double, kBlocksProgramme> m_passed{};  // the last programme blocks' energies
  std::size_t m_passedCount = 0;
  // The gain heard (linear), its step per frame over the current block, and where it aims.
  float m_gain = 1.0f;
  float m_gainStep = 0.0f;
  float m_gainTarget = 1.0f;
  // Gain-applied frames: the KeptFrames() before this call's, then its own.
  std::vector<float> m_work;
  std::vector<std::int16_t> m_out;  // the frames going out; swapped with the caller's
  // Frames entered, counted from kPeakTaps so that the frame a peak belongs to is never before 0.
  std::size_t m_at = 0;
  std::size_t m_filled = 0;    // frames entered since Start, up to LatencyFrames() + 1
  float m_lastBetween = 0.0f;  // the peak between the previous pair of middle frames
  float m_lastRunPeak = 0.0f;  // the previous run's highest sample
  // The limiter: the gain each look-ahead frame allows, their running minimum (a queue of
  // indexes of rising values) and its moving average, then the release.
  std::vector<float> m_allowed;
  std::vector<std::size_t> m_minQueue;
  std::size_t m_minHead = 0, m_minTail = 0;
  std::vector<float> m_minima;
  double m_minimaSum = 0.0;
  std::size_t m_minimaBelowOne = 0;  // at none, the average is exactly 1
  float m_envelope = 1.0f;
};

}  // namespace mv::engine
