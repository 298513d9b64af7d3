// The 45 disk formats. Rows are kept exactly as the card's format numbering has them:
// some totals and names do not match the geometry, and nothing reads either.
#include "fluxcard/format_table.h"

#include "fluxcard/codec_unit.h"

// Maps a format number to a row of geometry and codec, and does the work that needs such a row.
// The offset lookup and the fresh decode both take their row from cw_format_with_codec, so a unit
// whose format has no codec is turned away before its codec pointer is followed. A row made with
// NAME_ONLY keeps its number but has a null codec, which is what marks it as unusable.
#define NAME_ONLY(n) {n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr}

// A row's position is its format number: unit->format 2 selects "msdosdd". Inserting or removing a
// row renumbers those behind it. A row missing at the end still compiles, because the rest of the
// array is zero-filled and so has null codecs.
const cw_format cw_formats[CW_NUM_FORMATS] = {
    {"tavrodd", 512, 1760, 11, 2, 80, 0, 1, 250, 240, 0, 0, 0, 0, 0, &cw_codec_tavro},
    {"tavrohd", 512, 3520, 22, 2, 80, 0, 0, 250, 240, 0, 1, 0, 0, 0, &cw_codec_tavro},
    {"msdosdd", 512, 1440, 9, 2, 80, 0, 1, 250, -1, 0, 0, 0, 0, 0, &cw_codec_msdos},
    {"msdoshd", 512, 2880, 18, 2, 80, 0, 0, 240, -1, 0, 1, 0, 0, 0, &cw_codec_msdos},
    NAME_ONLY("atari 10 sector"),
    NAME_ONLY("atari 11 sector"),
    NAME_ONLY("ZGCR-family 3.5"),
    NAME_ONLY("Extra HD"),
    NAME_ONLY("MS-DOS HD 20 Sec"),
    {"Macintosh 800K", 512, 1600, 12, 2, 80, 1, 1, 240, 290, 0, 1, 0, 0, 0, &cw_codec_macgcr},
    {"Macintosh 400K", 512, 800, 12, 1, 80, 1, 1, 240, 290, 0, 1, 0, 0, 0, &cw_codec_macgcr},
    NAME_ONLY("MS-DOS DD 256B sec"),
    NAME_ONLY("MS-DOS HD 10 1024B sec"),
    NAME_ONLY("MS-DOS HD 11 1024B sec"),
    NAME_ONLY("MS-DOS HD 12 1024B sec"),
    {"MS-DOS 320KB 5.25", 512, 680, 8, 2, 40, 0, 1, 250, -1, 1, 0, 0, 0, 0, &cw_codec_msdos},
    {"ZGCR 35 track 5.25", 256, 664, 21, 1, 35, 0, 1, 250, 240, 1, 0, 0, 0, 0, &cw_codec_zgcr},
    {"MS-DOS 1.2MB 5.25", 512, 2400, 15, 2, 80, 0, 0, 240, -1, 0, 1, 0, 0, 0, &cw_codec_msdos},
    {"MS-DOS 360KB 5.25", 512, 680, 9, 2, 40, 0, 1, -240, -1, 1, 0, 0, 0, 0, &cw_codec_msdos},
    {"Tavro 880KB 5.25", 512, 1760, 11, 2, 80, 0, 1, 250, 240, 1, 0, 0, 0, 0, &cw_codec_tavro},
    NAME_ONLY("MS-DOS 720KB 5.25"),
    NAME_ONLY("MS-DOS 180KB 5.25"),
    NAME_ONLY("Apple IIe 140KB"),
    NAME_ONLY("Atari 800XL SmartDOS 130KB 5.25"),
    NAME_ONLY("Atari 800XL SmartDOS 190KB 5.25"),
    NAME_ONLY("ZGCR 40 track 5.25"),
    NAME_ONLY("Atari Falcon HD 1440KB"),
    NAME_ONLY("MHS Bootdisk 320K"),
    {"Sam Coupe Elite DD 800KB", 512, 1600, 10, 2, 80, 0, 1, -240, -1, 0, 0, 0, 1, 0, &cw_codec_wd1770_mfm},
    {"TI-99/4A 90KB SSSD", 256, 360, 9, 1, 40, 0, 1, -240, -1, 1, 0, 0, 0, 0, &cw_codec_wd1770},
    {"Atari 810 90KB", 128, 360, 18, 1, 40, 0, 1, 250, 600, 1, 0, 1, 1, 0, &cw_codec_wd1770},
    {"BBC Micro 100KB SSD 40 track 5.25", 256, 400, 10, 1, 40, 0, 1, -240, -1, 1, 0, 0, 0, 0, &cw_codec_wd1770},
    NAME_ONLY("Canon AXI 128 16sec 70KB"),
    NAME_ONLY("ZGCR 5.25 alternate"),
    NAME_ONLY("PC DD MSDOS 160KB"),
    NAME_ONLY("RDOS DD 360KB"),
    {"BBC Micro 200KB SSD 80 track 5.25", 256, 800, 10, 1, 80, 0, 1, -240, -1, 1, 0, 0, 0, 0, &cw_codec_wd1770},
    {"BBC Micro 100KB SSD 40 track 3.5", 256, 800, 10, 1, 80, 0, 1, -240, -1, 0, 0, 0, 0, 0, &cw_codec_wd1770},
    {"BBC Micro 200KB SSD 80 track 3.5", 256, 800, 10, 1, 80, 0, 1, -240, -1, 0, 0, 0, 0, 0, &cw_codec_wd1770},
    {"Spectrum MGT +D 80 track 3.5 800KB", 256, 400, 16, 2, 80, 0, 1, 240, 600, 0, 0, 0, 0, 0, &cw_codec_wd1770_mfm},
    {"Amstrad CPC 464 40 track 3\" 200KB", 512, 360, 9, 1, 40, 0, 1, -240, -1, 2, 0, 0, 0xC1, 0, &cw_codec_nec765a_mfm},
    {"Tatung Einstein 40 track 3\" 200KB", 512, 400, 10, 1, 40, 0, 1, -250, -1, 2, 0, 0, 0, 0, &cw_codec_nec765a_mfm},
    {"Amstrad PCW 8256 40 track 3\" 200KB", 512, 360, 9, 1, 40, 0, 1, -240, -1, 2, 0, 0, 1, 0, &cw_codec_nec765a_mfm},
    {"Atari ST DSDD 80 track 720KB", 512, 1440, 9, 2, 80, 0, 1, -240, -1, 0, 0, 0, 1, 0, &cw_codec_wd1770_mfm},
    {"Atari ST SSDD 80 track 720KB", 512, 1440, 9, 1, 80, 0, 1, -240, -1, 0, 0, 0, 1, 0, &cw_codec_wd1770_mfm},
};

