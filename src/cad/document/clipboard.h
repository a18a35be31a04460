#pragma once

// The element clipboard, shared between drawings and programs: the copied
// elements travel as a small native drawing image (native_file.h) under a
// MIME type of our own, with the copy's base point in its meta table.
// CadDocument::CopyToClipboard, CanPaste, PasteFromClipboard and
// ClearClipboard are defined in clipboard.cpp.

namespace qdmx::cad {

inline constexpr char kElementMimeType[] = "application/x-qdmx-elements";

}  // namespace qdmx::cad
