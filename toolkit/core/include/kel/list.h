#ifndef KEL_LIST_H
#define KEL_LIST_H
// The records of List.kel: the entry word, the entry store, the display record its display
// hooks receive, the column records of the format text and the List data at the List
// class's instance offset. List subclasses and class plug-ins read them.
#include <kel/group.h>
#include <utility/hooks.h>

struct RDArgs;
struct TextFont;

// An entry word: bits 0-30 the entry pointer, bit 31 its selected flag.
constexpr ULONG KEL_LISTENTRY_SELECTED = 0x80000000;
constexpr ULONG KEL_LISTENTRY_MASK = 0x7fffffff;
constexpr LONG KEL_LIST_MAXCOLUMN = 64;

// Private tags of KELP_listCreate and KELP_listSetupA.
constexpr ULONG KELLST_CompareHook = 0x80000001;
constexpr ULONG KELLST_ConstructHook = 0x80000002;
constexpr ULONG KELLST_DestructHook = 0x80000003;
constexpr ULONG KELLST_GrowthStep = 0x80000004;
constexpr ULONG KELLST_PuddleSize = 0x80000006;
constexpr ULONG KELLST_ThreshSize = 0x80000007;
constexpr ULONG KELLST_Pool = 0x80000008;

// The entry store of one List; it and its array come from its pool.
struct KEL_ListStore {
    ULONG *ls_Entries;        // entry words
    LONG ls_Count;
    LONG ls_Free;             // free slots behind the entries
    LONG ls_GrowthStep;
    APTR ls_Pool;
    struct Hook *ls_Compare;
    struct Hook *ls_Construct; // 0: entries are stored as given
    struct Hook *ls_Destruct;  // 0: nothing is freed
    UBYTE ls_Sorted;           // the last insertion or sort placed entries in order
    UBYTE ls_OwnPool;          // the store made its pool and deletes it
};

// The nine words the List writes before every display call, right before the text array.
struct KEL_ListDisplayRecord {
    ULONG dr_Zero;
    ULONG dr_Unused;
    LONG dr_MinusOne;
    LONG dr_EntryHeight;
    struct TextFont *dr_Font; // column 0's font, if the hook gives one
    ULONG dr_Active;          // 1 for the active entry
    ULONG dr_Decoration;      // bit 31 line above, bit 30 line below, bits 0-15 indent
    LONG dr_TopPixel;
    LONG dr_Index;            // -1 for the title row
};

// One parsed column of the format text: the instance data of the column's title button,
// whose user-data word points at it.
struct KEL_ListColumn {
    struct RDArgs *lc_Args;    // the parse result; lc_Preparse points into it
    LONG lc_Column;            // slot of the column-text array
    LONG lc_Bar;
    LONG lc_IsObject;
    LONG lc_Delta;
    LONG lc_MinPercent;        // negative: the widest text of the column
    LONG lc_MaxPercent;
    LONG lc_Weight;
    CONST_STRPTR lc_Preparse;
    LONG lc_MinPixels;
    LONG lc_MaxPixels;
    LONG lc_UserWidth;
    LONG lc_ExtraMin;
    LONG lc_ExtraMax;
    LONG lc_Hidden;
    ULONG lc_Title;
    LONG lc_Left, lc_Right;
    LONG lc_Width;
    LONG lc_InnerLeft, lc_InnerWidth, lc_InnerRight;
    char lc_PreparseCopy[32];
};

