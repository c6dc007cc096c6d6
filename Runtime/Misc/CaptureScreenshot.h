#pragma once
// Screenshots that scripts ask for: the last request of a frame is taken at the end of the next
// frame, read back from the rendered pixels and written as a PNG file into the documents folder.

#include <string>

// Remembers the file to write, replacing a request still pending. Only the name's last path
// component is used, so the file always lands in the documents folder.
void QueueCaptureScreenshot(const std::string& fileName);
// Once per frame, after the frame is rendered and before it is presented: takes the pending
// request, if any, and drops it whether the capture succeeds or not.
void UpdateCaptureScreenshot();

// The absolute path of the pending request; empty when none is pending.
std::string GetPendingCaptureScreenshotPath();
