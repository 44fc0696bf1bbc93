#pragma once
// Fonts on paper and screen from the system's font descriptions. The faces the settings name
// (宋体, 黑体, 楷体_GB2312, ...) are mapped through one table onto the CJK fonts a Linux machine
// has, so Chinese text always finds its glyphs and a printed PDF carries the same text whichever
// CJK fonts fontconfig would have picked.
#include <QFont>
#include <QString>
#include <QStringList>
#include <string_view>

#include "core/print_helpers.h"

class QPaintDevice;

// The installed families to try for a face, best first: the face itself when it is an installed
// family, its stand-ins, then the common fallbacks; families whose PDF text layer is right come
// before those whose layer is wrong (the latter only serve glyphs the others lack). With none of
// them installed, the face and the fallbacks by name, for the font system to resolve.
QStringList FontFamiliesFor(std::string_view face);

// Whether text that Qt's PDF writer prints in `family` reads back as the characters printed. Qt
// names each embedded glyph by the lowest code point whose character map entry leads to it, so a
// font that gives the Kangxi radicals (U+2F00..) the glyphs of the ideographs they look like, as
// the Noto CJK and Source Han fonts do, makes 目 read back as ⽬. A family that is not installed is
// not right.
bool PdfTextLayerIsRight(const QString& family);

// A font as the description says, `height` in device pixels of `device`: a positive height is the
// height of a line of text (ascent and descent), a negative one the height of the characters alone.
// Width, escapement, orientation and the byte fields other than the effects are not used.
QFont MakeDeviceFont(const KwLogFont& font, int height, const QPaintDevice* device);
