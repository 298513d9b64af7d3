#ifndef PIXELENGINE_TESTS_ENGINE_FIXTURE_H
#define PIXELENGINE_TESTS_ENGINE_FIXTURE_H
// Engine tests: a booted system, the engine started for the emulated processor (whose
// vector unit the kernel reports as it is), and helpers for surfaces over test buffers.
#include <hw_fixture.h>
#include <tavro/library_interface.h>
#include <pixelengine/engine.h>
#include <pixelengine/surface.h>
#include <exec/execbase.h>
#include <interfaces/utility.h>
#include <cstdlib>
#include <vector>

namespace pixelengine::testing {

inline bool HostHasVectorUnit() {
    ULONG vector = VECTORTYPE_NONE;
    IExec->GetCPUInfoTags(GCIT_VectorUnit, ULONG(&vector), TAG_DONE);
    return vector == VECTORTYPE_ALTIVEC;
}

class EngineTest : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        utilityBase_.open("utility.library", 0);
        ASSERT_NE(utilityBase_.library(), nullptr);
        utility_ = utilityBase_.get();
        ASSERT_NE(utility_, nullptr);
        vector_ = HostHasVectorUnit();
        UseCpu(CPUTYPE_PPC7447);
    }
    void TearDown() override {
        StopPixelEngine();
        tavro::SetCPU(CPUTYPE_PPC7447, vector_ ? VECTORTYPE_ALTIVEC : VECTORTYPE_NONE);
        utilityBase_.close();
        HardwareTest::TearDown();
    }
    // Starts the engine as on a processor of this model with the emulated vector unit.
    void UseCpu(ULONG model) {
        StopPixelEngine();
        tavro::SetCPU(model, vector_ ? VECTORTYPE_ALTIVEC : VECTORTYPE_NONE);
        ASSERT_TRUE(StartPixelEngine(IExec, utility_, mmu_));
    }
    tavro::LibraryInterface<UtilityIFace> utilityBase_;
    UtilityIFace *utility_ = nullptr;
    bool vector_ = false;
};

// Bytes of a test picture, reproducible from its seed.
inline std::vector<UBYTE> Noise(size_t n, unsigned seed) {
    std::vector<UBYTE> v(n);
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        v[i] = UBYTE(seed >> 16);
    }
    return v;
}

inline SurfaceInfo Surface(void *memory, WORD bytesPerRow, ULONG format) {
    SurfaceInfo s{};
    s.Memory = ULONG(uintptr_t(memory));
    s.BytesPerRow = bytesPerRow;
    s.Format = format;
    return s;
}

} // namespace pixelengine::testing

#endif
