#pragma once
// The numbers, times and characters that the bytes at an offset spell, as text, and text back
// into bytes: the value inspector's reading and writing. Pure functions over at most 8 bytes;
// multi-byte values come in both byte orders.

// platform
#include "platform/kernel/win_types.h"

// std
#include <string>

enum class ValueType {
    kInt8,
    kUInt8,
    kInt16,
    kUInt16,
    kInt32,
    kUInt32,
    kInt64,
    kUInt64,
    kFloat32,
    kFloat64,
    kUnixTime32,   // signed seconds since 1970-01-01 00:00:00 UTC
    kUnixTime64,   // the same, 64 bits, shown from year 1 to 9999
    kDosDateTime,  // the date in the high 16 bits, the time in the low 16
    kBinary,
    kOctal,
    kChar,
};
constexpr int kValueTypeCount = int(ValueType::kChar) + 1;

// Shown where a value has no text: a time out of range, a width past the file's end.
inline constexpr const char* kNoValue = "\xE2\x80\x94";

// The number of bytes the value takes.
int ValueWidth(ValueType type);
// Its name as the inspector lists it ("int32", "float64", "DOS time").
const char* ValueName(ValueType type);

// The value of the ValueWidth(type) bytes at p, little-endian when bLittle. Floats print the
// shortest text that reads back to the same bits (NaN with its payload: "nan(0x400000)").
std::string DecodeValue(ValueType type, const BYTE* p, bool bLittle);

// Parses szText as a value of the type and writes its ValueWidth(type) bytes to p, in the
// byte order. False, leaving p alone, when the text is no such value or is out of range.
bool EncodeValue(ValueType type, const char* szText, bool bLittle, BYTE* p);

// What a row of the type accepts, for the message that refuses a value.
std::string ValueAccepts(ValueType type);
