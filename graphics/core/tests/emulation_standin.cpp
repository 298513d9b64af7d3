// A legacy-interfaces library for the tests of the old interfaces' libraries: every slot
// of its "main" from 4 on answers 1000 + its slot number, so a test sees which slot
// was copied where. Its version comes from the build (an old and a current one).
#include <tavro/frame.h>
#include <array>
#include <utility>

namespace {

constexpr int kSlots = 69; // up to byte offset 332

ULONG NoCount(Interface *) { return 0; }
template <int K> ULONG Answer(Interface *) { return 1000 + K; }

template <int... K> constexpr auto Vector(std::integer_sequence<int, K...>) {
    return std::array<APTR, kSlots + 1>{reinterpret_cast<APTR>(NoCount), reinterpret_cast<APTR>(NoCount), nullptr,
                                        nullptr, reinterpret_cast<APTR>(Answer<K + 4>)...,
                                        reinterpret_cast<APTR>(-1)};
}
const auto kVector = Vector(std::make_integer_sequence<int, kSlots - 4>());

const FrameSpecRecord kSpec = {
    .name = "emulation.library",
    .versionText = "$VER: emulation.library (test stand-in)",
    .version = EMULATION_STANDIN_VERSION,
    .revision = EMULATION_STANDIN_REVISION,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .mainVector = kVector.data(),
};

} // namespace

TAVRO_MODULE(kSpec);
