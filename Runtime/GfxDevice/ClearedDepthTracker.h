#pragma once
// Whether the depth buffer still holds the far value a clear left over a rectangle. While it does, a
// draw inside that rectangle that tests "less or equal" and writes no depth passes every fragment, so
// the devices leave the test off: a software rasteriser then reads no depth for it (2D layers drawn over
// a 3D scene after a depth-only clear are the common case).

#include <cstring>

class ClearedDepthTracker
{
public:
    // A depth clear, limited to the scissor rectangle when scissoring is on.
    void Cleared(float depth, bool scissored, const int scissor[4])
    {
        m_Clean = depth >= 1.0f;
        m_Whole = !scissored;
        if (scissored)
            std::memcpy(m_Rect, scissor, sizeof(m_Rect));
    }

    // Depth may have been written or replaced (a writing depth state, another target, state unknown).
    void Forget() { m_Clean = false; }

    // Unknown depth and no test left off: the device's state was invalidated.
    void Reset()
    {
        m_Clean = false;
        m_LeftOff = false;
    }

    // Whether the device leaves the test of a depth state it sets now off, remembered until the next one.
    bool LeaveTestOff(bool lessEqual, bool write, const int viewport[4])
    {
        m_LeftOff = IsTestMoot(lessEqual, write, viewport);
        return m_LeftOff;
    }

    // Whether a test left off must go back on: the clear was forgotten or no longer covers the viewport.
    bool MustTurnTestBackOn(const int viewport[4]) const { return m_LeftOff && !IsTestMoot(true, false, viewport); }

private:
    // Whether the test of a draw with this state, within this viewport, can be left off.
    bool IsTestMoot(bool lessEqual, bool write, const int viewport[4]) const
    {
        if (!m_Clean || !lessEqual || write)
            return false;
        return m_Whole || (viewport[0] >= m_Rect[0] && viewport[1] >= m_Rect[1] &&
                           viewport[0] + viewport[2] <= m_Rect[0] + m_Rect[2] &&
                           viewport[1] + viewport[3] <= m_Rect[1] + m_Rect[3]);
    }

    bool m_Clean = false;
    bool m_LeftOff = false;
    bool m_Whole = false;
    int m_Rect[4] = {0, 0, 0, 0};
};
