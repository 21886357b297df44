/* Parameter records of the sign functions, as stored in classifiers and in
   the graphic descriptions of objects: little-endian, packed, offsets fixed.
   Sizes are micrometres on the printed map; a colour is a palette index
   when it lies in 0xF0000000..0xF0FFFFFF (low byte) and an RGB COLORREF
   otherwise, 0xFFFFFFFF meaning none where a record allows it. Records that
   end in a variable part give their head here; the part follows the head. */
#ifndef KSTMAP_SIGNRECORDS_H
#define KSTMAP_SIGNRECORDS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)

/* Graphic description and draw list (function 147): the head, then count
   elements, each an IMGDECOR head and its parameters. */
typedef struct IMGDRAW {
  uint32_t Ident;   /* 0x7FFF7FFE */
  uint32_t Length;  /* whole record, 12 when empty */
  uint16_t Count;   /* elements */
  uint16_t Flags;   /* bit 0: spline */
} IMGDRAW;

/* Head of one element of a draw list, a decorated line, a template or a
   shifted line: its length with these 4 bytes, then the function number;
   the function's parameters follow. */
typedef struct IMGDECOR {
  uint16_t Length;
  uint16_t Number;
} IMGDECOR;

/* 128: solid line. */
typedef struct IMGLINE {
  uint32_t Color;
  uint32_t Thick;
} IMGLINE;

/* 162 and 163: line widening from start to end, or towards its middle. */
typedef struct IMGTHICKENLINE {
  uint32_t Color;
  uint32_t Thick;     /* at the start (162) or at both ends (163) */
  uint32_t ThickEnd;  /* at the end (162) or in the middle (163) */
} IMGTHICKENLINE;

/* 167: glass fill; also the glass part of other glass records. */
typedef struct IMGPOLYGONGLASS {
  uint32_t Color;
  int32_t Bright;        /* percent, -100..100 */
  int32_t Contrast;      /* percent, -100..100 */
  int32_t Transparency;  /* percent, 100 opaque */
} IMGPOLYGONGLASS;

/* 168: glass line. */
typedef struct IMGLINEGLASS {
  uint32_t Color;
  uint32_t Thick;
  int32_t Bright;
  int32_t Contrast;
  int32_t Transparency;
} IMGLINEGLASS;

/* 131: double line. */
typedef struct IMGDOUBLELINE {
  IMGLINE First;
  IMGLINE Second;
} IMGDOUBLELINE;

/* 129: dotted line. */
typedef struct IMGDOT {
  uint32_t Color;
  uint32_t Thick;
  uint32_t Dash;   /* drawn piece */
  uint32_t Blank;  /* gap */
} IMGDOT;

/* 130, 134 and 145: solid line with a dotted line over it, on its right or
   on its left. */
typedef struct IMGLINEDOT {
  IMGLINE Line;
  IMGDOT Dot;
} IMGLINEDOT;

/* 132: dotted line and double line. */
typedef struct IMGDOTDLINE {
  IMGDOT Dot;
  IMGDOUBLELINE Lines;
} IMGDOTDLINE;

/* 133: two dotted lines. */
typedef struct IMGDOUBLEDOT {
  IMGDOT First;
  IMGDOT Second;
} IMGDOUBLEDOT;

/* 148: dotted line moved sideways. */
typedef struct IMGSHIFTDOT {
  IMGDOT Dot;
  int32_t Shift;  /* positive to the right of the direction of travel */
} IMGSHIFTDOT;

/* 169: dotted glass line. */
typedef struct IMGDOTGLASS {
  IMGDOT Dot;
  int32_t Bright;
  int32_t Contrast;
  int32_t Transparency;
} IMGDOTGLASS;

/* 140 and 141: ring or, with thickness 0, disc. */
typedef struct IMGCIRCLE {
  uint32_t Color;
  uint32_t Thick;
  uint32_t Radius;  /* to the middle of the ring */
} IMGCIRCLE;

/* 135: solid fill. */
typedef struct IMGSQUARE {
  uint32_t Color;
} IMGSQUARE;

/* 136: stripes or grid. */
typedef struct IMGSQUARECROSS {
  uint32_t Color;
  uint32_t Kind;  /* 1 horizontal, 2 vertical, 3 grid, 4 rising, 5 falling */
  uint32_t Thick;
  uint32_t Gap;
} IMGSQUARECROSS;

/* 153: hatching; the stripe's line record (of LineFunction) follows. */
typedef struct IMGHATCHSQUARE {
  uint32_t Length;        /* whole record */
  int32_t Angle;          /* degrees */
  uint32_t Step;
  uint32_t LineFunction;  /* 128 or 129 */
} IMGHATCHSQUARE;

