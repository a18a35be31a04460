#pragma once
// Binary DXF: the group code / value pairs of a DXF file in binary form after
// the 22-byte sentinel "AutoCAD Binary DXF\r\n\x1a\0". Group codes take one
// byte before R13 (255 escapes a two-byte code), two bytes (least significant
// first) from R13 on; the value's form follows from the code as in ASCII DXF.
#include <QString>

#include <string>
#include <string_view>

namespace qdmx::cad::dxf {

bool isBinaryDxf(std::string_view bytes);

// The same pairs as ASCII DXF text, so one parser reads both. False with a
// message naming the byte offset when a pair is cut off.
bool binaryDxfToText(std::string_view bytes, std::string& out, QString* error);

}  // namespace qdmx::cad::dxf
