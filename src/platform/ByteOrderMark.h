#pragma once

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>

// The byte-order marks that tell a text file's encoding: UTF-8, UTF-16
// little- and big-endian. A file without one is in the 8-bit code page.
// Every reader and writer of text files asks here, so that they all agree
// on what a file is.
class ByteOrderMark
{
public:
    ByteOrderMark() = delete;

    struct Found
    {
        TextEncoding encoding = TextEncoding::Ansi;
        qsizetype size = 0; // bytes of the mark; 0 without one
    };

    // The mark at the start of `bytes`. Only the first bytes can be a mark: a
    // U+FEFF further on is text.
    static Found detect(QByteArrayView bytes);

    // The mark a file in `encoding` starts with; empty for the 8-bit code page.
    static QByteArray of(TextEncoding encoding);
};
