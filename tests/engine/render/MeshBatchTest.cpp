/*
 * Checks a batch that merges many meshes into one vertex and one index buffer, drawn with a single
 * call. The tests run frames through a shared fixture: Begin, the adds, End, then one draw on a
 * NullBackend, whose buffers are mostly read back as triangles and compared with those worked out
 * from the source meshes. Batch and backend live for the whole test, so a second frame shows what
 * is reused, moved or sent again. Upload counts are reset between frames to isolate the cost of
 * the later one.
 */
#include "engine/render/MeshBatch.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "support/DrawnGeometry.h"
#include "support/TestMeshes.h"

namespace tp {
namespace {

using test::DrawnTriangles;
using test::MeshTriangles;

Material Look(glm::vec4 color) {
    Material m;
    m.color = color;
    return m;
}

const Material kRed = Look({1.0f, 0.0f, 0.0f, 1.0f});
const Material kBlue = Look({0.0f, 0.0f, 1.0f, 1.0f});

class MeshBatchTest : public ::testing::Test {
protected:
    // The batch's one draw, as the renderer issues it.
    DrawCall Draw() const {
        // Handles and count are asked for anew at each call, because the batch may have remade its
        // buffers or changed its count since the last frame.
        DrawCall d;
        d.program = GpuProgram::Lit;
        d.vertices = batch.vertexBuffer();
        d.indices = batch.indexBuffer();
        d.count = batch.drawIndexCount();
        return d;
    }
    std::vector<test::DrawnTriangle> Drawn() const { return DrawnTriangles(gpu, Draw()); }
    void Frame(const std::function<void()>& adds) {
        // The batch is closed before the backend's frame opens, so the draw sees the buffers and
        // count of this frame.
        batch.Begin();
        adds();
        batch.End();
        gpu.BeginFrame({});
        gpu.Draw(Draw());
        gpu.EndFrame();
    }
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    void TearDown() override { EXPECT_TRUE(gpu.errors().empty()) << gpu.errors().front(); }

    NullBackend gpu;
    // Declared after gpu, so it is built on a live backend and destroyed before it.
    MeshBatch batch{gpu};
};

TEST_F(MeshBatchTest, DrawsEveryMeshInWorldSpaceWithItsColour) {
    auto a = test::Band(0.0f, 2.0f, 0.5f, 4);
    auto b = test::Quad(1.0f);
    const glm::mat4 wa = glm::translate(glm::mat4(1.0f), {1.0f, 2.0f, 0.0f});
    const glm::mat4 wb =
        glm::scale(glm::translate(glm::mat4(1.0f), {-3.0f, 0.0f, 1.0f}), glm::vec3(2.0f));
    Frame([&] {
        batch.Add(1, *a, wa, kRed);
        batch.Add(2, *b, wb, kBlue);
    });
    EXPECT_EQ(Drawn(), test::Merge(MeshTriangles(*a, wa, PackColor(kRed.color)),
                                   MeshTriangles(*b, wb, PackColor(kBlue.color))));
    // The band's 4 segments give 8 triangles and the quad 2, so 10 are expected; filler in the
    // index buffer does not count.
    EXPECT_EQ(batch.triangles(), a->triangleCount() + b->triangleCount());
    EXPECT_EQ(batch.meshCount(), 2u);
}

TEST_F(MeshBatchTest, NormalsFollowRotationAndStayUnitUnderScale) {
    auto mesh = test::Quad(1.0f);
    mesh->normals.assign(mesh->positions.size(), glm::vec3(0.0f, 0.0f, -1.0f));
    // Uneven scale comes first, then a quarter turn about y. The inverse transpose takes (0, 0,
    // -1) to (0, 0, -2) for the scale of 0.5, the turn makes that (-2, 0, 0), and normalising
    // leaves (-1, 0, 0).
    const glm::mat4 world =
        glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0.0f, 1.0f, 0.0f}),
                   glm::vec3(3.0f, 1.0f, 0.5f));
    Frame([&] { batch.Add(1, *mesh, world, kRed); });
    const auto vertices = gpu.Read<LitVertex>(batch.vertexBuffer());
    const glm::vec3 expected = glm::normalize(
        glm::vec3(glm::transpose(glm::inverse(glm::mat3(world))) * glm::vec3(0, 0, -1)));
    // The buffer may be longer than the mesh, so the loop stops at the mesh's own vertex count.
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        EXPECT_NEAR(glm::length(vertices[i].normal), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(vertices[i].normal, expected), 0.0f, 1e-5f);
    }
}

