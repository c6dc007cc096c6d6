#pragma once
// Compares frames read back from player runs, red, green and blue channel by channel: a golden
// against a new run, or the two GL devices against each other. Alpha is left out, since what a
// screenshot holds there is the surface's, not what a player sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Runtime/Graphics/Tests/PNGTestDecoder.h"

struct FrameDifference
{
    int pixelsApart = 0;  // pixels with some channel more than the tolerance apart
    int largest = 0;      // the largest channel difference
};

inline FrameDifference CompareFrames(const DecodedPNG& a, const DecodedPNG& b, int tolerance)
{
    FrameDifference difference;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    {
        int pixelLargest = 0;
        for (std::size_t c = i; c < i + 3; ++c)
            pixelLargest = std::max(pixelLargest, std::abs(int(a.rgba[c]) - int(b.rgba[c])));
        difference.largest = std::max(difference.largest, pixelLargest);
        if (pixelLargest > tolerance)
            ++difference.pixelsApart;
    }
    return difference;
}

inline int PixelsApart(const DecodedPNG& a, const DecodedPNG& b, int tolerance)
{
    return CompareFrames(a, b, tolerance).pixelsApart;
}

// Both frames were read, have the same size, and no pixel is more than tolerance apart.
inline void ExpectFramesAlike(const DecodedPNG& frame, const DecodedPNG& other, int tolerance, const std::string& what)
{
    ASSERT_TRUE(frame.ok) << what << ": the first frame was not read";
    ASSERT_TRUE(other.ok) << what << ": the second frame was not read";
    ASSERT_EQ(frame.width, other.width) << what;
    ASSERT_EQ(frame.height, other.height) << what;
    const FrameDifference difference = CompareFrames(frame, other, tolerance);
    EXPECT_EQ(difference.pixelsApart, 0) << what << ": pixels more than " << tolerance
                                         << " apart in a channel, the largest difference " << difference.largest;
}
