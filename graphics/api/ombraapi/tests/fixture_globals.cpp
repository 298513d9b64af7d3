// The libraries the fixture opens, as the tests' files call them.
#include "ombraapi_fixture.h"

struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct LayersIFace *ILayers = nullptr;
