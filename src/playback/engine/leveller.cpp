#include "playback/engine/leveller.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mv::engine {
namespace {

// Blocks below this are silence, or the quiet between items.
constexpr double kSilenceLufs = -50.0;
// And those this far below the programme: a pause (as R128's own relative gate).
constexpr double kPauseLu = 20.0;
// Far off, the gain moves at its fastest; nearer its aim it closes a share of the gap each
// block, the gap shrinking by e within this time.
constexpr double kSettleSeconds = 2.5;
constexpr double kPeriodSeconds = 0.4;
// One block measured in each period, each preceded by a stretch that settles the meter's filters
// after the frames it skipped.
constexpr unsigned long kBlockMs = 30;
constexpr unsigned long kPrimerMs = 10;
constexpr double kYoungMeasureDb = 2.0;
// 2 ms: long enough to lower the gain smoothly before a peak, short against the voice's ring.
constexpr int kLookAheadPerSecond = 500;
constexpr double kReleaseSeconds = 0.08;
constexpr float kFullScale = 32768.0f;

// 4x oversampling: the three points between two samples, each from the eight samples around
// them (a Hann-windowed sinc, normalised so that a constant passes unchanged).
using Phases = std::array<std::array<float, 8>, 3>;

Phases MakePhases() {
  Phases phases{};
  for (std::size_t p = 0; p < 3; ++p) {
    double at = 3.0 + static_cast<double>(p + 1) / 4.0;  // between the 4th and 5th sample
    double sum = 0.0;
    std::array<double, 8> taps{};
    for (std::size_t n = 0; n < 8; ++n) {
      double x = at - static_cast<double>(n);
      double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      double window = 0.5 * (1.0 + std::cos(std::numbers::pi * x / 4.0));
      taps[n] = sinc * window;
      sum += taps[n];
    }
    for (std::size_t n = 0; n < 8; ++n) {
      phases[p][n] = static_cast<float>(taps[n] / sum);
    }
  }
  return phases;
}

const Phases kPhases = MakePhases();

// The most any point between samples can be, as a share of the largest sample around it.
const float kPeakBound = [] {
  float bound = 1.0f;
  for (const auto& taps : kPhases) {
    float sum = 0.0f;
    for (float t : taps) sum += std::abs(t);
    bound = std::max(bound, sum);
  }
  return bound;
}();

double EnergyToLufs(double energy) {
  return energy > 0.0 ? -0.691 + 10.0 * std::log10(energy) : -HUGE_VAL;
}

// Rounded to the nearest sample, halves away from zero, for a value the limiter has kept within
// range.
std::int16_t ToSampleInRange(float v) {
  return static_cast<std::int16_t>(static_cast<std::int32_t>(v + std::copysign(0.5f, v)));
}

// The same for any value, held within range. Written as selections, which compilers turn into
// vector code.
std::int16_t ToSample(float v) {
  v = v < -32768.0f ? -32768.0f : v;
  v = v > 32767.0f ? 32767.0f : v;
  return ToSampleInRange(v);
}

float DbToGain(double db) {
  return static_cast<float>(std::pow(10.0, db / 20.0));
}

// The limiter's ceiling in sample units.
const float kCeiling = DbToGain(Leveller::kCeilingDbtp) * kFullScale;

}  // namespace

struct Leveller::Meter {
  explicit Meter(ebur128_state* s) : state(s) {}
  ~Meter() { ebur128_destroy(&state); }
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;
  ebur128_state* state;
};

Leveller::Leveller(int freq, int channels, bool enabled, double gainDb)
    : m_freq(freq),
      m_channels(static_cast<std::size_t>(channels)),
      m_periodFrames(static_cast<std::size_t>(freq) * 2 / 5),
      m_measuredFrames(static_cast<std::size_t>(freq) * (kPrimerMs + kBlockMs) / 1000),
      m_lookAhead(static_cast<std::size_t>(freq / kLookAheadPerSecond)),
      m_releaseStep(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * freq)))),
      m_enabled(enabled),
      m_gainDb(std::clamp(gainDb, kMinGainDb, kMaxGainDb)) {
  // A stream that starts levelled starts at its gain, not gliding there.
  if (enabled) {
    m_gain = m_gainTarget = DbToGain(m_gainDb.load());
  }
}