TEST_F(MeshBatchTest, AStillBatchUploadsNothing) {
    auto a = test::Band(0.0f, 2.0f, 0.5f, 4);
    auto b = test::Quad(1.0f);
    Frame([&] {
        batch.Add(1, *a, glm::mat4(1.0f), kRed);
        batch.Add(2, *b, glm::mat4(1.0f), kBlue);
    });
    // Drops the cost of the first frame, which had to send everything, so the count below belongs
    // to the second frame alone.
    gpu.ResetUploads();
    const auto before = Drawn();
    Frame([&] {
        batch.Add(1, *a, glm::mat4(1.0f), kRed);
        batch.Add(2, *b, glm::mat4(1.0f), kBlue);
    });
    EXPECT_EQ(gpu.uploads(), 0);
    EXPECT_EQ(Drawn(), before);
}

TEST_F(MeshBatchTest, AMovedMeshUploadsOnlyItsOwnVertices) {
    // The band is long on purpose: sending it again along with the quad would break the byte limit
    // below.
    auto a = test::Band(0.0f, 2.0f, 0.5f, 40);
    auto b = test::Quad(1.0f);
    Frame([&] {
        batch.Add(1, *a, glm::mat4(1.0f), kRed);
        batch.Add(2, *b, glm::mat4(1.0f), kBlue);
    });
    gpu.ResetUploads();
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -1.0f});
    Frame([&] {
        batch.Add(1, *a, glm::mat4(1.0f), kRed);
        batch.Add(2, *b, moved, kBlue);
    });
    EXPECT_EQ(Drawn(), test::Merge(MeshTriangles(*a, glm::mat4(1.0f), PackColor(kRed.color)),
                                   MeshTriangles(*b, moved, PackColor(kBlue.color))));
    // The quad's 4 vertices and 6 indices, not the band's 82 and 240.
    EXPECT_LE(gpu.uploadedBytes(), 4 * sizeof(LitVertex) + 6 * sizeof(std::uint32_t));
    // The move has to reach the GPU, so zero bytes would mean a stale quad.
    EXPECT_GT(gpu.uploadedBytes(), 0u);
}

TEST_F(MeshBatchTest, AMaterialChangeRecoloursTheMesh) {
    auto a = test::Quad(1.0f);
    Frame([&] { batch.Add(1, *a, glm::mat4(1.0f), kRed); });
    // Key, mesh and matrix repeat the frame before and only the colour differs, so the batch has
    // to notice a colour change by itself.
    Frame([&] { batch.Add(1, *a, glm::mat4(1.0f), kBlue); });
    EXPECT_EQ(Drawn(), MeshTriangles(*a, glm::mat4(1.0f), PackColor(kBlue.color)));
}

// A trail: its generator reserves room for the longest trail, then rebuilds it longer and
// shorter in place.
class MeshBatchTrail : public MeshBatchTest {
protected:
    // A band of n segments has 2 * (n + 1) vertices and 6 * n indices, so this is room for 400
    // segments.
    MeshBatchTrail() {
        trail.positions.reserve(2 * 401);
        trail.indices.reserve(6 * 400);
    }
    void Rebuild(int segments) {
        const auto band = test::Band(0.0f, 0.01f * static_cast<float>(segments), 0.2f, segments);
        // Copying into a vector with enough capacity reuses its storage, so the room reserved in
        // the constructor outlasts the rebuilds. Swapping in the band's own vectors would bring
        // their smaller capacity along.
        trail.positions = band->positions;
        trail.indices = band->indices;
        // Key and mesh object stay the same across rebuilds, so the version is what marks the
        // content as new.
        ++trail.version;
    }
    // The second mesh is there as a neighbour: a trail that wrote beyond its slot could damage it,
    // and the comparison with Expected() would show that.
    void Show() {
        Frame([&] {
            batch.Add(7, trail, glm::mat4(1.0f), kRed);
            batch.Add(8, *other, glm::mat4(1.0f), kBlue);
        });
    }
    std::vector<test::DrawnTriangle> Expected() const {
        return test::Merge(MeshTriangles(trail, glm::mat4(1.0f), PackColor(kRed.color)),
                           MeshTriangles(*other, glm::mat4(1.0f), PackColor(kBlue.color)));
    }

