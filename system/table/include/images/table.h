#ifndef IMAGES_TABLE_H
#define IMAGES_TABLE_H
// "table.image": an image of text and image cells in columns and rows, made once from its
// creation tags (read in order: cell tags before the first TABLE_NewRow set the column's
// defaults, after it the cells of that row).
#include <utility/tagitem.h>

#define TABLEIMAGENAME "images/table.image"
#define TABLEIMAGECLASS "table.image"

#define TABLE_Columns 0x85018002            // ULONG 1..65535, required
#define TABLE_Column 0x85018003             // ULONG: current column (above the last: the last)
#define TABLE_NextColumn 0x85018004         // the next column, wrapping to 0
#define TABLE_RowSpacing 0x85018006         // ULONG pixels between rows
#define TABLE_ColumnSpacing 0x85018007      // ULONG pixels between columns
#define TABLE_NewRow 0x85018065             // a row of cells copied from the column defaults
#define TABLE_CellText 0x85018068           // CONST_STRPTR, copied; the cell becomes a text cell
#define TABLE_CellBackground 0x85018069     // ULONG 0xAARRGGBB fill of the cell
#define TABLE_CellTextColor 0x8501806A      // ULONG 0xAARRGGBB
#define TABLE_CellTextBackground 0x8501806B // ULONG 0xAARRGGBB
#define TABLE_CellFont 0x8501806C           // struct TextAttr * (NULL ignored)
#define TABLE_CellAlign 0x8501806D          // TABLE_ALIGN_* (larger values ignored)
#define TABLE_CellImage 0x8501806E          // Object * image (NULL ignored); the cell becomes an image cell
#define TABLE_CellImageShared 0x8501806F    // BOOL: the table does not dispose the cell's image

#define TABLE_ALIGN_LEFT 0
#define TABLE_ALIGN_CENTER 1
#define TABLE_ALIGN_RIGHT 2

// In a cell's text: a line feed starts a line; ESC 'l', 'c' or 'r' switches the alignment
// of the text after it.
#define TABLE_ESC "\033"

#endif
