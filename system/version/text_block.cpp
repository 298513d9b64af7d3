// The table of built-in texts, made at compile time from the build's settings, and the
// walk that finds a text in it.
#include "text_block.h"
#include <interfaces/version.h>
#include <array>

#ifndef VERSION_RELEASE_TEXT
#error "the build gives the four texts"
#endif
#ifndef VERSION_MAKER_ID
#define VERSION_MAKER_ID VersionMakerText
#endif

namespace version {
namespace {

struct Record {
    ULONG id;
    UWORD stored; // bytes kept for the text: its NUL and padding included
    const char *text;
};

constexpr Record kRecords[] = {
    {0, 2, ""},
    {VersionReleaseText, 24, VERSION_RELEASE_TEXT},
    {VersionSystemNameText, 24, VERSION_SYSTEM_NAME_TEXT},
    {VersionNoticeText, 24, VERSION_NOTICE_TEXT},
    {VERSION_MAKER_ID, 28, VERSION_MAKER_TEXT},
};
constexpr ULONG kRecordHead = 6;

constexpr ULONG Length(const char *s) {
    ULONG n = 0;
    while (s[n]) n++;
    return n;
}

constexpr bool TextsFit() {
    ULONG total = 0;
    for (const Record &r : kRecords) {
        if (Length(r.text) + 1 > r.stored || (r.stored & 1)) return false;
        total += kRecordHead + r.stored;
    }
    return total == kTextBlockSize;
}
static_assert(TextsFit(), "each text with its NUL fits its record, and the table is 132 bytes");

constexpr std::array<UBYTE, kTextBlockSize> Build() {
    std::array<UBYTE, kTextBlockSize> block{};
    ULONG at = 0;
    for (const Record &r : kRecords) {
        block[at] = UBYTE(r.id >> 24);
        block[at + 1] = UBYTE(r.id >> 16);
        block[at + 2] = UBYTE(r.id >> 8);
        block[at + 3] = UBYTE(r.id);
        block[at + 4] = UBYTE(r.stored >> 8);
        block[at + 5] = UBYTE(r.stored);
        for (ULONG i = 0; r.text[i]; i++) block[at + kRecordHead + i] = UBYTE(r.text[i]);
        at += kRecordHead + r.stored;
    }
    return block;
}

alignas(2) constexpr std::array<UBYTE, kTextBlockSize> kBlock = Build();

} // namespace

const UBYTE *const VersionTextBlock = kBlock.data();

CONST_STRPTR BuiltInText(ULONG id) {
    // Only records that lie whole inside the table are read.
    for (ULONG at = 0; at + kRecordHead <= kTextBlockSize;) {
        ULONG recordId = ULONG(kBlock[at]) << 24 | ULONG(kBlock[at + 1]) << 16 | ULONG(kBlock[at + 2]) << 8 | kBlock[at + 3];
        ULONG length = ULONG(kBlock[at + 4]) << 8 | kBlock[at + 5];
        if (at + kRecordHead + length > kTextBlockSize) break;
        if (recordId == id) return reinterpret_cast<CONST_STRPTR>(&kBlock[at + kRecordHead]);
        at += kRecordHead + length;
    }
    return "?";
}

} // namespace version