    std::shared_ptr<Mesh> other = test::Quad(0.5f);
    Mesh trail;
};

TEST_F(MeshBatchTrail, RebuildsWithinItsRoomKeepTheSlot) {
    Rebuild(100);
    Show();
    const std::size_t extent = batch.vertexExtent();
    // The sizes go above and below the first 100 segments. The longest, 149, needs 300 vertices,
    // well within the 802 reserved.
    for (int segments : {140, 60, 120, 5, 149}) {
        Rebuild(segments);
        Show();
        EXPECT_EQ(batch.vertexExtent(), extent) << segments;
        // Two triangles for each segment plus two for the quad: 60 segments give 122.
        EXPECT_EQ(batch.triangles(), static_cast<std::uint64_t>(2 * segments + 2)) << segments;
        EXPECT_EQ(Drawn(), Expected()) << segments;
    }
}

TEST_F(MeshBatchTrail, GrowingStepByStepDrawsRightAndWastesLittle) {
    // Runs from 2 to 394 segments, so the trail passes through many sizes without ever exceeding
    // its reserved room.
    for (int segments = 2; segments <= 400; segments += 7) {
        Rebuild(segments);
        Show();
        ASSERT_EQ(Drawn(), Expected()) << segments;
        // Degenerate filler (room to grow, room left behind): a bounded share of what is drawn.
        EXPECT_LE(batch.drawIndexCount(), 3 * batch.triangles() * 9 / 4 + 1280) << segments;
    }
}

TEST_F(MeshBatchTest, AMeshOutgrowingItsSlotMovesAndStillDrawsOnce) {
    auto first = test::Quad(0.5f);
    auto second = test::Quad(0.25f);
    Mesh grower = *test::Band(0.0f, 1.0f, 0.2f, 2);
    Frame([&] {
        batch.Add(1, *first, glm::mat4(1.0f), kRed);
        batch.Add(2, grower, glm::mat4(1.0f), kRed);
        batch.Add(3, *second, glm::mat4(1.0f), kBlue);
    });
    // The mesh goes from 6 vertices and 12 indices to 62 and 180, with a neighbour added on either
    // side of it.
    const auto bigger = test::Band(0.0f, 3.0f, 0.2f, 30);
    grower.positions = bigger->positions;
    grower.indices = bigger->indices;
    // Asks the vectors to give up spare capacity, so that the mesh brings as little room to grow
    // as possible.
    grower.positions.shrink_to_fit();
    grower.indices.shrink_to_fit();
    ++grower.version;
    Frame([&] {
        batch.Add(1, *first, glm::mat4(1.0f), kRed);
        batch.Add(2, grower, glm::mat4(1.0f), kRed);
        batch.Add(3, *second, glm::mat4(1.0f), kBlue);
    });
    auto expected = test::Merge(MeshTriangles(*first, glm::mat4(1.0f), PackColor(kRed.color)),
                                MeshTriangles(grower, glm::mat4(1.0f), PackColor(kRed.color)));
    expected =
        test::Merge(expected, MeshTriangles(*second, glm::mat4(1.0f), PackColor(kBlue.color)));
    // Triangles left behind in the old slot would show up here as extras, and an overwritten
    // neighbour as a mismatch.
    EXPECT_EQ(Drawn(), expected);
    EXPECT_EQ(batch.triangles(),
              first->triangleCount() + grower.triangleCount() + second->triangleCount());
}

