#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "playback/engine/audio_output.h"
#include "playback/engine/thread_tracker.h"

namespace mv::engine {
namespace {

// A clock thread, running only while started, that takes one period of frames every 20 ms of
// real time and drops them; while nothing is heard it looks every 100 ms, taking one period
// only, so a stalled stream costs almost nothing and one that plays on again is not drained at
// once.
class NullOutput final : public AudioOutput {
 public:
  ~NullOutput() override { Stop(); }

  bool Open(int freq, int channels, std::shared_ptr<Mixer> mixer) override {
    m_mixer = std::move(mixer);
    m_freq = static_cast<std::size_t>(freq);
    m_samples.resize(m_freq * kHeardMs / 1000 * static_cast<std::size_t>(channels));
    return true;
  }

  bool Start() override {
    if (!m_thread.joinable()) {
      {
        std::lock_guard lock(m_mutex);
        m_quit = false;
      }
      m_thread = std::thread([this] { Run(); });
      NameThread(m_thread, "null output");
    }
    return true;
  }

  void Stop() override {
    if (!m_thread.joinable()) {
      return;
    }
    {
      std::lock_guard lock(m_mutex);
      m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }

  void SetVolume(float volume) override { m_volume.store(volume); }

 private:
  static constexpr std::size_t kHeardMs = 20;

  void Run() {
    using Clock = std::chrono::steady_clock;
    constexpr int kSilentMs = 100;
    int period = static_cast<int>(kHeardMs);
    auto next = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
      lock.unlock();
      bool heard = m_mixer->Render(m_samples.data(), m_freq * kHeardMs / 1000, m_volume.load());
      lock.lock();
      next += std::chrono::milliseconds(period);
      period = heard ? static_cast<int>(kHeardMs) : kSilentMs;
      m_wake.wait_until(lock, next, [&] { return m_quit; });
    }
  }

  std::shared_ptr<Mixer> m_mixer;
  std::atomic<float> m_volume{1.0f};
  std::size_t m_freq = 0;
  std::vector<std::int16_t> m_samples;  // used by the clock thread only
  std::thread m_thread;  // started and joined by Start and Stop, which the engine serialises
  // -- Protected by m_mutex.
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_quit = false;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeNullOutput() { return std::make_unique<NullOutput>(); }

}  // namespace mv::engine
