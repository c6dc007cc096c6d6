// A level's visibility data comes from its scene file: any bytes decode or are refused without a
// crash, an over-read, an unbounded allocation or a hang, and every query on what decoded stays in
// bounds. The first twelve bytes place the query point; the rest is the stream.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Camera/PVSData.h"
#include "Runtime/Utilities/LogCapture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    float point[3];
    std::memcpy(point, data, sizeof(point));
    ScopedLogCapture quiet;
    PVSData pvs;
    pvs.Decode(data + 12, size - 12);
    const Vector3f p(point[0], point[1], point[2]);
    const int cell = pvs.FindCell(p);
    for (int c : {cell, -1, 0, pvs.GetCellCount()})
    {
        std::vector<int> out(size_t(pvs.GetVisibleCount(c)));
        pvs.GetVisibleObjects(c, out.data());
        pvs.IsAABBVisible(c, p - Vector3f(1, 1, 1), p + Vector3f(1, 1, 1));
        for (int slot = 0; slot < 4; ++slot)
            pvs.IsObjectVisible(slot, c);
    }
    return 0;
}
