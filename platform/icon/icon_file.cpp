// The ".info" format: big-endian, one fixed header, then the optional parts in a fixed
// order, each marked by a bit of the header's part mask.
#include "icon_file.h"

namespace tavro::icon {
namespace {

// Turns the bytes of an icon file into an IconRecord and back. DecodeIcon pulls values through a
// Reader whose failure flag sticks, so it can read a run of fields and test once, and it gives up
// the whole record when something is out of range. EncodeIcon walks the same parts in the same
// order through a Writer, so a change of layout on one side needs the same change on the other.
// ValidChunky holds the rules for chunky images and also passes judgement on those just read.
constexpr UWORD kFormatVersion = 1;

// These bits are stored in files, so a part must keep its value.
enum PartBits : UBYTE {
    kHasDefaultTool = 1 << 0,
    kHasToolWindow = 1 << 1,
    kHasToolTypes = 1 << 2,
    kHasDrawer = 1 << 3,
    kHasNormalImage = 1 << 4,
    kHasSelectedImage = 1 << 5,
    kHasChunkyImages = 1 << 6,
};
// Bits 0 to 6. DecodeIcon refuses a mask with bit 7 set, since the length of an unknown part
// cannot be told.
constexpr UBYTE kKnownParts = 0x7F;

// Reads forward over bytes it does not own, so the vector must outlive the reader. After a failure
// ok() stays false and further numbers read as 0.
class Reader {
public:
    explicit Reader(const std::vector<UBYTE> &bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    ULONG take(size_t n) {
        // pos_ never passes the size, so the subtraction cannot wrap. A read that does not fit
        // leaves the position where it was.
        if (!ok_ || bytes_.size() - pos_ < n) {
            ok_ = false;
            return 0;
        }
        ULONG v = 0;
        for (size_t i = 0; i < n; i++) v = (v << 8) | bytes_[pos_++];
        return v;
    }
    UBYTE u8() { return UBYTE(take(1)); }
    UWORD u16() { return UWORD(take(2)); }
    ULONG u32() { return take(4); }
    // A 16-bit length, then that many characters with no terminator.
    std::string text() {
        UWORD length = u16();
        // Tested before the characters are touched: with 10 bytes left, a length of 11 fails.
        if (length > kMaxText || bytes_.size() - pos_ < length) ok_ = false;
        if (!ok_) return {};
        std::string s(reinterpret_cast<const char *>(&bytes_[pos_]), length);
        pos_ += length;
        // A zero inside would make the text end early for code that takes it as a C string.
        if (s.find('\0') != std::string::npos) ok_ = false;
        return s;
    }
    void fail() { ok_ = false; }

private:
    const std::vector<UBYTE> &bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class Writer {
public:
    void put(ULONG v, size_t n) {
        // Highest byte first: put(0x1234, 2) appends 0x12, then 0x34. Testing before the decrement
        // lets the unsigned index stop after 0.
        for (size_t i = n; i-- > 0;) bytes.push_back(UBYTE(v >> (8 * i)));
    }
    void text(const std::string &s) {
        // Longer text is cut to 4096 characters, the most Reader::text accepts.
        size_t length = s.size() < kMaxText ? s.size() : kMaxText;
        put(length, 2);
        bytes.insert(bytes.end(), s.begin(), s.begin() + length);
    }
    std::vector<UBYTE> bytes;
};

std::optional<PlanarImage> ReadImage(Reader &in) {
    PlanarImage image;
    image.width = in.u16();
    image.height = in.u16();
    image.depth = in.u8();
    // A filler byte that WriteImage stores as 0; it is read only to keep the position right.
    in.u8();
    // Comes before the reserve, so a bad header can ask for at most 1024 * 1024 / 16 * 8 = 524288
    // words.
    if (!in.ok() || !image.width || !image.height || image.width > kMaxImageSide || image.height > kMaxImageSide ||
        !image.depth || image.depth > kMaxImageDepth)
        return std::nullopt;
    // Rows are padded to whole words: 20 pixels take 2 words, so 20 by 10 at depth 2 is 2 * 10 * 2
    // = 40 words.
    size_t words = PlaneWords(image.width, image.height) * image.depth;
    image.planes.reserve(words);
    for (size_t i = 0; i < words && in.ok(); i++) image.planes.push_back(in.u16());
    if (!in.ok()) return std::nullopt;
    return image;
}

void WriteImage(Writer &out, const PlanarImage &image) {
    out.put(image.width, 2);
    out.put(image.height, 2);
    out.put(image.depth, 1);
    out.put(0, 1);
    size_t words = PlaneWords(image.width, image.height) * image.depth;
    // Missing words go out as 0 and surplus ones are left out, so the data has the length its
    // header implies.
    for (size_t i = 0; i < words; i++) out.put(i < image.planes.size() ? image.planes[i] : 0, 2);
}

// A chunky image: width, height, transparent colour (signed), aspect, palette size, the
// palette's triples, then the pixels.
std::optional<ChunkyImage> ReadChunky(Reader &in, UBYTE kind) {
    ChunkyImage image;
    image.width = in.u16();
    image.height = in.u16();
    // The cast brings the sign back: a stored 0xFFFF becomes -1, where the plain UWORD would give
    // 65535.
    image.transparent = WORD(in.u16());
    image.aspect = in.u8();
    const UWORD paletteSize = in.u16();
    // The last test ties palette to kind: a direct image must have none, a palette-mapped one at
    // least one entry.
    if (!in.ok() || !image.width || !image.height || image.width > kMaxChunkySide || image.height > kMaxChunkySide ||
        paletteSize > 256 || (kind == ICONIMAGE_DIRECT) != (paletteSize == 0))
        return std::nullopt;
    for (size_t i = 0; i < size_t(paletteSize) * 3 && in.ok(); i++) image.palette.push_back(in.u8());
    const size_t bytes = size_t(image.width) * image.height * BytesPerPixel(kind);
    image.pixels.reserve(bytes);
    for (size_t i = 0; i < bytes && in.ok(); i++) image.pixels.push_back(in.u8());
    // Only now can pixel values and the transparent number be held against the palette.
    if (!in.ok() || !ValidChunky(kind, image)) return std::nullopt;
    return image;
}

// The palette must hold whole triples: the count is its size divided by 3, yet all its bytes are
// written.
void WriteChunky(Writer &out, const ChunkyImage &image) {
    out.put(image.width, 2);
    out.put(image.height, 2);
    out.put(UWORD(image.transparent), 2);
    out.put(image.aspect, 1);
    out.put(image.palette.size() / 3, 2);
    for (UBYTE b : image.palette) out.put(b, 1);
    for (UBYTE b : image.pixels) out.put(b, 1);
}

} // namespace

bool ValidChunky(UBYTE kind, const ChunkyImage &image) {
    if (kind != ICONIMAGE_PALETTEMAPPED && kind != ICONIMAGE_DIRECT) return false;
    if (!image.width || !image.height || image.width > kMaxChunkySide || image.height > kMaxChunkySide) return false;
    if (image.pixels.size() != size_t(image.width) * image.height * BytesPerPixel(kind)) return false;
    // Direct pixels carry their own alpha, so a palette or a transparent colour number is refused.
    if (kind == ICONIMAGE_DIRECT) return image.palette.empty() && image.transparent == -1;
    const size_t colours = image.palette.size() / 3;
    if (image.palette.size() % 3 || colours < 1 || colours > 256) return false;
    // With 4 colours, -1 to 3 pass; -1 names no palette entry.
    if (image.transparent < -1 || image.transparent >= LONG(colours)) return false;
    for (UBYTE p : image.pixels)
        if (p >= colours) return false;
    return true;
}

// Nothing is returned until the last part has been read, so a caller gets a full record or none.
std::optional<IconRecord> DecodeIcon(const std::vector<UBYTE> &bytes) {
    if (bytes.size() > kMaxFileSize) return std::nullopt;
    Reader in(bytes);
    if (in.u16() != WB_DISKMAGIC || in.u16() != kFormatVersion) return std::nullopt;
    IconRecord icon;
    icon.type = in.u8();
    UBYTE parts = in.u8();
    icon.gadgetWidth = in.u16();
    icon.gadgetHeight = in.u16();
    icon.gadgetFlags = in.u16();
    icon.currentX = LONG(in.u32());
    icon.currentY = LONG(in.u32());
    icon.stackSize = LONG(in.u32());
    // One test covers the 24 header bytes, because a short read anywhere among them leaves ok()
    // false.
    if (!in.ok() || icon.type < WBDISK || icon.type > WBAPPICON || (parts & ~kKnownParts)) return std::nullopt;
    if (parts & kHasDefaultTool) icon.defaultTool = in.text();
    if (parts & kHasToolWindow) icon.toolWindow = in.text();
    if (parts & kHasToolTypes) {
        // Set even when the count is 0, so that an empty array survives being read and written
        // again.
        icon.hasToolTypes = true;
        UWORD count = in.u16();
        if (count > kMaxToolTypes) return std::nullopt;
        for (UWORD i = 0; i < count && in.ok(); i++) icon.toolTypes.push_back(in.text());
    }
    if (parts & kHasDrawer) {
        // Zeroed first, as the file holds only some of the structure's fields.
        DrawerData d{};
        d.dd_NewWindow.LeftEdge = WORD(in.u16());
        d.dd_NewWindow.TopEdge = WORD(in.u16());
        d.dd_NewWindow.Width = WORD(in.u16());
        d.dd_NewWindow.Height = WORD(in.u16());
        d.dd_CurrentX = LONG(in.u32());
        d.dd_CurrentY = LONG(in.u32());
        d.dd_Flags = in.u32();
        d.dd_ViewModes = in.u16();
        icon.drawer = d;
    }
    if (parts & kHasNormalImage) {
        icon.normal = ReadImage(in);
        if (!icon.normal) return std::nullopt;
    }
    if (parts & kHasSelectedImage) {
        icon.selected = ReadImage(in);
        if (!icon.selected) return std::nullopt;
    }
    if (parts & kHasChunkyImages) {
        ChunkyImages chunky;
        chunky.kind = in.u8();
        const UBYTE count = in.u8();
        if (!in.ok() || (chunky.kind != ICONIMAGE_PALETTEMAPPED && chunky.kind != ICONIMAGE_DIRECT) || count < 1 ||
            count > 2)
            return std::nullopt;
        chunky.normal = ReadChunky(in, chunky.kind);
        if (!chunky.normal) return std::nullopt;
        // A count of 2 promises a selected image, so failing to read it refuses the file.
        if (count == 2 && !(chunky.selected = ReadChunky(in, chunky.kind))) return std::nullopt;
        icon.chunky = std::move(chunky);
    }
    // Texts, tool types and drawer data are not tested where they are read; a failure there shows
    // up here at the latest.
    if (!in.ok() || !in.atEnd()) return std::nullopt;
    return icon;
}

std::vector<UBYTE> EncodeIcon(const IconRecord &icon) {
    Writer out;
    // Each bit must be set under the same condition that writes its part below, or a reader would
    // lose its place. Chunky images count only when there is a normal one.
    UBYTE parts = (icon.defaultTool ? kHasDefaultTool : 0) | (icon.toolWindow ? kHasToolWindow : 0) |
                  (icon.hasToolTypes ? kHasToolTypes : 0) | (icon.drawer ? kHasDrawer : 0) |
                  (icon.normal ? kHasNormalImage : 0) | (icon.selected ? kHasSelectedImage : 0) |
                  (icon.chunky && icon.chunky->normal ? kHasChunkyImages : 0);
    out.put(WB_DISKMAGIC, 2);
    out.put(kFormatVersion, 2);
    out.put(icon.type, 1);
    out.put(parts, 1);
    out.put(icon.gadgetWidth, 2);
    out.put(icon.gadgetHeight, 2);
    out.put(icon.gadgetFlags, 2);
    out.put(ULONG(icon.currentX), 4);
    out.put(ULONG(icon.currentY), 4);
    out.put(ULONG(icon.stackSize), 4);
    if (icon.defaultTool) out.text(*icon.defaultTool);
    if (icon.toolWindow) out.text(*icon.toolWindow);
    if (icon.hasToolTypes) {
        // Tool types past the first 256 are dropped, as DecodeIcon refuses a larger count.
        size_t count = icon.toolTypes.size() < kMaxToolTypes ? icon.toolTypes.size() : kMaxToolTypes;
        out.put(count, 2);
        for (size_t i = 0; i < count; i++) out.text(icon.toolTypes[i]);
    }
    if (icon.drawer) {
        const DrawerData &d = *icon.drawer;
        out.put(UWORD(d.dd_NewWindow.LeftEdge), 2);
        out.put(UWORD(d.dd_NewWindow.TopEdge), 2);
        out.put(UWORD(d.dd_NewWindow.Width), 2);
        out.put(UWORD(d.dd_NewWindow.Height), 2);
        out.put(ULONG(d.dd_CurrentX), 4);
        out.put(ULONG(d.dd_CurrentY), 4);
        out.put(d.dd_Flags, 4);
        out.put(d.dd_ViewModes, 2);
    }
    if (icon.normal) WriteImage(out, *icon.normal);
    if (icon.selected) WriteImage(out, *icon.selected);
    if (icon.chunky && icon.chunky->normal) {
        out.put(icon.chunky->kind, 1);
        out.put(icon.chunky->selected ? 2 : 1, 1);
        WriteChunky(out, *icon.chunky->normal);
        if (icon.chunky->selected) WriteChunky(out, *icon.chunky->selected);
    }
    return out.bytes;
}

} // namespace tavro::icon
