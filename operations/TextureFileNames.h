#pragma once

// File names for the texture images that exported meshes refer to: the plain file name of a
// texture's stored path, its short form (8 + 4 code units) and numbered variants.

#include "foundation/orlend_ustring.h"

namespace orlend::model
{

// The file name (with extension) of a path read from the model, cut behind the last "\" or
// "/" whichever the file was written with; empty when nothing usable is left ("", ".", "..").
utils::orlend_ustring GetTextureFileName(const utils::orlend_ustring& path);

// The name cut to 8 code units and the extension to 4, "jpeg" (any case) becoming "jpg".
utils::orlend_ustring MakeShortTextureFileName(const utils::orlend_ustring& path);

// The number appended to the name (which, with short names, is first cut to leave room for
// its digits in 8 code units); the extension stays.
utils::orlend_ustring MakeNumberedTextureFileName(const utils::orlend_ustring& path,
                                                  bool shortNames, int number);

} // namespace orlend::model
