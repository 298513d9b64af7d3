// Method, attribute and value IDs of the Image, Bitmap and Bodychunk classes, the image
// cache and external image classes.
#pragma once

#include <kel/ids/table.h>

// clang-format off
#define KEL_IDS_IMAGE(ID, ALIAS, VALUE, REUSE) \
    /* Image */                                                \
    ID(KELA_Image_FullState, 0x80421108, Attribute)            \
    ID(KELA_Image_Spec, 0x804233d5, Attribute)                 \
    ID(KELA_Image_ScaleToFontWidth, 0x804239bf, Attribute)     \
    ID(KELA_Image_CentreAtMinimum, 0x80424a30, Attribute)      \
    ALIAS(KELA_Image_Centred, KELA_Image_CentreAtMinimum)      \
    ID(KELA_Image_PlatformImage, 0x80424f3d, Attribute)        \
    ID(KELA_Image_FontText, 0x804263c1, Attribute)             \
    ID(KELA_Image_ScaleToFont, 0x8042815d, Attribute)          \
    ALIAS(KELA_Image_FontMatch, KELA_Image_ScaleToFont)        \
    ID(KELA_Image_ScaleToFontHeight, 0x80429f26, Attribute)    \
    ID(KELA_Image_State, 0x8042a3ad, Attribute)                \
    ID(KELA_Image_GrowWidth, 0x8042da84, Attribute)            \
    ALIAS(KELA_Image_LimitWidth, KELA_Image_GrowWidth)         \
    ID(KELA_Image_Grow, 0x8042e966, Attribute)                 \
    ID(KELA_Image_GrowHeight, 0x8042ea28, Attribute)           \
    ALIAS(KELA_Image_LimitHeight, KELA_Image_GrowHeight)       \
    /* Imagespace */                                           \
    ID(KELM_Imagespace_Process, 0x804230aa, Method)            \
    ID(KELM_Imagespace_DrawImage, 0x80424f9b, Method)          \
    ID(KELM_Imagespace_GetImageSize, 0x80427a3e, Method)       \
    ID(KELM_Imagespace_ReleaseImage, 0x80429d51, Method)       \
    ID(KELM_Imagespace_GetImage, 0x80429eb2, Method)           \
    ID(KELM_Imagespace_GetImageAttr, 0x8042cd8a, Method)       \
    ID(KELM_Imagespace_Flush, 0x8042e730, Method)              \
    /* Imageclass */                                           \
    ID(KELM_Imageclass_Query, 0x80427157, Method)              \
    ALIAS(KELM_Imagespace_ImageMinMax, KELM_Imageclass_Query)  \
    /* Bitmap */                                               \
    ID(KELA_Bitmap_SourceLeft, 0x8042077c, Attribute)          \
    ID(KELA_Bitmap_PenPrecision, 0x80420c74, Attribute)        \
    ID(KELA_Bitmap_Height, 0x80421560, Attribute)              \
    ID(KELA_Bitmap_Transparent, 0x80422805, Attribute)         \
    ID(KELA_Bitmap_UseFriendBitmap, 0x804239d8, Attribute)     \
    ID(KELA_Bitmap_ObtainedPens, 0x804239e0, Attribute)        \
    ALIAS(KELA_Bitmap_Pens, KELA_Bitmap_ObtainedPens)          \
    ID(KELA_Bitmap_RemappedBitmap, 0x80423a47, Attribute)      \
    ID(KELA_Bitmap_Alpha, 0x80423e71, Attribute)               \
    ID(KELA_Bitmap_Colours, 0x80425360, Attribute)             \
    ALIAS(KELA_Bitmap_SourceColors, KELA_Bitmap_Colours)       \
    ID(KELA_Bitmap_Bitmap, 0x804279bd, Attribute)              \
    ID(KELA_Bitmap_SourceTop, 0x8042a4c3, Attribute)           \
    ALIAS(KELA_Bitmap_YOffset, KELA_Bitmap_SourceTop)          \
    ID(KELA_Bitmap_PenMap, 0x8042e23d, Attribute)              \
    ID(KELA_Bitmap_Width, 0x8042eb3a, Attribute)               \
    /* Bodychunk */                                            \
    ID(KELA_Bodychunk_Masking, 0x80423b0e, Attribute)          \
    ID(KELA_Bodychunk_Depth, 0x8042c392, Attribute)            \
    ID(KELA_Bodychunk_Body, 0x8042ca67, Attribute)             \
    ID(KELA_Bodychunk_Compression, 0x8042de5f, Attribute)      \
    /* the body's length in bytes; 0: not given, the body is trusted */ \
    ID(KELA_Bodychunk_BodySize, 0x8042b0d5, Attribute)
// clang-format on

KEL_IDS_IMAGE(KEL_DECLARE_ID, KEL_DECLARE_ALIAS, KEL_DECLARE_VALUE, KEL_DECLARE_REUSE)
