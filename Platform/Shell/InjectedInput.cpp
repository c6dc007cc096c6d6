/*
 * Holds parsed batches of scripted input and plays them side by side, each on frame numbers
 * relative to its own start, dropping a batch once its last event is delivered.
 */
#include "Platform/Shell/InjectedInput.h"

#include "Platform/Shell/ScriptedInput.h"

#include <memory>
#include <vector>

namespace
{
struct Batch
{
    std::uint32_t firstFrame = 0;
    std::unique_ptr<ScriptedInput> input;
};

std::vector<Batch> gBatches;
// The frame that the next queued batch counts from.
std::uint32_t gNextFrame = 0;
}  // namespace

void QueueInjectedInput(const std::string& text, const std::string& name)
{
    Batch batch;
    batch.firstFrame = gNextFrame;
    batch.input.reset(new ScriptedInput);
    batch.input->Parse(text, name);
    if (!batch.input->IsFinished())
        gBatches.push_back(std::move(batch));
}

void PlayInjectedInput(std::uint32_t frame, ScriptedInputTarget& target)
{
    // Set even with nothing queued: after the call for frame 10, a new batch starts at 11, so its
    // own frame 0 is delivered there.
    gNextFrame = frame + 1;
    for (Batch& batch : gBatches)
    {
        if (frame >= batch.firstFrame)
            batch.input->PlayFrame(frame - batch.firstFrame, target);
    }
    std::vector<Batch> waiting;
    for (Batch& batch : gBatches)
    {
        if (!batch.input->IsFinished())
            waiting.push_back(std::move(batch));
    }
    gBatches.swap(waiting);
}

void ClearInjectedInput() { gBatches.clear(); }