TEST_F(MeshBatchTest, MeshesNoLongerAddedVanishAndTheirRoomIsReused) {
    auto a = test::Quad(1.0f);
    auto b = test::Quad(0.5f);
    auto c = test::Quad(0.25f);
    Frame([&] {
        batch.Add(1, *a, glm::mat4(1.0f), kRed);
        batch.Add(2, *b, glm::mat4(1.0f), kBlue);
        batch.Add(3, *c, glm::mat4(1.0f), kRed);
    });
    // The extent with three quads in place; refilling the gap must bring it back to exactly this.
    const std::size_t extent = batch.vertexExtent();
    Frame([&] {
        batch.Add(1, *a, glm::mat4(1.0f), kRed);
        batch.Add(3, *c, glm::mat4(1.0f), kRed);
    });
    EXPECT_EQ(Drawn(), test::Merge(MeshTriangles(*a, glm::mat4(1.0f), PackColor(kRed.color)),
                                   MeshTriangles(*c, glm::mat4(1.0f), PackColor(kRed.color))));
    EXPECT_EQ(batch.triangles(), 4u);
    auto d = test::Quad(2.0f);  // same size as b: takes its place
    // Key 4 is new and is added between two old keys, so the order of the adds differs from the
    // order of the keys.
    Frame([&] {
        batch.Add(1, *a, glm::mat4(1.0f), kRed);
        batch.Add(4, *d, glm::mat4(1.0f), kBlue);
        batch.Add(3, *c, glm::mat4(1.0f), kRed);
    });
    // An unchanged extent shows that the new quad took the freed slot instead of being appended.
    EXPECT_EQ(batch.vertexExtent(), extent);
    EXPECT_EQ(batch.meshCount(), 3u);
    EXPECT_EQ(batch.triangles(), 6u);
    // A frame without adds has to leave nothing to draw, not repeat the last content.
    Frame([] {});
    EXPECT_EQ(batch.drawIndexCount(), 0u);
    EXPECT_EQ(batch.triangles(), 0u);
}

TEST_F(MeshBatchTest, ManyComingAndGoingMeshesDoNotGrowTheBuffersForever) {
    std::vector<std::shared_ptr<Mesh>> meshes;
    // Sizes run from 200 to 459 segments, so a freed slot often does not fit the next mesh
    // exactly.
    for (int i = 0; i < 8; ++i) meshes.push_back(test::Band(0.0f, 1.0f, 0.1f, 200 + 37 * i));
    std::size_t largest = 0;
    for (int round = 0; round < 200; ++round) {
        // The key round * 8 + i never repeats, so each round drops the keys of the last one and
        // brings in new ones, even for the same meshes.
        Frame([&] {
            for (int i = 0; i < 8; ++i)
                if ((round + i) % 3 != 0)
                    batch.Add(static_cast<std::uint64_t>(round * 8 + i), *meshes[i],
                              glm::mat4(1.0f), kRed);
        });
        largest = std::max(largest, batch.vertexExtent());
    }
    std::size_t all = 0;
    for (const auto& m : meshes) all += m->vertexCount();
    // The eight bands have 5288 vertices together, which puts the limit at 17912, however many
    // rounds are run.
    EXPECT_LT(largest, 3 * all + 2048);
    // Only the last round, 199, is still in the batch. It skips i = 2 and i = 5, as 201 and 204
    // divide by 3, so six meshes count.
    std::uint64_t expected = 0;
    for (int i = 0; i < 8; ++i)
        if ((199 + i) % 3 != 0) expected += meshes[i]->triangleCount();
    EXPECT_EQ(batch.triangles(), expected);
}

