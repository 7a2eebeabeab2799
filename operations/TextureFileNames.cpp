/*
 * Reduces a stored path to its file name, splits it at the last dot, adjusts the two parts and
 * joins them again. A name that ends in a dot loses it on the way, because an empty extension is
 * joined without one.
 */
#include "operations/TextureFileNames.h"

#include "foundation/PathUtils.h"

#include <string>

namespace orlend::model
{

using utils::orlend_ustring;

namespace
{

// The name without extension and the extension (without its dot) of a plain file name.
void SplitName(const orlend_ustring& fileName, orlend_ustring& name, orlend_ustring& extension)
{
    const std::size_t dot = fileName.rfind(u'.');
    // A leading dot starts no extension, so ".png" is all name.
    if (dot == orlend_ustring::npos || dot == 0)
    {
        name = fileName;
        extension.clear();
        return;
    }
    name = orlend_ustring(fileName.substr(0, dot));
    extension = orlend_ustring(fileName.substr(dot + 1));
}

orlend_ustring Join(const orlend_ustring& name, const orlend_ustring& extension)
{
    if (extension.empty())
    {
        return name;
    }
    return orlend_ustring(name + u"." + extension);
}

} // namespace

orlend_ustring GetTextureFileName(const orlend_ustring& path)
{
    const std::size_t separator = path.find_last_of(u"\\/");
    orlend_ustring name =
        separator == orlend_ustring::npos ? path : orlend_ustring(path.substr(separator + 1));
    if (name == orlend_ustring(u".") || name == orlend_ustring(u".."))
    {
        name.clear();
    }
    return name;
}

orlend_ustring MakeShortTextureFileName(const orlend_ustring& path)
{
    orlend_ustring name;
    orlend_ustring extension;
    SplitName(GetTextureFileName(path), name, extension);
    // Replaced before the cut, which would let the four letters of "jpeg" through:
    // "maps/brickwall01.JPEG" becomes "brickwal.jpg".
    if (extension.CompareNoCase(orlend_ustring(u"jpeg")) == 0)
    {
        extension = orlend_ustring(u"jpg");
    }
    return Join(name.Left(8), extension.Left(4));
}

orlend_ustring MakeNumberedTextureFileName(const orlend_ustring& path, bool shortNames, int number)
{
    orlend_ustring name;
    orlend_ustring extension;
    SplitName(GetTextureFileName(path), name, extension);
    const std::u16string digits = orlend_ustring(std::to_string(number));
    if (shortNames)
    {
        // Number 12 leaves room for 6 units, so "brickwall01" becomes "brickw12". With eight
        // digits or more nothing of the name remains, and the digits are kept whole.
        const int32_t room = 8 - static_cast<int32_t>(digits.size());
        name = name.Left(room > 0 ? room : 0);
    }
    return Join(orlend_ustring(name + digits), extension);
}

} // namespace orlend::model
