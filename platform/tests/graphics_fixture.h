#ifndef TAVRO_TESTS_GRAPHICS_FIXTURE_H
#define TAVRO_TESTS_GRAPHICS_FIXTURE_H
// graphics.library opened once per test binary by name, as a module would open it. Its
// base lives for the whole run, so opening it inside a test would count as memory left
// behind.
#include <system_fixture.h>
#include <proto/graphics.h>

namespace tavro::testing {

class GraphicsTest : public SystemTest {
protected:
    static void SetUpTestSuite() {
        base_ = IExec->OpenLibrary("graphics.library", 54);
        ASSERT_NE(base_, nullptr);
        IGraphics = reinterpret_cast<GfxIFace *>(IExec->GetInterface(base_, "main", 1, nullptr));
        ASSERT_NE(IGraphics, nullptr);
        GfxBase = reinterpret_cast<struct GfxBase *>(base_);
    }
    static void TearDownTestSuite() {
        IExec->DropInterface(reinterpret_cast<Interface *>(IGraphics));
        IExec->CloseLibrary(base_);
        IGraphics = nullptr;
        GfxBase = nullptr;
    }
    static inline Library *base_ = nullptr;
};

// Replaces one slot of the graphics interface for the life of the object.
class ReplacedMethod {
public:
    ReplacedMethod(LONG offset, APTR fn) : offset_(offset) {
        old_ = IExec->SetMethod(reinterpret_cast<Interface *>(IGraphics), offset, fn);
    }
    ~ReplacedMethod() { IExec->SetMethod(reinterpret_cast<Interface *>(IGraphics), offset_, old_); }
    APTR old() const { return old_; }

private:
    LONG offset_;
    APTR old_;
};

} // namespace tavro::testing

#endif
