// A fixture level played by the player (Runtime/Filters/Mesh/Tests/Fixtures/SubMeshEdit): its quad's
// mesh was written with its two sub-mesh records swapped, so that each names the other's
// triangles. A script grows both sub-meshes far past their stored size and reads them back.

#include "Platform/Shell/Tests/PlayerProcess.h"

#include <gtest/gtest.h>

#include <string>

TEST(MeshLevel, AScriptGrowsTheSubMeshesOfALoadedMeshWhoseRecordsWereOutOfOrder)
{
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(api);
        const PlayerRun run = RunPlayer({"--data", BuildFolder() + "/data/mesh-submeshedit", "--headless", "--gles", api,
                                         "--fixed-clock", "--frames", "4"});
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(run.signal, 0);
        EXPECT_NE(run.output.find("Mesh 'Quad'"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("has sub-meshes that do not follow each other in its index buffer; they are repacked."),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("MeshEditProbe 900 3000 True"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    }
}