#undef NAME_ONLY

const cw_format* cw_format_with_codec(int index) {
    // The range test must come first, as the index is used to reach the codec.
    if (index < 0 || index >= CW_NUM_FORMATS || !cw_formats[index].codec) return nullptr;
    return &cw_formats[index];
}

// Splits a byte offset on the disk into a track index, which is returned, and the offset within
// that track. With tracks of 4608 bytes, offset 10000 gives index 2 and 784. A missing codec, a
// negative offset or one past the last track gives -1.
int cw_index_from_offset(cwDevUnit* unit, int byteOffset, int* offsetInTrack) {
    const cw_format* f = cw_format_with_codec(unit->format);
    if (!f || byteOffset < 0) return -1;
    // The division below holds only when all tracks have the same size, so a codec with another
    // layout brings its own lookup, which then also decides the limits.
    if (f->codec->get_index_from_offset) return f->codec->get_index_from_offset(unit, byteOffset, offsetInTrack);
    uint32_t size = cw_track_size(*f);
    uint32_t t = static_cast<uint32_t>(byteOffset) / size;
    // The index counts each head's track separately: 80 tracks on 2 heads allow 0 to 159.
    if (t >= static_cast<uint32_t>(f->tracks) * f->heads) return -1;
    *offsetInTrack = static_cast<int>(static_cast<uint32_t>(byteOffset) % size);
    return static_cast<int>(t);
}

int cw_decode_fresh(cwDevUnit* unit, int attempt) {
    const cw_format* f = cw_format_with_codec(unit->format);
    if (!f) return 0;
    // Must come before the decode: store_sector skips a sector already marked good, so old marks
    // would hide damage in the flux now being read.
    cw_clear_track_marks(unit);
    return f->codec->decode(unit, attempt);
}
