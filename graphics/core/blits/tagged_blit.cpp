// The tagged blit: a rectangle from a bitmap, rastport or pixel array into another, copied
// by the graphics blits or blended row by row by the pixel engine (global alpha, an alpha
// plane, the source's or the destination's alpha, pens through a colour table), clipped
// to the destination's layer.
#include "../frame/vidcore_private.h"
#include "../boards/board_calls.h"
#include "../frame/kept_slot.h"
#include "../memory/cpu_access.h"
#include "../display/shown_planes.h"
#include <graphics/blit.h>
#include <graphics/clip.h>
#include <graphics/rastport.h>
#include <pixelengine/colour.h>
#include <pixelengine/minterm.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/tagged_blend.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>
#include <optional>

namespace vidcore {
namespace {

using pixelengine::SurfaceInfo;

constexpr LONG kMaxArrayRow = 0x7FFF;
constexpr ULONG kExtensionBytes = 106;

struct Request {
    LONG sx = 0, sy = 0, dx = 0, dy = 0, width = 0, height = 0;
    APTR source = nullptr, destination = nullptr;
    ULONG minterm = 0xC0;
    bool maskGiven = false;
    ULONG mask = 0xFF;
    const UBYTE *maskPlane = nullptr, *alphaPlane = nullptr;
    LONG sourceRow = 0, destinationRow = 0;
    ULONG sourceKind = BLITT_BITMAP, destinationKind = BLITT_BITMAP;
    UWORD useSourceAlpha = 0, useDestAlpha = 0;
    ULONG alpha = 255;
    const ULONG *colorTable = nullptr;
};

bool IsArray(ULONG kind) { return kind == BLITT_CHUNKY || kind == BLITT_RGB24 || kind == BLITT_ARGB32; }
ULONG ArrayFormat(ULONG kind) {
    return kind == BLITT_CHUNKY ? PIXFMT_CLUT8 : kind == BLITT_RGB24 ? PIXFMT_RGB24 : PIXFMT_ARGB32;
}

// One side of the blit as a rastport: the caller's, or one of ours on a bitmap (an array
// wrapped as a memory-resident vidcore bitmap).
struct Side {
    RastPort own;
    BitMap array;
    alignas(4) UBYTE extension[kExtensionBytes];
    RastPort *rp = nullptr;