/* 166: hatching with a shift; the line record follows. */
typedef struct IMGHATCHSQUARESHIFT {
  uint32_t Length;
  int32_t Angle;
  uint32_t Step;
  uint32_t LineFunction;
  int32_t Shift;
} IMGHATCHSQUARESHIFT;

/* Shading of a gradient sign's areas (part of the record of 199): the
   tone runs from dark through the colour to a highlight and back across
   the area's frame. */
typedef struct IMGVECTORGRADIENT {
  uint32_t Color;      /* base colour */
  uint32_t Position;   /* highlight, percent of the frame's width from its left */
  int32_t Sides;       /* devices: below 2 only the part left of the highlight */
  int32_t Intensity;   /* percent of darkening and lightening */
} IMGVECTORGRADIENT;

/* 154: glass over an area. */
typedef struct IMGSQUAREGLASS {
  int32_t Bright;
  int32_t Contrast;
} IMGSQUAREGLASS;

/* 164: coloured glass over an area. */
typedef struct IMGTONEGLASS {
  uint32_t Color;
  int32_t Bright;
  int32_t Contrast;
} IMGTONEGLASS;

/* 137: bit mark, a 32 x 32 pattern. */
typedef struct IMGMARK {
  uint32_t Color;
  int32_t Size;  /* side of the pattern */
  int32_t PosV;  /* pattern top to the base point */
  int32_t PosH;  /* pattern left edge to the base point */
  uint8_t Bits[128];
} IMGMARK;

/* 138: area filled with a mark. */
typedef struct IMGSQUAREMARK {
  uint32_t Color;         /* background, 0xFFFFFFFF none */
  uint16_t Arrangement;   /* 0xFFFF or 0 every cell; 0x5A5A, 0xA5A5 checkerboards */
  uint8_t WholeOnly;
  uint8_t ThickStroke;
  IMGMARK Mark;
} IMGSQUAREMARK;

/* One colour layer of a multi-colour mark. */
typedef struct IMGMARKLAYER {
  uint32_t Color;
  uint8_t Bits[128];
} IMGMARKLAYER;

/* 143: multi-colour mark; Count layers follow. */
typedef struct IMGMULTIMARK {
  int32_t Length;  /* whole record, 20 + 132 x Count */
  int32_t Count;
  int32_t Size;    /* 8000: natural size */
  int32_t PosV;
  int32_t PosH;
} IMGMULTIMARK;

/* 144: area filled with a multi-colour mark; the IMGMULTIMARK follows. */
typedef struct IMGMULTISQUAREMARK {
  uint16_t Arrangement;
  uint8_t WholeOnly;
  uint8_t ThickStroke;
} IMGMULTISQUAREMARK;

/* 170: glass multi-colour mark; the IMGMULTIMARK follows. */
typedef struct IMGMARKGLASS {
  int32_t Bright;
  int32_t Contrast;
  int32_t Transparency;
} IMGMARKGLASS;

/* 142: text in a classifier font. */
typedef struct IMGTEXT {
  uint32_t Color;       /* text colour */
  uint32_t BkgndColor;  /* box colour behind the text, 0xFFFFFFFF none */
  uint32_t ShadeColor;  /* shadow or outline colour, 0xFFFFFFFF none */
  uint32_t Height;      /* character height in micrometres */
  uint16_t Weight;      /* 400 normal, 700 bold */
  uint8_t Outline;
  uint8_t Reserve1;
  uint16_t Align;       /* 0x1018 vertical bits, 0x06 horizontal bits */
  uint16_t FontIndex;   /* index into the font table */
  uint8_t Wide;         /* 0 normal, 1 narrow, other wide */
  uint8_t Horizontal;
  uint8_t Italic;
  uint8_t Underline;
  uint8_t StrikeOut;
  uint8_t Reserve2;     /* classifier font code */
  uint8_t CharSet;
  uint8_t Flags;        /* bit 0 fit to line, bit 3 spaced letters, bit 4 upper case */
} IMGTEXT;

/* 152: text in a named face. */
typedef struct IMGTRUETEXT {
  IMGTEXT Text;
  char FontName[32];
} IMGTRUETEXT;

/* 151: one character of a named face used as a symbol. */
typedef struct IMGTRUETYPE {
  IMGTEXT Text;
  char FontName[32];
  int32_t Code;    /* character 0..255 */
  int32_t Top;     /* box around the base point */
  int32_t Left;
  int32_t Bottom;
  int32_t Right;
  int32_t Across;  /* base point offsets */
  int32_t Down;
} IMGTRUETYPE;

/* 160: text subject of a vector sign. */
typedef struct IMGVECTORTEXT {
  IMGTEXT Text;
  int32_t Code;    /* semantic whose value is shown, 0 none */
  char Text8[32];  /* the text itself, zero-terminated */
} IMGVECTORTEXT;

