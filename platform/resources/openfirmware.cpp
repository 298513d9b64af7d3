// The Open Firmware stand-in: a device tree that the host (a test) fills in. The resource
// exists only once the host has switched it on, as on machines that have the firmware.
#include <resources/openfirmware.h>
#include <tavro/host.h>
#include "../core/platform_library.h"
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <tavro/vectors.h>

namespace tavro {
namespace {

// Keeps a map from node path to a list of named byte values and hands out raw pointers into it as
// handles. The host fills the tree with SetFirmwareProperty; callers find a node, step through its
// properties or look one up by name, then copy out its name or value. Map and list elements do not
// move when others are added, and nothing here removes one, so handles stay valid. The tree and
// the library's registration are independent of each other.
constexpr char kLogName[] = "openfirmware";

struct Property;
struct DeviceNode {
    std::list<Property> properties; // stable addresses: handles point at the elements
};
struct Property {
    // Leads back to the owning node, so NextProperty can find the list from a property handle
    // alone.
    DeviceNode *node;
    std::string name;
    std::vector<UBYTE> value;
};

std::mutex gLock;
std::map<std::string, DeviceNode> gTree;

// The path must match a stored key exactly; no parent or partial path is tried.
APTR FindDeviceNode(OFIFace *, CONST_STRPTR path) {
    std::lock_guard<std::mutex> g(gLock);
    auto it = path ? gTree.find(path) : gTree.end();
    return it == gTree.end() ? nullptr : &it->second;
}

APTR FirstProperty(OFIFace *, APTR node) {
    auto *n = static_cast<DeviceNode *>(node);
    std::lock_guard<std::mutex> g(gLock);
    return n && !n->properties.empty() ? &n->properties.front() : nullptr;
}

// Searches the node's list for the element at this address, since the handle is a plain pointer
// and not an iterator. The last property gives null, which ends a walk begun with FirstProperty.
APTR NextProperty(OFIFace *, APTR property) {
    auto *p = static_cast<Property *>(property);
    if (!p) return nullptr;
    std::lock_guard<std::mutex> g(gLock);
    for (auto it = p->node->properties.begin(); it != p->node->properties.end(); ++it)
        if (&*it == p) return ++it == p->node->properties.end() ? nullptr : &*it;
    return nullptr;
}

APTR FindProperty(OFIFace *, APTR node, CONST_STRPTR name) {
    auto *n = static_cast<DeviceNode *>(node);
    if (!n || !name) return nullptr;
    std::lock_guard<std::mutex> g(gLock);
    for (Property &p : n->properties)
        if (p.name == name) return &p;
    return nullptr;
}

// With no buffer, the length of the name; else the name copied (cut to fit, terminated).
ULONG GetPropertyName(OFIFace *, APTR property, STRPTR buffer, ULONG size) {
    auto *p = static_cast<Property *>(property);
    if (!p) return 0;
    // This length leaves out the terminator, so a buffer for the whole name needs one byte more.
    // Returning on size 0 also keeps size - 1 below from wrapping round.
    if (!buffer || !size) return ULONG(p->name.size());
    // A 10-character name in a 5-byte buffer gives n = 4: four characters, a terminator, and a
    // return of 4.
    ULONG n = ULONG(p->name.size()) < size - 1 ? ULONG(p->name.size()) : size - 1;
    memcpy(buffer, p->name.data(), n);
    buffer[n] = 0;
    return n;
}

ULONG GetPropertyLength(OFIFace *, APTR property) {
    auto *p = static_cast<Property *>(property);
    return p ? ULONG(p->value.size()) : 0;
}

ULONG GetPropertyValue(OFIFace *, APTR property, APTR buffer, ULONG size) {
    auto *p = static_cast<Property *>(property);
    if (!p || !buffer) return 0;
    // An 8-byte value read with size 4 copies and returns 4; GetPropertyLength tells the full
    // length.
    ULONG n = ULONG(p->value.size()) < size ? ULONG(p->value.size()) : size;
    memcpy(buffer, p->value.data(), n);
    return n;
}

Library *Create() {
    static const APTR *const vector =
        frame::MainVector<OFIFace, 11, kLogName, frame::Counting::Kernel,
                                 TAVRO_SLOT(OFIFace, FindDeviceNode, FindDeviceNode),
                                 TAVRO_SLOT(OFIFace, FirstProperty, FirstProperty),
                                 TAVRO_SLOT(OFIFace, NextProperty, NextProperty),
                                 TAVRO_SLOT(OFIFace, FindProperty, FindProperty),
                                 TAVRO_SLOT(OFIFace, GetPropertyName, GetPropertyName),
                                 TAVRO_SLOT(OFIFace, GetPropertyLength, GetPropertyLength),
                                 TAVRO_SLOT(OFIFace, GetPropertyValue, GetPropertyValue)>;
    PlatformLibrarySpec spec = LibrarySpec(OPENFIRMWARENAME, 53, 1, "openfirmware.resource 53.1 (21.12.2026)",
                                           sizeof(Library), NT_RESOURCE, vector);
    return MakePlatformLibrary(spec);
}

} // namespace

void EnableOpenFirmware() { RegisterBuiltinLibrary(OPENFIRMWARENAME, Create); }

void SetFirmwareProperty(const char *nodePath, const char *name, const void *value, ULONG length) {
    std::lock_guard<std::mutex> g(gLock);
    // Creates the node on first use, but not its parents: setting a property on /a/b adds no /a.
    DeviceNode &node = gTree[nodePath];
    const auto *bytes = static_cast<const UBYTE *>(value);
    for (Property &p : node.properties) {
        if (p.name == name) {
            // Replaced in place, so the property keeps its handle and its position in the list.
            p.value.assign(bytes, bytes + length);
            return;
        }
    }
    // New properties go at the end, so a walk meets them in the order they were first set.
    node.properties.push_back({&node, name, std::vector<UBYTE>(bytes, bytes + length)});
}

} // namespace tavro
