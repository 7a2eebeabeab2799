#pragma once

// Start-up of the XML folder, called once by the program's start-up (and by tests) before
// any document is read: it switches the parser's condensing of white space off for the whole
// process, so texts keep their spaces and line breaks as written, and registers the XML
// classes of this folder. Calling it again does nothing. The readers call it themselves on
// first use, so a forgotten call never changes how a document reads.

namespace orlend
{

void InitXMLLibrary();

// The XML class registrations of this folder; part of InitXMLLibrary.
void RegisterXMLClasses();

} // namespace orlend