/* 150: template; Count elements follow. */
typedef struct IMGTEMPLATE {
  uint32_t Length;      /* whole record */
  int32_t Table[14];    /* template table of the classifier */
  int32_t Horizontal;   /* keeps lines horizontal */
  int32_t Count;
} IMGTEMPLATE;

/* 149, 156 and 161 (also inside 155, 157 and 158): vector sign; Count
   subjects follow. */
typedef struct IMGVECTOREX {
  int32_t Length;  /* whole record, 56 when empty */
  int32_t PosV;    /* base point, sign units */
  int32_t PosH;
  int32_t Extent;  /* nominal length along the direction */
  int32_t VMin;
  int32_t VMax;
  int32_t VSize;
  int32_t HMin;
  int32_t HMax;
  int32_t HSize;
  uint8_t Static;
  uint8_t Mirror;
  uint8_t NoReduce;
  uint8_t Stretch;
  int8_t Centre;
  uint8_t NoSemColor;
  uint8_t Reserve[2];
  int32_t Border;
  int32_t Count;
} IMGVECTOREX;

/* Head of a vector-sign subject: then ParmLength bytes of parameters of
   Image, an int32 point count and the points as int32 pairs. */
typedef struct IMGPOLYDESC {
  uint8_t Kind;
  uint8_t Image;
  uint16_t ParmLength;
} IMGPOLYDESC;

/* 155: area filled with a vector sign; the IMGVECTOREX follows. */
typedef struct IMGSQUAREVECTOR {
  uint32_t Length;
  uint16_t Arrangement;
  uint8_t Flag;
  uint8_t Reserve1;
  int32_t StepV;
  int32_t StepH;
  int32_t Reserve2;
} IMGSQUAREVECTOR;

/* 157: decorated line; seven IMGDECOR elements follow. */
typedef struct IMGDECORHEAD {
  uint32_t Length;  /* whole record */
  int32_t StartOffset;
  int32_t Reserve1;
  int32_t Offset;
  int32_t EndOffset;
  int32_t StepA;
  int32_t StepB;
  uint8_t Mode;     /* 0 by segment, 1 continuous, 255 chosen when drawing */
  uint8_t Reserve2[3];
} IMGDECORHEAD;

/* The decorated sign record that the decorated sign editor edits: the head
   above and eight parts. */
typedef IMGDECORHEAD IMGDECORATE;

/* 146: the older decorated line; the elements follow. */
typedef struct IMGDECORATELINE {
  uint32_t Length;
  int32_t Step;
} IMGDECORATELINE;

/* 158: dash line; Count IMGDASHELEMENT follow. */
typedef struct IMGDASH {
  int32_t Length;
  int32_t Count;
  int32_t Last;
  int32_t Margin;
  int32_t Reserve;
} IMGDASH;

/* One element of a dash line; the parameters of Function follow. */
typedef struct IMGDASHELEMENT {
  int32_t Length;    /* this element record */
  int32_t Function;  /* 127 blank, 128 line, 149 vector, 151 TrueType */
  int32_t Step;      /* length along the line */
} IMGDASHELEMENT;

/* 159: another sign drawn along the line moved sideways; the IMGDECOR of
   that sign and its parameters follow. */
typedef struct IMGSHIFTLINE {
  uint32_t Length;
  int32_t Shift;  /* positive to the right of the direction of travel */
} IMGSHIFTLINE;

/* 165: picture file named by the classifier. */
typedef struct IMGGRAPHICMARK {
  int32_t Reserve1;
  int32_t FileNumber;  /* loaded file, 0 not yet, -1 failed */
  char FileName[260];
  int32_t Height;
  int32_t Width;
  int32_t PosH;
  int32_t PosV;
  int32_t Shadow;
  uint32_t FrameColor;
  int32_t FrameThick;
  uint8_t HasFrame;
  uint8_t HasShadow;
  uint8_t IsTransparent;
  uint8_t Reserve2[13];
} IMGGRAPHICMARK;

/* 221 and 250: sign of an image-library plug-in; the image's own
   parameters, an IMGDRAW, follow. */
typedef struct IMGLIBRARY {
  uint32_t Length;  /* whole record */
  uint32_t Reserve;
  int32_t Number;   /* library slot 1..64 */
  int32_t Code;     /* image within the library */
} IMGLIBRARY;

/* Drawn size of a sign at natural size, micrometres. */
typedef struct IMAGESIZE {
  int32_t Function;  /* image function measured */
  int32_t Height;    /* the sign's total height (texts: the font height) */
  int32_t OffsetA;   /* left edge of the extent to the base point */
  int32_t OffsetB;   /* top of the extent to the base point (texts: base line) */
  int32_t Length;    /* extent along the text line (texts: the widest line) */
  int32_t Extent;    /* extent across it (texts: all lines) */
  int32_t Flags;     /* bit 2: a text; alignment, width, font and italic bits */
} IMAGESIZE;

