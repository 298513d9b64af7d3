// The built-in configuration items: number, group, kind and default of items 1 to 229,
// then a record of zeros. Text kinds (5 to 8) carry their default as a text.
#include "config_items.h"

namespace {

// KEL_ITEM(number, group, kind, default)
#define KEL_CONFIG_ITEMS(KEL_ITEM) \
    KEL_ITEM(1, 99, 0, 0) \
    KEL_ITEM(2, 99, 0, 0) \
    KEL_ITEM(3, 99, 0, 0) \
    KEL_ITEM(4, 99, 0, 0) \
    KEL_ITEM(5, 4, 4, 5) \
    KEL_ITEM(6, 4, 4, 2) \
    KEL_ITEM(7, 3, 4, 6) \
    KEL_ITEM(8, 3, 4, 3) \
    KEL_ITEM(9, 7, 1, 0) \
    KEL_ITEM(10, 8, 1, 1) \
    KEL_ITEM(11, 8, 4, 4) \
    KEL_ITEM(12, 8, 4, 5) \
    KEL_ITEM(13, 8, 1, 0) \
    KEL_ITEM(14, 99, 0, 0) \
    KEL_ITEM(15, 3, 1, 0) \
    /* titles in the text pen: the highlight-text pen is as white as the framed groups' */ \
    /* and the settings pages' backgrounds */ \
    KEL_ITEM(16, 3, 1, 0) \
    KEL_ITEM(17, 99, 0, 0) \
    KEL_ITEM(18, 4, 1, 1) \
    KEL_ITEM(19, 2, 3, 1) \
    KEL_ITEM(20, 0, 3, 1) \
    KEL_ITEM(21, 0, 3, 0) \
    KEL_ITEM(22, 99, 0, 0) \
    KEL_ITEM(23, 99, 0, 0) \
    KEL_ITEM(24, 13, 7, "300000") \
    KEL_ITEM(25, 99, 0, 0) \
    KEL_ITEM(26, 99, 0, 0) \
    KEL_ITEM(27, 8, 3, 1) \
    KEL_ITEM(28, 2, 1, 0) \
    KEL_ITEM(29, 2, 1, 0) \
    KEL_ITEM(30, 2, 5, "DejaVu Sans/14") \
    KEL_ITEM(31, 8, 5, "") \
    KEL_ITEM(32, 2, 5, "DejaVu Sans/13") \
    KEL_ITEM(33, 2, 5, "DejaVu Sans Mono/14") \
    KEL_ITEM(34, 3, 5, "DejaVu Sans Oblique/13") \
    KEL_ITEM(35, 2, 5, "DejaVu Sans/16") \
    KEL_ITEM(36, 1, 5, "") \
    KEL_ITEM(37, 99, 0, 0) \
    KEL_ITEM(38, 99, 0, 0) \
    KEL_ITEM(39, 99, 0, 0) \
    KEL_ITEM(40, 99, 0, 0) \
    KEL_ITEM(41, 0, 5, "") \
    KEL_ITEM(42, 99, 0, 0) \
    KEL_ITEM(43, 4, 7, "602222") \
    KEL_ITEM(44, 4, 7, "602211") \
    KEL_ITEM(45, 9, 7, "112222") \
    KEL_ITEM(46, 9, 7, "302222") \
    KEL_ITEM(47, 8, 7, "612211") \
    KEL_ITEM(48, 8, 7, "602211") \
    KEL_ITEM(49, 7, 7, "000000") \
    KEL_ITEM(50, 12, 7, "210000") \
    KEL_ITEM(51, 3, 7, "314444") \
    KEL_ITEM(52, 5, 7, "602211") \
    KEL_ITEM(53, 3, 7, "802211") \
    KEL_ITEM(54, 6, 7, "300000") \
    KEL_ITEM(55, 2, 6, "5:KEL:Images/default_TV4/smallerw.png") \
    KEL_ITEM(56, 2, 6, "2:reeeeeeee,eeeeeeee,eeeeeeee") \
    KEL_ITEM(57, 4, 6, "7:1|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0") \
    KEL_ITEM(58, 8, 6, "0:128") \
    KEL_ITEM(59, 9, 6, "2:reeeeeeee,eeeeeeee,eeeeeeee") \
    KEL_ITEM(60, 7, 6, "0:132") \
    KEL_ITEM(61, 5, 6, "m2") \
    KEL_ITEM(62, 4, 6, "7:1|rd0d0d0d0,d0d0d0d0,d0d0d0d0|rf8f8f8f8,fcfcfcfc,f8f8f8f8") \
    KEL_ITEM(63, 8, 6, "0:131") \
    KEL_ITEM(64, 8, 6, "0:135") \
    KEL_ITEM(65, 8, 6, "2:r88888888,aaaaaaaa,cccccccc") \
    KEL_ITEM(66, 7, 6, "3:default_TV4/ArrowUp.mf0") \
    KEL_ITEM(67, 7, 6, "3:default_TV4/ArrowDown.mf0") \
    KEL_ITEM(68, 7, 6, "3:default_TV4/ArrowLeft.mf0") \
    KEL_ITEM(69, 7, 6, "3:default_TV4/ArrowRight.mf0") \
    KEL_ITEM(70, 4, 6, "3:default_TV4/CheckMark.mf0") \
    KEL_ITEM(71, 4, 6, "3:default_TV4/RadioButton.mf0") \
    KEL_ITEM(72, 4, 6, "3:default_TV4/Cycle.mbr") \
    KEL_ITEM(73, 4, 6, "3:default_TV4/PopUp.mf0") \
    KEL_ITEM(74, 4, 6, "3:default_TV4/PopFile.mf0") \
    KEL_ITEM(75, 4, 6, "3:default_TV4/PopDrawer.mf0") \
    KEL_ITEM(76, 7, 6, "3:Ridge/Scrollbars/ridgebar.image") \
    KEL_ITEM(77, 11, 6, "3:default_TV4/Drawer.mbr") \
    KEL_ITEM(78, 11, 6, "3:default_TV4/Harddisk.mbr") \
    KEL_ITEM(79, 11, 6, "3:default_TV4/Disk.mbr") \
    KEL_ITEM(80, 11, 6, "3:default_TV4/Chip.mbr") \
    KEL_ITEM(81, 11, 6, "3:default_TV4/Volume.mbr") \
    KEL_ITEM(82, 11, 6, "3:default_TV4/Network.mbr") \
    KEL_ITEM(83, 11, 6, "3:default_TV4/Assign.mbr") \
    KEL_ITEM(84, 3, 6, "2:rdddddddd,dddddddd,dddddddd") \
    KEL_ITEM(85, 11, 6, "3:default_TV4/TapePlay.mbr") \
    KEL_ITEM(86, 11, 6, "3:default_TV4/TapePlayBack.mbr") \
    KEL_ITEM(87, 11, 6, "3:default_TV4/TapePause.mbr") \
    KEL_ITEM(88, 11, 6, "3:default_TV4/TapeStop.mbr") \
    KEL_ITEM(89, 11, 6, "3:default_TV4/TapeRecord.mbr") \
    KEL_ITEM(90, 3, 6, "0:130") \
    KEL_ITEM(91, 6, 6, "0:145") \
    KEL_ITEM(92, 6, 6, "7:0|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0") \
    KEL_ITEM(93, 11, 6, "3:default_TV4/TapeUp.mbr") \
    KEL_ITEM(94, 11, 6, "3:default_TV4/TapeDown.mbr") \
    KEL_ITEM(95, 10, 5, "-upstroke return") \
    KEL_ITEM(96, 10, 5, "-repeat space") \
    KEL_ITEM(97, 10, 5, "-repeat up") \
    KEL_ITEM(98, 10, 5, "-repeat down") \
    KEL_ITEM(99, 10, 5, "-repeat shift up") \
    KEL_ITEM(100, 10, 5, "-repeat shift down") \
    KEL_ITEM(101, 10, 5, "control up") \
    KEL_ITEM(102, 10, 5, "control down") \
    KEL_ITEM(103, 10, 5, "-repeat left") \
    KEL_ITEM(104, 10, 5, "-repeat right") \
    KEL_ITEM(105, 10, 5, "-repeat control left") \
    KEL_ITEM(106, 10, 5, "-repeat control right") \
    KEL_ITEM(107, 10, 5, "shift left") \
    KEL_ITEM(108, 10, 5, "shift right") \
    KEL_ITEM(109, 10, 5, "-repeat tab") \
    KEL_ITEM(110, 10, 5, "-repeat shift tab") \
    KEL_ITEM(111, 10, 5, "control tab") \
    KEL_ITEM(112, 10, 5, "esc") \
    KEL_ITEM(113, 10, 5, "-repeat alt tab") \
    KEL_ITEM(114, 10, 5, "-repeat alt shift tab") \
    KEL_ITEM(115, 10, 5, "help") \
    KEL_ITEM(116, 10, 5, "control p") \
    KEL_ITEM(117, 2, 3, 0) \
    KEL_ITEM(118, 2, 3, 0) \
    KEL_ITEM(119, 2, 3, 0) \
    KEL_ITEM(120, 2, 3, 1) \
    KEL_ITEM(121, 99, 0, 0) \
    KEL_ITEM(122, 2, 1, 1) \
    KEL_ITEM(123, 13, 1, 1) \
    KEL_ITEM(124, 99, 0, 0) \
    KEL_ITEM(125, 0, 3, 0) \
    KEL_ITEM(126, 0, 3, 1) \
    KEL_ITEM(127, 7, 3, 1) \
    KEL_ITEM(128, 4, 5, "") \
    KEL_ITEM(129, 99, 0, 0) \
    KEL_ITEM(130, 99, 0, 0) \
    KEL_ITEM(131, 7, 1, 1) \
    KEL_ITEM(132, 9, 8, "m2") \
    KEL_ITEM(133, 9, 8, "m4") \
    KEL_ITEM(134, 9, 8, "m1") \
    KEL_ITEM(135, 9, 8, "m5") \
    KEL_ITEM(136, 6, 5, "DejaVu Sans/13") \
    KEL_ITEM(137, 13, 3, 0) \
    KEL_ITEM(138, 13, 3, 0) \
    KEL_ITEM(139, 13, 5, "control") \
    KEL_ITEM(140, 13, 5, "") \
    KEL_ITEM(141, 13, 3, 1) \
    KEL_ITEM(142, 13, 4, 15) \
    KEL_ITEM(143, 10, 8, "m7") \
    KEL_ITEM(144, 6, 7, "202200") \
    KEL_ITEM(145, 99, 0, 0) \
    KEL_ITEM(146, 99, 0, 0) \
    KEL_ITEM(147, 99, 0, 0) \
    KEL_ITEM(148, 13, 1, 2) \
    KEL_ITEM(149, 3, 6, "2:reeeeeeee,eeeeeeee,eeeeeeee") \
    KEL_ITEM(150, 8, 6, "0:128") \
    KEL_ITEM(151, 14, 4, 20) \
    KEL_ITEM(152, 12, 7, "003333") \
    KEL_ITEM(153, 12, 6, "0:131") \
    KEL_ITEM(154, 12, 6, "m2") \
    KEL_ITEM(155, 12, 5, "") \
    KEL_ITEM(156, 10, 5, "numpad -upstroke enter") \
    KEL_ITEM(157, 4, 6, "3:default_TV4/PopFont.mf0") \
    KEL_ITEM(158, 14, 1, 0) \
    KEL_ITEM(159, 14, 3, 1) \
    KEL_ITEM(160, 14, 3, 0) \
    KEL_ITEM(161, 14, 4, 50) \
    KEL_ITEM(162, 14, 1, 1) \
    KEL_ITEM(163, 14, 5, "DejaVu Sans/13") \
    KEL_ITEM(164, 14, 7, "114422") \
    KEL_ITEM(165, 14, 6, "0:146") \
    KEL_ITEM(166, 4, 1, 1) \
    KEL_ITEM(167, 3, 1, 1) \
    KEL_ITEM(168, 99, 0, 0) \
    KEL_ITEM(169, 99, 0, 0) \
    KEL_ITEM(170, 99, 0, 0) \
    KEL_ITEM(171, 99, 0, 0) \
    KEL_ITEM(172, 99, 0, 0) \
    KEL_ITEM(173, 99, 0, 0) \
    KEL_ITEM(174, 99, 0, 0) \
    KEL_ITEM(175, 99, 0, 0) \
    KEL_ITEM(176, 99, 0, 0) \
    KEL_ITEM(177, 99, 0, 0) \
    KEL_ITEM(178, 99, 0, 0) \
    KEL_ITEM(179, 99, 0, 0) \
    KEL_ITEM(180, 99, 0, 0) \
    KEL_ITEM(181, 99, 0, 0) \
    KEL_ITEM(182, 99, 0, 0) \
    KEL_ITEM(183, 99, 0, 0) \
    KEL_ITEM(184, 99, 0, 0) \
    KEL_ITEM(185, 99, 0, 0) \
    KEL_ITEM(186, 99, 0, 0) \
    KEL_ITEM(187, 99, 0, 0) \
    KEL_ITEM(188, 99, 0, 0) \
    KEL_ITEM(189, 99, 0, 0) \
    KEL_ITEM(190, 99, 0, 0) \
    KEL_ITEM(191, 99, 0, 0) \
    KEL_ITEM(192, 99, 0, 0) \
    KEL_ITEM(193, 99, 0, 0) \
    KEL_ITEM(194, 99, 0, 0) \
    KEL_ITEM(195, 99, 0, 0) \
    KEL_ITEM(196, 99, 0, 0) \
    KEL_ITEM(197, 99, 0, 0) \
    KEL_ITEM(198, 99, 0, 0) \
    KEL_ITEM(199, 99, 0, 0) \
    KEL_ITEM(200, 5, 5, "") \
    KEL_ITEM(201, 5, 8, "m5") \
    KEL_ITEM(202, 5, 6, "0:131") \
    KEL_ITEM(203, 5, 7, "002211") \
    KEL_ITEM(204, 5, 8, "m0") \
    KEL_ITEM(205, 5, 1, 2) \
    KEL_ITEM(206, 99, 0, 0) \
    KEL_ITEM(207, 99, 0, 0) \
    KEL_ITEM(208, 5, 4, 0) \
    KEL_ITEM(209, 5, 4, 10) \
    KEL_ITEM(210, 99, 0, 0) \
    KEL_ITEM(211, 5, 6, "m2") \
    KEL_ITEM(212, 5, 1, 0) \
    KEL_ITEM(213, 5, 7, "202211") \
    KEL_ITEM(214, 5, 7, "202211") \
    KEL_ITEM(215, 5, 5, "") \
    KEL_ITEM(216, 5, 1, 4) \
    KEL_ITEM(217, 5, 1, 0) \
    KEL_ITEM(218, 5, 1, 0) \
    KEL_ITEM(219, 5, 1, 0) \
    KEL_ITEM(220, 5, 1, 0) \
    KEL_ITEM(221, 0, 3, 0) \
    KEL_ITEM(222, 2, 8, "m5") \
    KEL_ITEM(223, 2, 7, "003333") \
    KEL_ITEM(224, 2, 7, "003333") \
    KEL_ITEM(225, 99, 0, 0) \
    KEL_ITEM(226, 99, 0, 0) \
    KEL_ITEM(227, 99, 0, 0) \
    KEL_ITEM(228, 8, 6, "") \
    KEL_ITEM(229, 8, 1, 0)

// A kind counts as text when it is numbered KELCIK_TEXT or higher, so the text kinds have to stay
// together at the top of the numbering: a new number kind placed above them would be built,
// flagged and read as a text. Kind 4 with its default 5 answers false; kind 7 with "300000"
// answers true.
constexpr bool IsTextKind(int kind) { return kind >= KELCIK_TEXT; }

// Builds one record of the table at compile time. The kind is a template argument rather than a
// parameter because it decides which default field is filled, and that choice has to be made
// before the value is converted. Number, group and kind are narrowed to a UBYTE, so each has to
// stay below 256; a number of 256 would become 0, which NumberedInOrder then rejects. A group gets
// no such check.
template <int Kind, typename Value> constexpr ConfigItem Item(int number, int group, Value value) {
    // The branch not taken is dropped for each instantiation, which lets one template serve both
    // sorts of value: a number cannot initialise ci_DefaultText, and the address of a text cannot
    // be turned into a ULONG in a constant expression. A default that does not suit its kind
    // therefore stops the build. Text records also get KELCIF_TEXTDEFAULT, the flag IsTextItem
    // tests to tell a reader which of the two default fields holds the value.
    if constexpr (IsTextKind(Kind))
        return ConfigItem{.ci_Number = UBYTE(number), .ci_Group = UBYTE(group), .ci_Kind = UBYTE(Kind),
                          .ci_Flags = KELCIF_TEXTDEFAULT, .ci_DefaultText = value};
    else
        return ConfigItem{.ci_Number = UBYTE(number), .ci_Group = UBYTE(group), .ci_Kind = UBYTE(Kind), .ci_Flags = 0,
                          .ci_Default = ULONG(value)};
}

// Turns an entry of the list into a call of Item, with the kind moved into the template argument,
// so it has to be a constant. KEL_ITEM(5, 4, 4, 5) becomes Item<4>(5, 4, 5), a record with
// ci_Default 5, and KEL_ITEM(24, 13, 7, "300000") becomes Item<7>(24, 13, "300000"), a record with
// ci_DefaultText. The comma at the end separates the entry from the next one, or from the closing
// record.
#define KEL_ROW(number, group, kind, value) Item<kind>(number, group, value),
// There is one element more than there are items, for the zero record behind the last one. An
// entry too many does not compile, because the initialisers no longer fit. An entry too few does
// compile, as the elements left over are zeroed, but then a record with number 0 stands where item
// 229 belongs and the check below fails.
constexpr ConfigItem kConfigItems[KEL_CONFIGITEM_COUNT + 1] = {KEL_CONFIG_ITEMS(KEL_ROW) ConfigItem{}};
#undef KEL_ROW

// Checks the rule the lookups depend on: item n stands at index n - 1, without gaps or repeats.
// KELP_ReadConfigItem indexes the table directly and never compares ci_Number, so an entry out of
// place would hand out another item's default.
constexpr bool NumberedInOrder() {
    // If the entries 19 and 20 changed places, k = 18 would find number 20 where 19 is due and the
    // answer would be false.
    for (int k = 0; k < KEL_CONFIGITEM_COUNT; k++)
        if (kConfigItems[k].ci_Number != k + 1) return false;
    // The record behind the last item has to keep number 0, which no item uses, because it marks
    // the end for code that walks the table without a count.
    return kConfigItems[KEL_CONFIGITEM_COUNT].ci_Number == 0;
}
// Evaluated by the compiler, so a list that breaks the order never gets into a running program and
// the lookups need no check of their own.
static_assert(NumberedInOrder(), "every item at its own number");

} // namespace

// Answers with the address of the record inside the table itself, so there is nothing to free and
// the pointer stays valid as long as the code is loaded. The const_cast only fits the interface's
// type: the table is constant, and callers must not write through the pointer.
ConfigItem *KELP_ReadConfigItem(ULONG number) {
    // One unsigned comparison covers both ends of the range. Number 0 wraps round to the largest
    // ULONG and fails it; 1 gives index 0, 229 gives index 228, and 230 gives 229, which is no
    // longer below the count.
    return number - 1 < KEL_CONFIGITEM_COUNT ? const_cast<ConfigItem *>(&kConfigItems[number - 1]) : nullptr;
}

// Gives the first record of the same table, so item n is at [n - 1] and a walk may stop at the
// record whose ci_Number is 0. As with single records, the memory is constant and is only to be
// read.
ConfigItem *KELP_GetConfigItemStructure() { return const_cast<ConfigItem *>(kConfigItems); }

// The same lookup with a const result for callers that only read. Data spaces may also hold IDs
// that are no built-in items, such as 0x80000100, so the null answer is an ordinary case to be
// tested for.
const ConfigItem *ConfigItemOf(ULONG number) { return KELP_ReadConfigItem(number); }
