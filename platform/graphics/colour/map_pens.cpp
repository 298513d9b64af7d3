// Colour maps' pen tables for the direct-colour bitmaps they are shown with.
#include "map_pens.h"
#include "color_private.h"
#include "../bitmaps/pixels.h"
#include <algorithm>
#include <mutex>
#include <vector>

namespace tavro::gfx {
namespace {

struct MapPens {
    ULONG colors[256];             // first: the table's address is the record's
    const ColorMap *map = nullptr; // NULL once the map is freed
    ULONG holders = 0;             // bitmaps carrying the table, plus one while the map lives
};

std::mutex gLock;
std::vector<MapPens *> gTables;
// Board chunky bitmaps keep their core's colour table at Planes[7]: the table they show
// is kept here instead.
struct BoardCarrier {
    const BitMap *bm;
    MapPens *table;
};
std::vector<BoardCarrier> gBoardCarriers;

BoardCarrier *BoardCarrierOf(const BitMap *bm) {
    for (BoardCarrier &c : gBoardCarriers)
        if (c.bm == bm) return &c;
    return nullptr;
}

ULONG MapColor(const ColorMap *cm, ULONG pen) {
    if (pen >= cm->Count) return PenColor(nullptr, pen);
    UBYTE rgb[3];
    EntryRGB(cm, pen, rgb);
    return 0xFF000000 | (ULONG(rgb[0]) << 16) | (ULONG(rgb[1]) << 8) | rgb[2];
}

MapPens *OfMap(const ColorMap *cm) {
    for (MapPens *t : gTables)
        if (t->map == cm) return t;
    return nullptr;
}

MapPens *Carried(const BitMap *bm) {
    if (!IsDirect(bm) || !bm->Planes[7] || IsBoardChunky(bm)) return nullptr;
    for (MapPens *t : gTables)
        if (reinterpret_cast<PLANEPTR>(t->colors) == bm->Planes[7]) return t;
    return nullptr;
}

void Unhold(MapPens *t) {
    if (--t->holders) return;
    gTables.erase(std::find(gTables.begin(), gTables.end(), t));
    delete t;
}

MapPens *TableOf(const ColorMap *cm) {
    MapPens *t = OfMap(cm);
    if (!t) {
        t = new MapPens;
        t->map = cm;
        t->holders = 1;
        for (ULONG pen = 0; pen < 256; pen++) t->colors[pen] = MapColor(cm, pen);
        gTables.push_back(t);
    }
    return t;
}

void ShowBoardPens(ColorMap *cm, BitMap *bm) {
    MapPens *t = TableOf(cm);
    BoardCarrier *c = BoardCarrierOf(bm);
    if (c && c->table == t) return;
    t->holders++;
    if (c) {
        Unhold(c->table);
        c->table = t;
    } else {
        gBoardCarriers.push_back({bm, t});
    }
}

void DropBoardCarriers(const MapPens *t) {
    for (size_t k = gBoardCarriers.size(); k-- > 0;) {
        if (gBoardCarriers[k].table != t) continue;
        gBoardCarriers.erase(gBoardCarriers.begin() + long(k));
        Unhold(const_cast<MapPens *>(t));
    }
}

} // namespace

void ShowMapPens(ColorMap *cm, BitMap *bm) {
    if (!cm || !bm || !IsDirect(bm)) return;
    std::lock_guard<std::mutex> hold(gLock);
    if (IsBoardChunky(bm)) return ShowBoardPens(cm, bm);
    MapPens *carried = Carried(bm);
    if (bm->Planes[7] && !carried) return;
    MapPens *t = OfMap(cm);
    if (t && t == carried) return;
    t = TableOf(cm);
    // A friend of another screen's bitmap, now shown with this map.
    if (carried) Unhold(carried);
    bm->Planes[7] = reinterpret_cast<PLANEPTR>(t->colors);
    t->holders++;
}

void MapPenChanged(const ColorMap *cm, ULONG pen) {
    if (!cm || pen >= 256) return;
    std::lock_guard<std::mutex> hold(gLock);
    if (MapPens *t = OfMap(cm)) t->colors[pen] = MapColor(cm, pen);
}

void DropMapPens(const ColorMap *cm) {
    if (!cm) return;
    std::lock_guard<std::mutex> hold(gLock);
    if (MapPens *t = OfMap(cm)) {
        // Board bitmaps shown with the map let go of it with the map: their core may have
        // freed them without a word to this library.
        t->map = nullptr;
        t->holders++;
        DropBoardCarriers(t);
        Unhold(t);
        Unhold(t);
    }
}

bool BoardPenColor(const BitMap *bm, ULONG pen, ULONG *argb) {
    std::lock_guard<std::mutex> hold(gLock);
    const BoardCarrier *c = BoardCarrierOf(bm);
    if (!c) return false;
    *argb = c->table->colors[pen & 0xFF];
    return true;
}

void HoldMapPens(BitMap *bm) {
    if (!bm) return;
    std::lock_guard<std::mutex> hold(gLock);
    if (MapPens *t = Carried(bm)) t->holders++;
}

void ReleaseMapPens(BitMap *bm) {
    if (!bm) return;
    std::lock_guard<std::mutex> hold(gLock);
    if (MapPens *t = Carried(bm)) {
        bm->Planes[7] = nullptr;
        Unhold(t);
    }
    if (BoardCarrier *c = BoardCarrierOf(bm)) {
        MapPens *t = c->table;
        gBoardCarriers.erase(gBoardCarriers.begin() + (c - gBoardCarriers.data()));
        Unhold(t);
    }
}

} // namespace tavro::gfx
