#pragma once
// For tests: the columns of the layout of every file whose offsets fit nine digits.

// program
#include "view/dump_line.h"

constexpr int DumpPairColumn(int nByte) {
    return kNarrowDumpLayout.PairColumn(nByte);
}
constexpr int DumpCharColumn(int nByte) {
    return kNarrowDumpLayout.CharColumn(nByte);
}
constexpr DumpColumnHit DumpColumnToByte(int nColumn) {
    return kNarrowDumpLayout.ColumnToByte(nColumn);
}