    bool Prepare(APTR object, ULONG kind, LONG bytesPerRow) {
        if (kind == BLITT_RASTPORT) {
            rp = static_cast<RastPort *>(object);
            return true;
        }
        IGraphics->InitRastPort(&own);
        rp = &own;
        if (kind == BLITT_BITMAP) {
            own.BitMap = static_cast<BitMap *>(object);
            return true;
        }
        if (!IsArray(kind) || bytesPerRow < 1 || bytesPerRow > kMaxArrayRow) return false;
        memset(&array, 0, sizeof array);
        memset(extension, 0, sizeof extension);
        reinterpret_cast<BitMapExtension *>(extension)->flags = BMEF_NEVERBOARD;
        array.BytesPerRow = UWORD(bytesPerRow);
        array.Rows = 0x7FFF;
        array.Depth = 8;
        array.pad = UWORD(VIDCORE_PAD_MARK | ArrayFormat(kind));
        for (int p = 0; p < 3; p++) array.Planes[p] = static_cast<PLANEPTR>(object);
        array.Planes[6] = reinterpret_cast<PLANEPTR>(extension);
        own.BitMap = &array;
        return true;
    }
};

struct BlendJob {
    Hook hook;
    const pixelengine::TaggedBlend *blend;
    BitMap *source;
    LONG sx, sy, dx, dy; // origins of the whole rectangle
    ULONG *row;
    bool refused;
};

// One visible piece of the destination: the source position moved as the piece lies in
// the rectangle, the destination read from the bitmap the walk names.
ULONG BlendPiece(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    BlendJob *job = reinterpret_cast<BlendJob *>(hook);
    const LONG w = msg->Bounds.MaxX - msg->Bounds.MinX + 1, h = msg->Bounds.MaxY - msg->Bounds.MinY + 1;
    LONG sx = job->sx, sy = job->sy;
    if (msg->Layer) sx += msg->OffsetX - job->dx, sy += msg->OffsetY - job->dy;
    else sx += msg->Bounds.MinX - job->dx, sy += msg->Bounds.MinY - job->dy;
    if (!rp->BitMap || !IsVidcoreBitMap(rp->BitMap)) {
        job->refused = true;
        return 0;
    }
    BitMapPairAccess access(job->source, rp->BitMap);
    if (!access.ok) {
        job->refused = true;
        return 0;
    }
    const SurfaceInfo source = BitMapPairAccess::Surface(access.source);
    const SurfaceInfo destination = BitMapPairAccess::Surface(access.destination);
    pixelengine::BlendSurfaceRect(*job->blend, &source, sx, sy, &destination, msg->Bounds.MinX, msg->Bounds.MinY, w, h,
                                  job->row);
    return 0;
}

// One destination walk: every visible piece of the destination rectangle (dx, dy, w, h),
// blended from source read at (sx, sy) for the rectangle's top-left corner.
void DestinationWalk(BlendJob &job, BitMap *source, LONG sx, LONG sy, RastPort *dst, LONG dx, LONG dy, LONG w,
                     LONG h) {
    if (!source || w < 1 || h < 1) return;
    job.source = source;
    job.sx = sx, job.sy = sy, job.dx = dx, job.dy = dy;
    const Rectangle rect = {WORD(dx), WORD(dy), WORD(dx + w - 1), WORD(dy + h - 1)};
    ILayers->DoHookClipRects(&job.hook, dst, &rect);
}

// The part of r inside (x0, y0)-(x1, y1), inclusive; false when there is none.
bool Intersect(const Rectangle &r, LONG x0, LONG y0, LONG x1, LONG y1, Rectangle *out) {
    const LONG l = std::max<LONG>(r.MinX, x0), t = std::max<LONG>(r.MinY, y0);
    const LONG ri = std::min<LONG>(r.MaxX, x1), b = std::min<LONG>(r.MaxY, y1);
    if (l > ri || t > b) return false;
    *out = {WORD(l), WORD(t), WORD(ri), WORD(b)};
    return true;
}

// The rectangle of a layered source in pieces: each part of the source layer is read from
// the bitmap that holds it (the screen's, the layer's own when layers are composited, an
// obscured part's backing store, the super bitmap) and drawn by a destination walk of its
// own. The kernel reads the source from those bitmaps directly, so the source rastport
// keeps its layer, and a rastport that is also the destination still clips its walks.
void RunClipKernel(BlendJob &job, RastPort *src, LONG sx, LONG sy, RastPort *dst, LONG dx, LONG dy, LONG w, LONG h) {
    Layer *layer = src->Layer;
    if (!layer) return DestinationWalk(job, src->BitMap, sx, sy, dst, dx, dy, w, h);
    // A blend within one layer takes the parts in the order that its direction needs.
    if (src == dst && sx < dx + w && dx < sx + w && sy < dy + h && dy < sy + h)
        ILayers->SortLayerCR(layer, WORD(sx - dx), WORD(sy - dy));
    const LONG bx = sx + layer->bounds.MinX - layer->Scroll_X, by = sy + layer->bounds.MinY - layer->Scroll_Y;
    BitMap *own = nullptr;
    WORD offset[2] = {0, 0};
    if (layer->LayerInfo && (layer->LayerInfo->Flags & LIFLG_COMPOSITED)) own = ILayers->GetLayerBitMap(layer, 0, offset);
    const bool superParts = (layer->Flags & LAYERSUPER) && layer->SuperBitMap && !layer->SuperClipRect;
    for (const ClipRect *cr = layer->ClipRect; cr; cr = cr->Next) {
        Rectangle i;
        if (!Intersect(cr->bounds, bx, by, bx + w - 1, by + h - 1, &i)) continue;
        BitMap *from;
        LONG fx, fy;
        if (!cr->lobs || (cr->Flags & CR_DRAWVISIBLE)) {
            from = own ? own : src->BitMap;
            fx = i.MinX - (own ? offset[0] : 0), fy = i.MinY - (own ? offset[1] : 0);
        } else if (cr->BitMap) {
            // Backing store keeps a part at its place within a 16-pixel word.
            from = cr->BitMap;
            fx = i.MinX - ((cr->bounds.MinX & 0xFFF0) - cr->BackX), fy = i.MinY - (cr->bounds.MinY - cr->BackY);
        } else if (superParts) {
            // A super-bitmap layer without a list of its own for the parts off the screen
            // keeps a covered part in the super bitmap, at its layer coordinates.
            from = layer->SuperBitMap;
            fx = i.MinX - bx + sx, fy = i.MinY - by + sy;
        } else {
            continue; // hidden and kept nowhere
        }
        DestinationWalk(job, from, fx, fy, dst, dx + i.MinX - bx, dy + i.MinY - by, i.MaxX - i.MinX + 1,
                        i.MaxY - i.MinY + 1);
    }
    // The parts of a super bitmap layer that are not on the screen, in layer coordinates.
    if (layer->SuperBitMap)
        for (const ClipRect *cr = layer->SuperClipRect; cr; cr = cr->Next) {
            Rectangle i;
            if (!Intersect(cr->bounds, sx, sy, sx + w - 1, sy + h - 1, &i)) continue;
            DestinationWalk(job, layer->SuperBitMap, i.MinX, i.MinY, dst, dx + i.MinX - sx, dy + i.MinY - sy,
                            i.MaxX - i.MinX + 1, i.MaxY - i.MinY + 1);
        }
}

LONG Blend(const Request &q, Side &src, Side &dst) {
    BitMap *dbm = dst.rp->BitMap;
    if (!dbm || IGraphics->GetBitMapAttr(dbm, BMA_DEPTH) < 15) return 0;
    BitMap *sbm = src.rp->BitMap;
    if (!sbm || !IsVidcoreBitMap(sbm)) return 0;
    const ULONG sourceFormat = pixelengine::BitMapPixelFormat(sbm);
    const bool pens = pixelengine::PixelBytes[sourceFormat < pixelengine::kPixelFormats ? sourceFormat : 0] == 1;
    if (pens && (!q.colorTable || sourceFormat != PIXFMT_CLUT8)) return 0;
    pixelengine::TaggedBlend blend;
    blend.globalAlpha = q.alpha;
    blend.alphaPlane = q.alphaPlane;
    blend.alphaBytesPerRow = LONG(IGraphics->GetBitMapAttr(src.rp->BitMap, BMA_WIDTH));
    blend.useSourceAlpha = q.useSourceAlpha != 0;
    blend.useDestAlpha = q.useDestAlpha != 0;
    blend.colorTable = q.colorTable;
    // The row buffer: width words of 0xAARRGGBB and a row of pens.
    const ULONG rowBytes = ULONG(q.width) * 5 + 15;
    ULONG *row = static_cast<ULONG *>(IExec->AllocVec(rowBytes, MEMF_SHARED));
    if (!row) return 0;
    BlendJob job{};
    job.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(BlendPiece);
    job.blend = &blend;
    job.row = row;
    RunClipKernel(job, src.rp, q.sx, q.sy, dst.rp, q.dx, q.dy, q.width, q.height);
    IExec->FreeVec(row);
    return job.refused ? 0 : -1;
}

// A plain copy of pens with a colour table onto a true-colour bitmap: the pens take the
// table's colours in the destination's format, never the bitmap's own pens, under the
// minterm. One job per call, one piece per visible part of the destination.
struct TableJob {
    Hook hook;
    BitMap *source;
    LONG sx, sy, dx, dy;
    const ULONG *table;
    ULONG minterm;
    bool refused;
};

ULONG TablePiece(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    TableJob *job = reinterpret_cast<TableJob *>(hook);
    const LONG w = msg->Bounds.MaxX - msg->Bounds.MinX + 1, h = msg->Bounds.MaxY - msg->Bounds.MinY + 1;
    LONG sx = job->sx, sy = job->sy;
    if (msg->Layer) sx += msg->OffsetX - job->dx, sy += msg->OffsetY - job->dy;
    else sx += msg->Bounds.MinX - job->dx, sy += msg->Bounds.MinY - job->dy;
    if (!rp->BitMap || !IsVidcoreBitMap(rp->BitMap)) {
        job->refused = true;
        return 0;
    }
    BitMapPairAccess access(job->source, rp->BitMap);
    const ULONG df = access.destination.format;
    if (!access.ok || df < PIXFMT_RGB24 || df > PIXFMT_BGR15PC || access.source.format != PIXFMT_CLUT8) {
        job->refused = true;
        return 0;
    }
    const ULONG db = pixelengine::PixelBytes[df];
    // The pixel functions take a 3-byte value with its first byte on top.
    ULONG values[256];
    for (ULONG p = 0; p < 256; p++) {
        const ULONG c = job->table[p];
        const ULONG v = pixelengine::EncodeColorComponents((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, df);
        values[p] = db == 3 ? (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF) : v;
    }
    const pixelengine::PixelMintermFunction apply =
        pixelengine::MintermFunctionTable.pixelMinterms[db * 16 + ((job->minterm >> 4) & 15)];
    const ULONG inversion = pixelengine::FormatInversionMask[df];
    const SurfaceInfo source = BitMapPairAccess::Surface(access.source);
    const SurfaceInfo destination = BitMapPairAccess::Surface(access.destination);
    for (LONG r = 0; r < h; r++) {
        const UBYTE *pens = pixelengine::PixelAddress(&source, sx, sy + r, 1);
        UBYTE *d = pixelengine::PixelAddress(&destination, msg->Bounds.MinX, msg->Bounds.MinY + r, db);
        for (LONG i = 0; i < w; i++, d += db) apply(d, values[pens[i]], inversion);
    }
    return 0;
}

LONG CopyThroughTable(const Request &q, Side &src, Side &dst) {
    TableJob job{};
    job.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(TablePiece);
    job.source = src.rp->BitMap;
    job.sx = q.sx, job.sy = q.sy, job.dx = q.dx, job.dy = q.dy;
    job.table = q.colorTable;
    job.minterm = q.minterm;
    const Rectangle rect = {WORD(q.dx), WORD(q.dy), WORD(q.dx + q.width - 1), WORD(q.dy + q.height - 1)};
    Layer *layer = dst.rp->Layer;
    if (layer) ILayers->LockLayer(0, layer);
    ILayers->DoHookClipRects(&job.hook, dst.rp, &rect);
    if (layer) ILayers->UnlockLayer(layer);
    return job.refused ? 0 : -1;
}

// A colour table with a pen source that is not layered, onto a true-colour vidcore bitmap.
bool TableCopy(const Request &q, const Side &src, const Side &dst) {
    BitMap *sbm = src.rp->BitMap, *dbm = dst.rp->BitMap;
    if (!q.colorTable || q.maskPlane || src.rp->Layer || !sbm || !dbm) return false;
    if (!IsVidcoreBitMap(sbm) || !IsVidcoreBitMap(dbm)) return false;
    const ULONG df = pixelengine::BitMapPixelFormat(dbm);
    return pixelengine::BitMapPixelFormat(sbm) == PIXFMT_CLUT8 && df >= PIXFMT_RGB24 && df <= PIXFMT_BGR15PC;
}

// Plain and masked copies go through the graphics library's own blits.
LONG Copy(const Request &q, Side &src, Side &dst) {
    const UBYTE minterm = UBYTE(q.minterm);
    if (q.maskPlane) {
        IGraphics->BlitMaskedToRastPort(src.rp->BitMap, WORD(q.sx), WORD(q.sy), dst.rp, WORD(q.dx), WORD(q.dy),
                                        WORD(q.width), WORD(q.height), minterm, q.maskPlane);
        return -1;
    }
    const UBYTE oldMask = dst.rp->Mask;
    dst.rp->Mask = UBYTE(q.mask);
    if (src.rp->Layer) IGraphics->ClipBlit(src.rp, WORD(q.sx), WORD(q.sy), dst.rp, WORD(q.dx), WORD(q.dy),
                                           WORD(q.width), WORD(q.height), minterm);
    else IGraphics->BlitBitMapToRastPort(src.rp->BitMap, WORD(q.sx), WORD(q.sy), dst.rp, WORD(q.dx), WORD(q.dy),
                                         WORD(q.width), WORD(q.height), minterm);
    dst.rp->Mask = oldMask;
    return -1;
}

// The bitmap rectangle a bitmap or rastport side of the platform's blit covers (a layer's
// bounds and scroll added), for its planes brought up to date around that blit.
std::optional<PlanesHoldPicture> PlanesForPlatform(APTR object, ULONG kind, LONG x, LONG y, LONG w, LONG h) {
    if (!object || w < 1 || h < 1 || (kind != BLITT_BITMAP && kind != BLITT_RASTPORT)) return std::nullopt;
    BitMap *bm = static_cast<BitMap *>(object);
    if (kind == BLITT_RASTPORT) {
        const auto *rp = static_cast<RastPort *>(object);
        bm = rp->BitMap;
        if (const Layer *l = rp->Layer) x += l->bounds.MinX - l->Scroll_X, y += l->bounds.MinY - l->Scroll_Y;
    }
    if (!PicturedOnCard(bm)) return std::nullopt;
    auto corner = [](LONG at, LONG extent) { return LONG(std::min<QUAD>(QUAD(at) + extent - 1, 0x7FFFFFFF)); };
    return std::optional<PlanesHoldPicture>(std::in_place, bm, x, y, corner(x, w), corner(y, h));
}

// The platform's blit reads and writes planes: a planar side shown through a board's 8-bit
// copy has its rectangle brought into the planes from the copy first, and the copy
// refreshed from them after.
LONG PlatformBlit(GfxIFace *self, const TagItem *tags) {
    auto tag = [&](ULONG t, ULONG fallback = 0) { return IUtility->GetTagData(t, fallback, tags); };
    const LONG w = LONG(tag(BLITA_Width)), h = LONG(tag(BLITA_Height));
    const auto source = PlanesForPlatform(reinterpret_cast<APTR>(tag(BLITA_Source)), tag(BLITA_SrcType, BLITT_BITMAP),
                                          LONG(tag(BLITA_SrcX)), LONG(tag(BLITA_SrcY)), w, h);
    const auto destination = PlanesForPlatform(reinterpret_cast<APTR>(tag(BLITA_Dest)),
                                               tag(BLITA_DestType, BLITT_BITMAP), LONG(tag(BLITA_DestX)),
                                               LONG(tag(BLITA_DestY)), w, h);
    return VIDCORE_KEPT(GfxIFace, BlitTagList)::old(self, tags);
}

} // namespace

LONG TaggedBlitReplacement(GfxIFace *self, const TagItem *tags) {
    // Pens picked from a colour map are the platform's business.
    if (IUtility->FindTagItem(BLITA_ColorMap, tags)) return PlatformBlit(self, tags);
    Request q;
    LONG read = 0;
    const TagItem *state = tags, *tag;
    while ((tag = IUtility->NextTagItem(&state))) {
        read++;
        const ULONG v = tag->ti_Data;
        switch (tag->ti_Tag) {
        case BLITA_SrcX: q.sx = LONG(v); break;
        case BLITA_SrcY: q.sy = LONG(v); break;
        case BLITA_DestX: q.dx = LONG(v); break;
        case BLITA_DestY: q.dy = LONG(v); break;
        case BLITA_Width: q.width = LONG(v); break;
        case BLITA_Height: q.height = LONG(v); break;
        case BLITA_Source: q.source = reinterpret_cast<APTR>(v); break;
        case BLITA_Dest: q.destination = reinterpret_cast<APTR>(v); break;
        case BLITA_Minterm: q.minterm = v; break;
        case BLITA_Mask: q.maskGiven = true, q.mask = v & 0xFF; break;
        case BLITA_MaskPlane: q.maskPlane = reinterpret_cast<const UBYTE *>(v); break;
        case BLITA_AlphaPlane: q.alphaPlane = reinterpret_cast<const UBYTE *>(v); break;
        case BLITA_SrcBytesPerRow: q.sourceRow = LONG(v); break;
        case BLITA_SrcType: q.sourceKind = v; break;
        case BLITA_DestBytesPerRow: q.destinationRow = LONG(v); break;
        case BLITA_DestType: q.destinationKind = v; break;
        case BLITA_UseSrcAlpha: q.useSourceAlpha = UWORD(v); break;
        case BLITA_UseDestAlpha: q.useDestAlpha = UWORD(v); break;
        case BLITA_Alpha:
            q.alpha = v >> 24;
            if (!q.alpha) return -1; // fully transparent: nothing to draw
            break;
        case BLITA_CLUT: q.colorTable = reinterpret_cast<const ULONG *>(v); break;
        default: return read; // an unknown tag: nothing drawn
        }
    }
    if (q.width < 1 || q.height < 1 || q.width > 0x7FFF || q.height > 0x7FFF || !q.source || !q.destination) return 0;
    if (q.destinationKind == BLITT_TEMPLATE || q.destinationKind == BLITT_ALPHA) return 0;
    Side src, dst;
    const bool raw = q.sourceKind == BLITT_TEMPLATE || q.sourceKind == BLITT_ALPHA;
    if (!raw && !src.Prepare(q.source, q.sourceKind, q.sourceRow)) return 0;
    if (!dst.Prepare(q.destination, q.destinationKind, q.destinationRow)) return 0;
    if (raw && q.destinationKind != BLITT_RASTPORT) return 0;
    if (!q.maskGiven) q.mask = dst.rp->Mask;
    // A colour table paints true-colour pixels: a pen or planar destination cannot take it.
    BitMap *dbm = dst.rp->BitMap;
    if (q.colorTable && dbm && IsVidcoreBitMap(dbm) && pixelengine::BitMapPixelFormat(dbm) <= PIXFMT_CLUT8) return 0;
    if (raw) {
        // A raw source is read from its first pixel on: a position before it, or one whose
        // offset passes 31 bits, is refused.
        if (q.sourceRow < 1 || q.sourceRow > kMaxArrayRow || q.sx < 0 || q.sy < 0) return 0;
        const UQUAD column = q.sourceKind == BLITT_ALPHA ? ULONG(q.sx) : ULONG(q.sx / 16) * 2;
        if (UQUAD(ULONG(q.sy)) * ULONG(q.sourceRow) + column > 0x7FFFFFFF) return 0;
    }
    if (q.sourceKind == BLITT_ALPHA) {
        // Coverage is drawn on direct-colour bitmaps only.
        if (dbm && IGraphics->GetBitMapAttr(dbm, BMA_DEPTH) > 14)
            DrawCoverageMap(static_cast<const UBYTE *>(q.source) + q.sy * q.sourceRow + q.sx, q.sourceRow, dst.rp, q.dx,
                            q.dy, q.width, q.height);
        return -1;
    }
    if (q.sourceKind == BLITT_TEMPLATE) {
        const UBYTE *first = static_cast<const UBYTE *>(q.source) + (q.sx / 16) * 2 + q.sy * q.sourceRow;
        IGraphics->BlitTemplate(first, WORD(q.sx & 15), WORD(q.sourceRow), dst.rp, WORD(q.dx), WORD(q.dy),
                                WORD(q.width), WORD(q.height));
        return -1;
    }
    // A source without layer is clipped to its bitmap.
    if (!src.rp->Layer && src.rp->BitMap) {
        if (q.sx < 0) q.width += q.sx, q.dx -= q.sx, q.sx = 0;
        if (q.sy < 0) q.height += q.sy, q.dy -= q.sy, q.sy = 0;
        const LONG sw = LONG(IGraphics->GetBitMapAttr(src.rp->BitMap, BMA_WIDTH));
        const LONG sh = LONG(IGraphics->GetBitMapAttr(src.rp->BitMap, BMA_HEIGHT));
        if (q.sx + q.width > sw) q.width = sw - q.sx;
        if (q.sy + q.height > sh) q.height = sh - q.sy;
        if (q.width < 1 || q.height < 1) return -1;
    }
    const bool blending = q.useSourceAlpha || q.useDestAlpha || q.alphaPlane || q.alpha != 255;
    if (!blending) return TableCopy(q, src, dst) ? CopyThroughTable(q, src, dst) : Copy(q, src, dst);
    // Both layers held for the blend: two of one layer information are taken under its lock,
    // so that no other task takes them the other way round.
    Layer *from = src.rp->Layer, *to = dst.rp->Layer;
    Layer_Info *shared = from && to && from != to && from->LayerInfo == to->LayerInfo ? from->LayerInfo : nullptr;
    if (shared) ILayers->LockLayerInfo(shared);
    if (from) ILayers->LockLayer(0, from);
    if (to) ILayers->LockLayer(0, to);
    if (shared) ILayers->UnlockLayerInfo(shared);
    LONG result;
    if (src.rp == dst.rp && from && from->SuperBitMap) {
        // Within one super bitmap layer: blended in the super bitmap, unclipped, and the
        // layer brought up to date from it.
        IGraphics->SyncSBitMap(from);
        BitMap *kept = src.rp->BitMap;
        src.rp->Layer = nullptr, src.rp->BitMap = from->SuperBitMap;
        result = Blend(q, src, dst);
        src.rp->Layer = from, src.rp->BitMap = kept;
        IGraphics->CopySBitMap(from);
    } else {
        result = Blend(q, src, dst);
    }
    if (from) ILayers->UnlockLayer(from);
    if (to) ILayers->UnlockLayer(to);
    return result;
}

} // namespace vidcore
