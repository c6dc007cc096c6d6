/*
 * Draws lit cubes straight through a table of GL functions. The constructor uploads one vertex
 * buffer per distinct mesh, and DrawFrame sets the state, then draws the cubes from those buffers
 * with indices read from client memory. Construction, drawing and destruction all call GL, so the
 * same context must be current for each.
 */
#pragma once
// The hand-written OpenGL ES 1.1 loop the device and level benchmarks measure against: the cubes of
// the device benchmark's scene in static buffers, state set once, then a matrix load and a draw per
// cube, the cubes of one colour after another with the material colour switched between them.

#include <vector>

#include "bench/GfxDeviceBenchScene.h"

struct RawGLES1Scene
{
    GLFunctions& gl;
    std::vector<GLuint> buffers;
    std::vector<CubeMesh> meshes;
    std::vector<std::vector<float>> worlds = MakeWorldMatrices();
    // Borrowed, not copied: the caller's array must outlive the scene and hold colourCount rows.
    const float (*colours)[4];
    int colourCount;

    RawGLES1Scene(GLFunctions& table, const float (*diffuse)[4], int count) : gl(table), colours(diffuse), colourCount(count)
    {
        for (int i = 0; i < kDistinctMeshes; ++i)
        {
            meshes.emplace_back(MeshSize(i));
            const std::vector<float> interleaved = meshes.back().Interleaved();
            GLuint buffer = 0;
            gl.GenBuffers(1, &buffer);
            gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
            gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * 4), interleaved.data(), GL_STATIC_DRAW);
            buffers.push_back(buffer);
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~RawGLES1Scene() { gl.DeleteBuffers(GLsizei(buffers.size()), buffers.data()); }

    void DrawFrame()
    {
        gl.ClearColor(0.1f, 0.1f, 0.2f, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Viewport(0, 0, kWidth, kHeight);
        float m[16];
        Projection(m);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadMatrixf(m);
        gl.MatrixMode(GL_MODELVIEW);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.Enable(GL_CULL_FACE);
        gl.FrontFace(GL_CW);
        gl.Enable(GL_LIGHTING);
        gl.Enable(GL_LIGHT0);
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
        const float position[4] = {-0.3f, 0.5f, 0.8f, 0}, white[4] = {1, 1, 1, 1};
        gl.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        // GL transforms a light position by the modelview matrix current at the call, so a cube's
        // leftover matrix would turn the light.
        gl.LoadIdentity();
        gl.Lightfv(GL_LIGHT0, GL_POSITION, position);
        gl.Lightfv(GL_LIGHT0, GL_DIFFUSE, white);
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_NORMAL_ARRAY);
        for (int colour = 0; colour < colourCount; ++colour)
        {
            gl.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colours[colour]);
            // With 4 colours, colour 1 draws cubes 1, 5, 9 and so on, so each cube is drawn once.
            for (int i = colour; i < kMeshCount; i += colourCount)
            {
                const int mesh = i % kDistinctMeshes;
                gl.BindBuffer(GL_ARRAY_BUFFER, buffers[size_t(mesh)]);
                // Six floats per vertex make the 24-byte stride, with normals 12 bytes in. The
                // pointers capture the bound buffer, so they are set again after each bind.
                gl.VertexPointer(3, GL_FLOAT, 24, nullptr);
                gl.NormalPointer(GL_FLOAT, 24, reinterpret_cast<const void*>(12));
                gl.LoadMatrixf(worlds[size_t(i)].data());
                gl.DrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, meshes[size_t(mesh)].indices.data());
            }
        }
        gl.DisableClientState(GL_VERTEX_ARRAY);
        gl.DisableClientState(GL_NORMAL_ARRAY);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        // Waits until the GL has completed the frame, so its drawing counts in the caller's
        // timing.
        gl.Finish();
    }
};
