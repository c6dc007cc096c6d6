// The no-sound output: a thread that mixes at the pace of real time and drops the frames, so that
// voices advance, end and start on the DSP clock as they would on a device.

#include "Platform/AudioKit/AudioKitObjects.h"
#include "Platform/AudioKit/AudioOutput.h"

#include <chrono>
#include <condition_variable>
#include <thread>

namespace AudioKit
{
namespace
{
class NoSoundOutput : public AudioOutput
{
public:
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // here if Stop was not called before.
    ~NoSoundOutput() override { Stop(); }

    Result Start(SystemObject& system) override
    {
        // Cleared for a Start that follows a Stop; the new thread would otherwise leave its loop
        // before the first block.
        m_Stop = false;
        m_Thread = std::thread([this, &system] { Run(system); });
        return kOK;
    }

    void Stop() override
    {
        if (!m_Thread.joinable())
            return;
        {
            // Set under the mutex of the wait, so that the wake cannot slip in between the
            // thread's check of the flag and its sleep.
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }

private:
    void Run(SystemObject& system)
    {
        const std::uint32_t block = system.blockLength;
        std::vector<float> scratch(static_cast<std::size_t>(block) * system.outputChannels);
        const auto period = std::chrono::duration<double>(static_cast<double>(block) / system.sampleRate);
        auto next = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> guard(m_Mutex);
        while (!m_Stop)
        {
            // Rendering runs without m_Mutex, so Stop can set the flag during a block; the join
            // then waits for the rest of that block and not for the deadline.
            guard.unlock();
            system.Render(scratch.data(), block);
            guard.lock();
            // Steps from the last deadline, not from now, so that delays do not add up: 1024
            // frames at 48000 Hz come every 21.3 ms on average.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            m_Wake.wait_until(guard, next, [this] { return m_Stop; });
        }
    }

    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Stop = false;
};

class SinkOutput : public AudioOutput
{
public:
    SinkOutput(WavSink& sink, bool silent) : m_Sink(sink), m_Silent(silent) {}
    ~SinkOutput() override { Stop(); }

    Result Start(SystemObject& system) override
    {
        m_System = &system;
        m_Sink.Attach(&system, m_Silent);
        return kOK;
    }

    void Stop() override
    {
        // Detaches once, also when the destructor follows an explicit Stop.
        if (m_System != nullptr)
            m_Sink.Detach(m_System);
        m_System = nullptr;
    }

private:
    WavSink& m_Sink;
    bool m_Silent;
    SystemObject* m_System = nullptr;
};
} // namespace

std::unique_ptr<AudioOutput> CreateNoSoundOutput()
{
    return std::unique_ptr<AudioOutput>(new NoSoundOutput());
}

std::unique_ptr<AudioOutput> CreateSinkOutput(WavSink& sink, bool silent)
{
    return std::unique_ptr<AudioOutput>(new SinkOutput(sink, silent));
}
} // namespace AudioKit