// Keys that come and go in every pattern (consecutive ids, ids far apart, one key leaving the
// middle of a run of neighbours) each keep drawing their own mesh, once.
TEST_F(MeshBatchTest, EachKeyKeepsItsOwnMeshWhileOthersComeAndGo) {
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int i = 0; i < 96; ++i)
        meshes.push_back(test::Band(0.0f, 0.1f * (1 + i % 7), 0.1f, 2 + i % 5));
    const auto key = [](int i) {
        // The first 64 keys are the even numbers 2 to 128; the others are multiples of 2^40, which
        // still fit in 64 bits at i = 95.
        return i < 64 ? static_cast<std::uint64_t>(2 * i + 2) : (std::uint64_t{1} << 40) * i;
    };
    std::uint32_t state = 12345u;
    for (int round = 0; round < 60; ++round) {
        std::vector<int> shown;
        for (int i = 0; i < 96; ++i) {
            // Unsigned arithmetic wraps without error, and the fixed seed gives the same pattern
            // of visible meshes on each run.
            state = state * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of such a generator repeat in short cycles.
            // About two thirds of the meshes are kept.
            if ((state >> 24) % 3 != 0) shown.push_back(i);
        }
        Frame([&] {
            for (int i : shown) {
                const glm::mat4 at = glm::translate(glm::mat4(1.0f), {0.0f, 0.3f * i, 0.0f});
                batch.Add(key(i), *meshes[i], at, i % 2 ? kRed : kBlue);
            }
        });
        std::vector<test::DrawnTriangle> expected;
        for (int i : shown) {
            // The same expression as in the adds, so both sides round alike and can be compared
            // for equality.
            const glm::mat4 at = glm::translate(glm::mat4(1.0f), {0.0f, 0.3f * i, 0.0f});
            expected = test::Merge(
                expected, MeshTriangles(*meshes[i], at, PackColor((i % 2 ? kRed : kBlue).color)));
        }
        // Stops at the first wrong round, since later rounds build on the same batch state.
        ASSERT_EQ(Drawn(), expected) << "round " << round;
        ASSERT_EQ(batch.meshCount(), shown.size()) << "round " << round;
    }
}

// Reserving remakes the GPU buffers: what they held goes up again, unchanged meshes included.
TEST_F(MeshBatchTest, ReservingKeepsWhatIsDrawnAndLaterFramesUploadNoMoreThanChanged) {
    auto a = test::Band(0.0f, 2.0f, 0.5f, 40);
    auto b = test::Quad(1.0f);
    const auto both = [&] {
        batch.Add(1, *a, glm::mat4(1.0f), kRed);
        batch.Add(2, *b, glm::mat4(1.0f), kBlue);
    };
    const auto expected = test::Merge(MeshTriangles(*a, glm::mat4(1.0f), PackColor(kRed.color)),
                                      MeshTriangles(*b, glm::mat4(1.0f), PackColor(kBlue.color)));
    Frame(both);
    // Called between two frames while the batch already holds both meshes, so their content has to
    // survive the change of buffers.
    batch.Reserve(16, 50000, 200000);
    Frame(both);
    EXPECT_EQ(Drawn(), expected);
    // The backend stores bytes, hence the vertex count times the vertex size.
    EXPECT_GE(gpu.buffer(batch.vertexBuffer())->data.size(), 50000 * sizeof(LitVertex));
    // The frame after Reserve may send everything again; only the one after that has to be free of
    // uploads.
    gpu.ResetUploads();
    Frame(both);
    EXPECT_EQ(gpu.uploads(), 0);
    // Shrinking keeps the GPU buffers as large as reserved.
    Frame([&] { batch.Add(2, *b, glm::mat4(1.0f), kBlue); });
    EXPECT_EQ(Drawn(), MeshTriangles(*b, glm::mat4(1.0f), PackColor(kBlue.color)));
    EXPECT_GE(gpu.buffer(batch.vertexBuffer())->data.size(), 50000 * sizeof(LitVertex));
    EXPECT_GE(gpu.buffer(batch.indexBuffer())->data.size(), 200000 * sizeof(std::uint32_t));
}

TEST_F(MeshBatchTest, EmptyMeshesAreIgnored) {
    Mesh empty;
    auto a = test::Quad(1.0f);
    Frame([&] {
        // The empty mesh has a key of its own, yet it must neither count as a mesh nor disturb the
        // one added after it.
        batch.Add(1, empty, glm::mat4(1.0f), kRed);
        batch.Add(2, *a, glm::mat4(1.0f), kRed);
    });
    EXPECT_EQ(batch.meshCount(), 1u);
    EXPECT_EQ(Drawn(), MeshTriangles(*a, glm::mat4(1.0f), PackColor(kRed.color)));
}

}  // namespace
}  // namespace tp