Leveller::~Leveller() = default;

void Leveller::Start() {
  ebur128_state* meter = ebur128_init(static_cast<unsigned>(m_channels),
                                      static_cast<unsigned long>(m_freq), EBUR128_MODE_M);
  if (meter == nullptr) {
    return;  // no memory: the frames pass unlevelled
  }
  m_meter = std::make_unique<Meter>(meter);
  m_periodFill = 0;
  m_blockPhase = 0.0;
  m_measureFrom = 0;
  m_recentCount = 0;
  m_passedCount = 0;
  m_gainStep = 0.0f;
  m_gainTarget = m_gain;
  m_work.assign(KeptFrames() * m_channels, 0.0f);
  m_at = kPeakTaps;
  m_filled = 0;
  m_lastBetween = 0.0f;
  m_lastRunPeak = 0.0f;
  std::size_t window = m_lookAhead + 1;
  m_allowed.assign(window, 1.0f);
  m_minQueue.assign(window + 1, 0);
  m_minHead = m_minTail = 0;
  m_minima.assign(window, 1.0f);
  m_minimaSum = static_cast<double>(window);
  m_minimaBelowOne = 0;
  m_envelope = 1.0f;
}

void Leveller::Stop(std::vector<std::int16_t>& pcm) {
  // What the look-ahead still holds goes out first, at the unity gain it has reached.
  std::size_t held = std::min(m_filled, LatencyFrames());
  std::vector<std::int16_t> out;
  out.reserve(held * m_channels + pcm.size());
  for (std::size_t i = (KeptFrames() - held) * m_channels; i < KeptFrames() * m_channels; ++i) {
    out.push_back(ToSample(m_work[i]));
  }
  out.insert(out.end(), pcm.begin(), pcm.end());
  pcm.swap(out);
  m_meter.reset();
  m_work = {};
  m_out = {};
}

void Leveller::Process(std::vector<std::int16_t>& pcm) {
  bool enabled = m_enabled.load();
  if (!Active()) {
    if (!enabled) {
      return;
    }
    Start();
    if (!Active()) {
      return;
    }
  }
  const std::size_t frames = pcm.size() / m_channels;
  const std::size_t kept = KeptFrames();
  // The kept frames, then this call's; the output never outgrows the input while levelling.
  m_work.resize((kept + frames) * m_channels);
  m_out.resize(pcm.size());
  std::int16_t* next = m_out.data();
  std::size_t done = 0;
  while (done < frames) {
    // Up to the next edge of the measured stretch or of the period, in runs.
    const std::size_t measuredTo = m_measureFrom + m_measuredFrames;
    const std::size_t edge = m_periodFill < m_measureFrom ? m_measureFrom
                             : m_periodFill < measuredTo  ? measuredTo
                                                          : m_periodFrames;
    std::size_t n = std::min(frames - done, edge - m_periodFill);
    const std::int16_t* in = pcm.data() + done * m_channels;
    if (m_periodFill >= m_measureFrom && m_periodFill < measuredTo) {
      ebur128_add_frames_short(m_meter->state, in, n);
    }
    for (std::size_t run = 0; run < n; run += kRun) {
      ProcessRun(in + run * m_channels, std::min(kRun, n - run), kept + done + run, next);
    }
    done += n;
    m_periodFill += n;
    if (m_periodFill == m_periodFrames) {
      m_periodFill = 0;
      EndBlock();
      constexpr double kGoldenRatioPart = 0.6180339887498949;
      m_blockPhase += kGoldenRatioPart;
      m_blockPhase -= std::floor(m_blockPhase);
      m_measureFrom = static_cast<std::size_t>(
          m_blockPhase * static_cast<double>(m_periodFrames - m_measuredFrames));
    }
  }
  m_out.resize(static_cast<std::size_t>(next - m_out.data()));
  pcm.swap(m_out);
  // The newest frames stay for the next call's look-ahead and peaks.
  std::copy(m_work.end() - static_cast<std::ptrdiff_t>(kept * m_channels), m_work.end(),
            m_work.begin());
  m_work.resize(kept * m_channels);
  // Off, and back at unity with the limiter at rest: from here on frames pass untouched.
  if (!enabled && m_gain == 1.0f && m_gainStep == 0.0f && m_envelope == 1.0f &&
      m_minimaBelowOne == 0) {
    Stop(pcm);
  }
}