#pragma pack(pop)

#ifdef __cplusplus
#define KST_SIGN_ASSERT(t, n) static_assert(sizeof(t) == (n), #t)
#else
#define KST_SIGN_ASSERT(t, n) _Static_assert(sizeof(t) == (n), #t)
#endif
KST_SIGN_ASSERT(IMGDRAW, 12);
KST_SIGN_ASSERT(IMGDECOR, 4);
KST_SIGN_ASSERT(IMGLINE, 8);
KST_SIGN_ASSERT(IMGTHICKENLINE, 12);
KST_SIGN_ASSERT(IMGPOLYGONGLASS, 16);
KST_SIGN_ASSERT(IMGLINEGLASS, 20);
KST_SIGN_ASSERT(IMGDOUBLELINE, 16);
KST_SIGN_ASSERT(IMGDOT, 16);
KST_SIGN_ASSERT(IMGLINEDOT, 24);
KST_SIGN_ASSERT(IMGDOTDLINE, 32);
KST_SIGN_ASSERT(IMGDOUBLEDOT, 32);
KST_SIGN_ASSERT(IMGSHIFTDOT, 20);
KST_SIGN_ASSERT(IMGDOTGLASS, 28);
KST_SIGN_ASSERT(IMGCIRCLE, 12);
KST_SIGN_ASSERT(IMGSQUARE, 4);
KST_SIGN_ASSERT(IMGSQUARECROSS, 16);
KST_SIGN_ASSERT(IMGHATCHSQUARE, 16);
KST_SIGN_ASSERT(IMGHATCHSQUARESHIFT, 20);
KST_SIGN_ASSERT(IMGVECTORGRADIENT, 16);
KST_SIGN_ASSERT(IMGSQUAREGLASS, 8);
KST_SIGN_ASSERT(IMGTONEGLASS, 12);
KST_SIGN_ASSERT(IMGMARK, 144);
KST_SIGN_ASSERT(IMGSQUAREMARK, 152);
KST_SIGN_ASSERT(IMGMARKLAYER, 132);
KST_SIGN_ASSERT(IMGMULTIMARK, 20);
KST_SIGN_ASSERT(IMGMULTISQUAREMARK, 4);
KST_SIGN_ASSERT(IMGMARKGLASS, 12);
KST_SIGN_ASSERT(IMGTEXT, 32);
KST_SIGN_ASSERT(IMGTRUETEXT, 64);
KST_SIGN_ASSERT(IMGTRUETYPE, 92);
KST_SIGN_ASSERT(IMGVECTORTEXT, 68);
KST_SIGN_ASSERT(IMGTEMPLATE, 68);
KST_SIGN_ASSERT(IMGVECTOREX, 56);
KST_SIGN_ASSERT(IMGPOLYDESC, 4);
KST_SIGN_ASSERT(IMGSQUAREVECTOR, 20);
KST_SIGN_ASSERT(IMGDECORHEAD, 32);
KST_SIGN_ASSERT(IMGDECORATELINE, 8);
KST_SIGN_ASSERT(IMGDASH, 20);
KST_SIGN_ASSERT(IMGDASHELEMENT, 12);
KST_SIGN_ASSERT(IMGSHIFTLINE, 8);
KST_SIGN_ASSERT(IMGGRAPHICMARK, 312);
KST_SIGN_ASSERT(IMGLIBRARY, 16);
KST_SIGN_ASSERT(IMAGESIZE, 28);
#undef KST_SIGN_ASSERT

/* Byte order of one parameter block of an image function: every 16- and
   32-bit field is reversed in the function's layout, nested elements by
   their own function numbers; texts, bytes and patterns stay. Known
   functions: 128, 129, 135, 140, 142 to 144, 146 to 170 and 249 to 254.
   rscTurnParam takes a block in the other byte order (counts and lengths
   are read after their turn), rscTurnParamBack one in this computer's order
   (read before). No field past the block's own length is touched. Both
   return the address just past the block; the block's start, unchanged,
   for another function number; null for a null block. */
KST_API char* rscTurnParam(int number, char* param);
KST_API char* rscTurnParamBack(int number, char* param);

/* Size of a text sign for an 8-bit string of at most length characters
   (to its first NUL), measured with the font table: lines end at line
   feeds (a final one adds no line); Length is the widest line, Height and
   Extent the font height of the first line plus the font's line interval
   for each further one, OffsetB the font height; flag bits from the record.
   A null string counts as one empty line. 1, or 0 for a null record. */
KST_API int rscGetTextSize(const IMGTEXT* text, IMAGESIZE* size, const char* string, int length);

KST_END_DECLS

#endif
