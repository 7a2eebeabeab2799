#pragma once

// Names that come from packages (zip entry names, part names in their XML) and must stay
// inside the folder they are joined to.

#include "foundation/orlend_ustring.h"

#include <string>
#include <vector>

namespace orlend::xmldetail
{

// The name made relative and checked: backslashes count as separators, "." and empty
// components are dropped. False for an absolute name, one that starts with a drive ("C:"),
// holds a ".." component or comes out empty. isFolder tells whether it ended in a separator.
[[nodiscard]] bool ConfinedRelativeName(std::string name, std::string& relative, bool& isFolder);
// The same test on a name of a package part.
bool IsConfinedPartName(const utils::orlend_ustring& name);

// The components between "/" separators, empty ones included.
std::vector<std::string> SplitPathComponents(const std::string& path);

} // namespace orlend::xmldetail