void Leveller::EndBlock() {
  double loudness = -HUGE_VAL;
  ebur128_loudness_window(m_meter->state, kBlockMs, &loudness);
  double energy = std::isfinite(loudness) ? std::pow(10.0, (loudness + 0.691) / 10.0) : 0.0;
  std::rotate(m_recent.begin(), m_recent.begin() + 1, m_recent.end());
  m_recent.back() = energy;
  m_recentCount = std::min(m_recentCount + 1, kBlocksMomentary);

  bool enabled = m_enabled.load();
  double gainDb = m_gainDb.load();
  if (m_recentCount == kBlocksMomentary) {
    double momentary = 0.0;
    for (double e : m_recent) momentary += e;
    double momentaryLufs = EnergyToLufs(momentary / kBlocksMomentary);
    // The block and the momentary loudness around it must both be programme: the first tenths
    // of a pause still have a loud momentary loudness.
    double gate = m_passedCount == 0
                      ? kSilenceLufs
                      : std::max(kSilenceLufs, ProgrammeLufs(kBlocksShortTerm) - kPauseLu);
    if (momentaryLufs >= gate && loudness >= gate) {
      m_passed[m_passedCount % kBlocksProgramme] = energy;
      ++m_passedCount;
      if (enabled) {
        double aim =
            std::clamp(kTargetLufs - ProgrammeLufs(kBlocksProgramme), kMinGainDb, kMaxGainDb);
        // A young measure is as unsure as a programme's phrasing is wide: until it spans its
        // whole time the gain moves only for what lies beyond that.
        double filled = static_cast<double>(std::min(m_passedCount, kBlocksProgramme)) /
                        static_cast<double>(kBlocksProgramme);
        double unsure = kYoungMeasureDb * (1.0 - filled);
        double error = aim - gainDb;
        error -= std::clamp(error, -unsure, unsure);
        double fastest = kMaxRateDbPerSecond * kPeriodSeconds;
        gainDb += std::clamp(error * kPeriodSeconds / kSettleSeconds, -fastest, fastest);
        m_gainDb.store(gainDb);
      }
    }
  }
  // The gain heard reaches its new value by the end of the next period, in even steps.
  float target = enabled ? DbToGain(gainDb) : 1.0f;
  m_gain = m_gainTarget;
  m_gainTarget = target;
  m_gainStep = (target - m_gain) / static_cast<float>(m_periodFrames);
}

double Leveller::ProgrammeLufs(std::size_t blocks) const {
  std::size_t count = std::min({blocks, m_passedCount, kBlocksProgramme});
  double sum = 0.0;
  for (std::size_t i = 1; i <= count; ++i) {
    sum += m_passed[(m_passedCount - i) % kBlocksProgramme];
  }
  return EnergyToLufs(sum / static_cast<double>(count));
}

float Leveller::PeakBetween(std::size_t newest) const {
  float peak = 0.0f;
  const float* frames = m_work.data() + (newest + 1 - kPeakTaps) * m_channels;
  for (std::size_t c = 0; c < m_channels; ++c) {
    std::array<float, kPeakTaps> w;
    for (std::size_t n = 0; n < kPeakTaps; ++n) w[n] = frames[n * m_channels + c];
    float around = 0.0f;
    for (float v : w) around = std::max(around, std::abs(v));
    peak = std::max({peak, std::abs(w[3]), std::abs(w[4])});
    if (around * kPeakBound <= kCeiling) {
      continue;  // no point between can reach the ceiling: its own samples will do
    }
    for (const auto& taps : kPhases) {
      float v = 0.0f;
      for (std::size_t n = 0; n < kPeakTaps; ++n) v += taps[n] * w[n];
      peak = std::max(peak, std::abs(v));
    }
  }
  return peak;
}

