#pragma once

// How a text file's bytes are encoded. Files without a byte-order mark are in
// the 8-bit code page; the others carry their mark and keep it when rewritten.
enum class TextEncoding
{
    Ansi, // 8-bit code page, no mark
    Utf8, // UTF-8 with its mark
    Utf16LE, // UTF-16 little-endian with its mark
    Utf16BE, // UTF-16 big-endian with its mark
};
