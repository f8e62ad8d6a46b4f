#pragma once
// The names of archive members as their headers store them: bytes that end at the first NUL,
// in UTF-8 or in the Japanese Windows code page CP932, decided by what the archive holds.
#include <string>
#include <string_view>

namespace kartevo {

// The bytes of a name up to its first NUL: a stored name is NUL-terminated text.
std::string_view nameUntilNul(std::string_view bytes);

// Decodes a name that carries no mark of its character set (a ZIP name without the UTF-8
// flag or a Unicode path field, a tar or CAB name, a RAR name without its Unicode form).
// `madeOnWindows`: the archive says it was made on MS-DOS or Windows, where such names are
// written in the system's 8-bit code page.
//
// The rule, taken in this order:
//  1. Bytes that are not valid UTF-8 are CP932.
//  2. Valid UTF-8 from an archive made on Windows is CP932 when CP932 reads it cleanly.
//  3. Valid UTF-8 whose bytes above 0x7F are all half-width katakana bytes of CP932
//     (0xA1-0xDF) is CP932 when its UTF-8 reading holds anything but Latin letters. Japanese
//     text in UTF-8 takes three bytes per character, while two half-width katakana side by
//     side form a two-byte UTF-8 sequence of Greek, Cyrillic or other scripts ("ﾏｲ", bytes
//     CF B2, would read as "ϲ"). Latin letters (an "é" in a European name, C3 A9) keep their
//     UTF-8 reading.
//  4. Everything else is UTF-8, as Info-ZIP, tar and macOS write names on Unix systems.
// A name read as CP932 keeps its double-byte characters whole: a second byte 0x5C ("表",
// 95 5C) is part of its character, a stand-alone 0x5C separates folders and becomes "/",
// and a second byte that a reader has already turned into "/" is given back.
std::u16string decodeUnmarkedName(std::string_view bytes, bool madeOnWindows = false);

// The CP932 reading of a name, with the separators settled as decodeUnmarkedName does.
std::u16string decodeCp932Name(std::string_view bytes);

}  // namespace kartevo