float Leveller::Limit(std::size_t k, float allowed) {
  // The running minimum of what the last `window` frames allow (a queue of indexes whose values
  // rise from its head)...
  const std::size_t window = m_minima.size();
  const std::size_t queue = m_minQueue.size();
  m_allowed[k % window] = allowed;
  while (m_minTail != m_minHead &&
         m_allowed[m_minQueue[(m_minTail + queue - 1) % queue] % window] >= allowed) {
    m_minTail = (m_minTail + queue - 1) % queue;
  }
  m_minQueue[m_minTail] = k;
  m_minTail = (m_minTail + 1) % queue;
  while (k - m_minQueue[m_minHead] >= window) {
    m_minHead = (m_minHead + 1) % queue;
  }
  float minimum = m_allowed[m_minQueue[m_minHead] % window];
  // ...and its moving average over the same span, which has come down to each frame's minimum
  // by the time that frame goes out, `window` - 1 frames later, without a step.
  float& oldest = m_minima[k % window];
  m_minimaBelowOne += (minimum < 1.0f ? 1 : 0) - (oldest < 1.0f ? 1 : 0);
  m_minimaSum += static_cast<double>(minimum) - static_cast<double>(oldest);
  oldest = minimum;
  if (m_minimaBelowOne == 0) {
    m_minimaSum = static_cast<double>(window);
  }
  auto smooth = static_cast<float>(m_minimaSum / static_cast<double>(window));
  if (smooth <= m_envelope) {
    m_envelope = smooth;
  } else {
    // Back up slowly, so the gain does not wobble between close peaks; the last thousandth
    // (0.01 dB) at once.
    m_envelope += (smooth - m_envelope) * m_releaseStep;
    if (smooth - m_envelope < 1e-3f) m_envelope = smooth;
  }
  return m_envelope;
}

void Leveller::ProcessRun(const std::int16_t* in, std::size_t frames, std::size_t at,
                          std::int16_t*& out) {
  const std::size_t latency = LatencyFrames();
  const std::size_t first = m_at;
  const std::size_t samples = frames * m_channels;
  // The gain holds through a run (under a millisecond): its steps are far below hearing.
  const float gain = m_gain;
  m_gain += m_gainStep * static_cast<float>(frames);
  float* work = m_work.data() + at * m_channels;
  // The extremes apart from the gain, in the samples' own width: the cheapest vector code.
  std::int16_t highest = 0;
  std::int16_t lowest = 0;
  for (std::size_t i = 0; i < samples; ++i) {
    highest = std::max(highest, in[i]);
    lowest = std::min(lowest, in[i]);
  }
  for (std::size_t i = 0; i < samples; ++i) {
    work[i] = static_cast<float>(in[i]) * gain;
  }
  m_at += frames;
  float runPeak = static_cast<float>(std::max(int{highest}, -int{lowest})) * gain;
  // The points between samples are sums of the eight samples around them: when no sample of
  // this run or the one before could add up past the ceiling, nor has the limiter anything
  // left to release, every frame of the run passes at unity.
  bool quiet = std::max(runPeak, m_lastRunPeak) * kPeakBound <= kCeiling && m_envelope == 1.0f &&
               m_minimaBelowOne == 0;
  m_lastRunPeak = runPeak;
  if (quiet) {
    m_minHead = m_minTail = 0;
    m_lastBetween = 0.0f;
    if (m_filled > latency) {
      // At rest, the limiter has kept every frame still in the look-ahead below the ceiling.
      const float* from = work - latency * m_channels;
      std::int16_t* to = out;
      for (std::size_t i = 0; i < samples; ++i) to[i] = ToSampleInRange(from[i]);
      out += samples;
      return;
    }
  }
  for (std::size_t f = 0; f < frames; ++f) {
    std::size_t newest = first + f;
    m_filled = std::min(m_filled + 1, latency + 1);
    // Frame k is the earlier of the middle pair; its peak is the larger of those on either side.
    std::size_t k = newest - kPeakTaps / 2;
    float envelope = 1.0f;
    if (!quiet) {
      float between = PeakBetween(at + f);
      float peak = std::max(between, m_lastBetween);
      m_lastBetween = between;
      envelope = Limit(k, peak > kCeiling ? kCeiling / peak : 1.0f);
    }
    if (m_filled <= latency) {
      continue;  // the look-ahead is still filling
    }
    const float* from = m_work.data() + (at + f - latency) * m_channels;
    for (std::size_t c = 0; c < m_channels; ++c) {
      *out++ = ToSample(from[c] * envelope);
    }
  }
}

}  // namespace mv::engine
