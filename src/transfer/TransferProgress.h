#pragma once

#include <QtGlobal>

// How far a run has come: the addresses it has finished (sent or failed) of
// all the addresses of its marked rows, known once the rows are taken.
struct TransferProgress
{
    qint64 total = 0;
    qint64 done = 0;
    qint64 failed = 0;
};
