#pragma once
// A keyed sheet over an opaque one in a single pass, as the map lays its
// tiles over the panorama: the pixels of DrawSheet of the lower sheet and
// then DrawSheet of the upper one, each pixel written once.

#include "orvale/OrvaleSheet.h"

namespace vandrel {

// `overRect` of `over` lands at (x, y) over the same-sized rectangle of
// `under` whose top-left corner is `underOrigin`. A pair that is not an
// opaque, Transparent `over` above an opaque `under` with both rectangles
// inside their sheets is drawn by the two DrawSheet calls instead.
void DrawSheetOver(TOrvaleBoard& board, int x, int y, TOrvaleSheet& over, const OrvaleRect& overRect,
                   TOrvaleSheet& under, OrvalePoint underOrigin);

}  // namespace vandrel