// The instance data of List.kel, fields in the order every List method relies on.
struct KEL_ListData {
    struct KEL_ListStore *ld_Store;
    LONG ld_InnerWidthDrawn, ld_InnerHeightDrawn;
    LONG ld_EntryHeight;
    LONG ld_VisibleHeightAnnounced;
    LONG ld_EntriesAnnounced;
    LONG ld_MinLineHeight;
    LONG ld_ContentHeight;
    LONG ld_TallestEntry;
    LONG ld_TopPixel, ld_TopPixelDrawn;
    LONG ld_LeftPixel, ld_LeftPixelDrawn;
    LONG ld_Active, ld_ActiveDrawn;
    LONG ld_InsertPosition;
    LONG ld_ShowCursor;
    LONG ld_Value3;
    LONG ld_RedrawEntry;        // -2: none
    LONG ld_InsertScroll;
    LONG ld_DropMarkColumn, ld_DropMarkEntry, ld_DropMarkDrawn, ld_LastDropPosition;
    LONG ld_HorizScrollerGiven, ld_HorizScrollerMode;
    ULONG ld_LineImages[3];
    struct Hook *ld_MultiTestHook;
    struct Hook *ld_DisplayHook;
    struct KEL_ListDisplayRecord ld_Display;
    APTR ld_Texts[KEL_LIST_MAXCOLUMN + 1];
    CONST_STRPTR ld_Format;
    ULONG ld_Title;
    LONG ld_MakeVisible;
    APTR ld_LineBuffer;
    LONG ld_AppDropMark, ld_AppDropMarkBelow;
    struct Hook ld_StringConstruct, ld_StringDestruct, ld_MethodConstruct, ld_MethodDestruct, ld_MethodCompare,
        ld_MethodDisplay;
    UWORD ld_Quiet;
    UWORD ld_AdjustWidth, ld_AutoColumnWidth;
    UWORD ld_AdjustHeight;
    UWORD ld_ScrollSetting;
    UWORD ld_KeepActiveVisible;
    UWORD ld_DragSortable;
    UWORD ld_DragEntries;
    UWORD ld_DropMarkBox;
    UWORD ld_Shown;
    UWORD ld_SelectionIterating;
    struct KEL_CustomClass *ld_EditorClass;
    Object *ld_Editor;
    Object *ld_TitleGroup;
    ULONG ld_TitlePlaced;       // cleared by every change of a column's width limits
    Object *ld_InnerGroup;
    Object *ld_VertScroller, *ld_HorizScroller;
    Object *ld_EntryArea;
    KELP_Class *ld_Class;
    Object *ld_Object;
    ULONG ld_ClickTime[2];
    LONG ld_ClickedEntry, ld_AnchorEntry;
    LONG ld_ClickColumn, ld_ClickOffset, ld_ReturnColumn, ld_MultiSelect;
    ULONG ld_DragData;
    LONG ld_DragType;
    ULONG ld_InputWord;
    LONG ld_PointerX, ld_PointerY;
    LONG ld_Input, ld_RightButton;
    LONG ld_Tracking;
    struct KEL_EventHandlerNode ld_EventHandler;
    LONG ld_ButtonHeld;         // a select press on an entry is held
    LONG ld_DragState;          // selection operation applied while dragging over entries
    // Ending a quiet spell repaints every row, unless a subclass that knows what its spell
    // changed sets this (during the spell) to the first row whose look it changed: then the
    // rows above it and above the List's own first insertion or removal keep their pixels.
    // -1 outside such a spell.
    LONG ld_QuietRepaintFrom;
    LONG ld_QuietMovedFrom;     // the first row the spell's insertions and removals moved
    LONG ld_RepaintFrom;        // the next partial update paints the rows from here on, -1 none
    APTR ld_Widths;             // what the entries' widths are (list_widths.cpp)
    // Non-zero when the display hook's texts depend on the entry alone, not on its index in
    // the display record: set by a subclass that knows, so that the widths the List keeps of
    // its entries stay right when insertions and removals move them.
    LONG ld_TextsFollowEntries;
};

// The hit-test record KELM_List_TestPos fills.
struct KEL_ListTestPos {
    LONG tp_Entry;   // -1 none
    WORD tp_Column;  // position in the title row, -1 none
    UWORD tp_Flags;  // KELLTPF_*
    WORD tp_XOffset; // inside the column, -1 none
    WORD tp_YOffset; // from the entry's middle, negative in its upper half
};
#define KELLTPF_ABOVE 0x0001
#define KELLTPF_BELOW 0x0002
#define KELLTPF_LEFT 0x0004
#define KELLTPF_RIGHT 0x0008
#define KELLTPF_SUBCLASS 0x8000

TAVRO_LAYOUT(KEL_ListDisplayRecord, 36);
TAVRO_LAYOUT(KEL_ListTestPos, 12);
// Display hooks reach the record from the text array they are given: it lies right before.
static_assert(__builtin_offsetof(KEL_ListData, ld_Texts) ==
              __builtin_offsetof(KEL_ListData, ld_Display) + sizeof(KEL_ListDisplayRecord));

#endif
