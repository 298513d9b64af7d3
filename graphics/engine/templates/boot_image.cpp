// The boot picture's palette list and packed rows.
#include <pixelengine/boot_image.h>
#include "../memory/memory_access.h"

namespace pixelengine {

// Decodes the boot picture's two parts: a list of colour groups ended by a header that is zero or
// negative, and rows packed in byte runs. EachBootColour walks the list, hands each usable colour
// to a callback and returns false only if the callback stops it; ReadBootPalette uses it to fill a
// palette. BootImageFits checks a descriptor and the picture's size, and UnpackBootImage expands
// the rows, returning how many were completed.
bool EachBootColour(const ULONG *list, ULONG bytes, BootColourVisit visit, void *context) {
    ULONG words = bytes / 4;
    for (;;) {
        if (words == 0) return true; // the list's room ends before its end mark
        const LONG header = LONG(mem::LoadBE32(list++));
        words--;
        if (header <= 0) return true;
        // The high half is the count, the low half the first entry: 0x00020005 sets entries 5 and
        // 6.
        const LONG count = LONG(WORD(header >> 16)), first = header & 0xFFFF;
        // Dividing the room by three avoids multiplying a count not yet checked.
        if (count > 0 && ULONG(count) > words / 3) return true; // a group cut off by the room
        if (count > 0) words -= ULONG(count) * 3;
        for (LONG j = 0; j < count; j++, list += 3) {
            if (first + j > 255) continue; // the colour map has 256 entries
            if (!visit(context, ULONG(first + j), UBYTE(mem::LoadBE32(list) >> 24), UBYTE(mem::LoadBE32(list + 1) >> 24),
                       UBYTE(mem::LoadBE32(list + 2) >> 24)))
                return false;
        }
    }
}

ULONG ReadBootPalette(const ULONG *list, ULONG bytes, UBYTE (*palette)[3]) {
    struct Fill {
        UBYTE (*palette)[3];
        ULONG set;
    } fill{palette, 0};
    EachBootColour(
        list, bytes,
        [](void *context, ULONG entry, UBYTE r, UBYTE g, UBYTE b) {
            auto *f = static_cast<Fill *>(context);
            f->palette[entry][0] = r, f->palette[entry][1] = g, f->palette[entry][2] = b;
            // This counts stores, so an entry listed twice counts twice. Entries not listed keep
            // their old bytes.
            f->set++;
            return true;
        },
        &fill);
    return fill.set;
}

bool BootImageFits(const BootImageDescriptor *d) {
    if (d->kind != kBootImageKind || !d->palette || !d->image) return false;
    const UBYTE *image = reinterpret_cast<const UBYTE *>(uintptr_t(d->image));
    return mem::LoadBE16(image) <= kBootImageWidth && mem::LoadBE16(image + 2) <= kBootImageHeight;
}

ULONG UnpackBootImage(const UBYTE *image, ULONG size, UBYTE *base, LONG bytesPerRow, void (*zero)(APTR, ULONG)) {
    if (size < 4 || bytesPerRow < kBootImageWidth) return 0;
    const LONG width = mem::LoadBE16(image), height = mem::LoadBE16(image + 2);
    if (width > kBootImageWidth || height > kBootImageHeight) return 0;
    const UBYTE *p = image + 4, *const end = image + size;
    UBYTE *row = base;
    if (width != kBootImageWidth || height != kBootImageHeight) {
        zero(base, ULONG(bytesPerRow) * kBootImageHeight);
        // Centres a smaller picture: one 20 pixels narrower starts 10 bytes in.
        row = base + ((kBootImageHeight - height) / 2) * bytesPerRow + (kBootImageWidth - width) / 2;
    }
    for (LONG r = 0; r < height; r++, row += bytesPerRow) {
        for (LONG x = 0; x < width;) {
            if (p == end) return ULONG(r);
            const BYTE n = BYTE(*p++);
            if (n == -128) continue;
            if (n >= 0) {
                // A control byte of 0 to 127 copies n + 1 bytes: 3 copies four. No run may cross
                // the row's end.
                if (x + n + 1 > width || end - p < n + 1) return ULONG(r);
                for (LONG k = 0; k <= n; k++) row[x++] = *p++;
            } else {
                // A negative n repeats one byte 1 - n times: -3 writes four.
                if (x + 1 - n > width || p == end) return ULONG(r);
                const UBYTE v = *p++;
                for (LONG k = 0; k < 1 - n; k++) row[x++] = v;
            }
        }
    }
    return ULONG(height);
}

} // namespace pixelengine
