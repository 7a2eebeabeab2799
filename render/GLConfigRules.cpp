// The first-run rules of glcards.dat, the extension test, the descriptor texts and the GL
// configuration log.

#include "foundation/CTextFile.h"
#include "foundation/HookSlot.h"
#include "foundation/PreferencesRegistry.h"
#include "foundation/SupportFiles.h"
#include "model/UndoLog.h"
#include "render/GLConfigUtils.h"
#include "render/WglCalls.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace orlend::render::GLConfigUtils
{

using utils::orlend_ustring;

namespace
{
// Room of one log line, its terminating zero included.
constexpr size_t kLogLineSize = 1000;

// Cleared by the first GLConfigLog call that has a format, so the start banner goes out once and
// ahead of every other line.
bool gLogNotStarted = true;
utils::HookSlot<GLConfigLogObserver> gLogObserver;

// Gives one finished line to the observer, if one is set, and then to the undo log in either case.
// The slot is read once, so the pointer tested is the pointer called.
void HandOn(const char* line)
{
    if (const GLConfigLogObserver observer = gLogObserver.Get())
    {
        observer(line);
    }
    model::UndoLogMessage(orlend_ustring(line));
}

// Lets a null string go on to strncmp, a %s or a string constructor as empty text.
const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// The line without its line end.
orlend_ustring WithoutLineEnd(orlend_ustring line)
{
    // Loops so that a \r\n pair goes whole; a \r left behind would stay on the last field and
    // defeat the exact comparison with ANY.
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r'))
    {
        line.pop_back();
    }
    return line;
}

// Cuts a UTF-8 sequence that the buffer's end split, so the line converts whole.
void DropSplitSequence(char* text)
{
    size_t length = std::strlen(text);
    size_t start = length;
    // Steps back over continuation bytes (binary 10xxxxxx), so that start - 1 ends up at the lead
    // byte of the last sequence.
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
    {
        --start;
    }
    if (start == 0)
    {
        return;
    }
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    if (lead < 0x80)
    {
        return;
    }
    // The lead byte tells how long the sequence should be. With 0xE2 it is 3 bytes; if only 2 of
    // them fitted, length - (start - 1) is 2 and the text is cut at the lead byte. A sequence that
    // is complete stays.
    const size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (length - (start - 1) < needed)
    {
        text[start - 1] = '\0';
    }
}
} // namespace

// Finds the name only as a whole word of the space-separated list. Looking for GL_EXT_texture in
// "GL_EXT_texture3D GL_EXT_texture", the first hit is followed by '3' and is refused, the search
// resumes one character further on, and the second hit passes.
bool ExtensionListHas(const char* extensions, const char* name)
{
    if (extensions == nullptr || name == nullptr || *name == '\0')
    {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char* found = std::strstr(extensions, name); found != nullptr;
         found = std::strstr(found + 1, name))
    {
        // The order matters: found[-1] may be read only when the hit is not at the very start of
        // the list.
        const bool begins = found == extensions || found[-1] == ' ';
        const bool ends = found[length] == '\0' || found[length] == ' ';
        if (begins && ends)
        {
            return true;
        }
    }
    return false;
}

bool HasGLExtension(const char* name)
{
    try
    {
        const char* extensions = nullptr;
        if (Wgl().HasEntryPoint("wglGetExtensionsStringARB"))
        {
            extensions = Wgl().GetExtensionsStringARB(Wgl().GetCurrentDC());
        }
        // Covers both a missing entry point and a null answer from it.
        if (extensions == nullptr)
        {
            extensions = Wgl().GetGLString(kGlExtensions);
        }
        return ExtensionListHas(extensions, name);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Needs a current GL context, because the renderer name and the index depth are read from GL and
// not from the descriptor. The family tests compare prefixes, so "GeForce2" passes on its first 7
// characters.
bool IsNvidia32BitFormat(const PIXELFORMATDESCRIPTOR& descriptor)
{
    if (!IsAcceleratedPixelFormat(descriptor))
    {
        return false;
    }
    const char* renderer = OrEmpty(Wgl().GetGLString(kGlRenderer));
    const bool family =
        std::strncmp(renderer, "RIVA 128", 8) == 0 || std::strncmp(renderer, "RIVA TNT", 8) == 0 ||
        std::strncmp(renderer, "GeForce", 7) == 0 || std::strncmp(renderer, "Quadro", 6) == 0;
    if (!family)
    {
        return false;
    }
    int indexBits = 0;
    Wgl().GetGLIntegerv(kGlIndexBits, &indexBits);
    return indexBits == 32;
}

// Asking changes the answer: the call that returns true also stores FIRST_TIME, so the next one
// returns false. Without an accelerated request it returns before touching the preferences, which
// leaves the first time still to come.
bool IsFirstTime()
{
    if (GetCurrentPixelFormatRequest().accelerated == 0)
    {
        return false;
    }
    prefs::IPreferences& store = *prefs::GetPreferences();
    if (store.GetBool(kSection, u"FIRST_TIME", false))
    {
        return false;
    }
    (void)store.SetBool(kSection, u"FIRST_TIME", true);
    return true;
}

// Every line is read and the last one that applies wins, so exceptions belong below the general
// rule. For vendor "Abc Inc" and renderer "X1 Pro", "HW|ABC|ANY" sets true and a later "SW|ABC|X1"
// sets it back to false. Vendor and renderer match as substrings in any letter case, while SW, HW
// and ANY must be written in capitals. With no applicable line the result is false.
bool MatchGLCardsLines(const std::vector<orlend_ustring>& lines, const char* vendor,
                       const char* renderer)
{
    orlend_ustring vendorText(OrEmpty(vendor));
    vendorText.MakeUpper();
    orlend_ustring rendererText(OrEmpty(renderer));
    rendererText.MakeUpper();
    bool result = false;
    for (const orlend_ustring& raw : lines)
    {
        const orlend_ustring line = WithoutLineEnd(raw);
        // A // anywhere drops the whole line, not just the text after it.
        if (line.find(u"//") != orlend_ustring::npos)
        {
            continue;
        }
        std::vector<orlend_ustring> fields = line.Tokenize(u"|");
        if (fields.size() < 2)
        {
            continue;
        }
        // A line may have only two fields, so this makes fields[2] exist. It must come before the
        // reference to fields[0] is taken, since resizing can move the elements.
        fields.resize(4);
        const orlend_ustring& mode = fields[0];
        orlend_ustring vendorField = fields[1];
        orlend_ustring rendererField = fields[2];
        vendorField.MakeUpper();
        if (vendorText.find(vendorField) == orlend_ustring::npos)
        {
            continue;
        }
        rendererField.MakeUpper();
        const bool rendererMatches = rendererText.find(rendererField) != orlend_ustring::npos;
        if (mode == u"SW" && rendererMatches)
        {
            result = false;
        }
        // A trusted vendor's line names no renderer: it holds for every renderer of the
        // vendor, whatever the renderer string contains.
        else if (mode == u"HW" && fields[2] == u"ANY")
        {
            result = true;
        }
    }
    return result;
}

// An empty path or a file that does not open gives false, the same answer as a file with no
// applicable line.
bool MatchGLCardsFile(const orlend_ustring& path, const char* vendor, const char* renderer)
{
    utils::CTextFile file;
    if (path.empty() || !file.Open(path))
    {
        return false;
    }
    std::vector<orlend_ustring> lines;
    orlend_ustring line;
    while (file.ReadLine(line))
    {
        lines.push_back(line);
    }
    return MatchGLCardsLines(lines, vendor, renderer);
}

// The card rules are consulted only when IsFirstTime says so; otherwise the answer is true at
// once. On that first time a missing program folder leaves the result false.
bool UseHWAccelerationFirstTime()
{
    GLConfigLog("UseHWAccelerationFirstTime\n");
    if (!IsFirstTime())
    {
        GLConfigLog("Not first time ... returning true\n");
        return true;
    }
    const char* vendor = OrEmpty(Wgl().GetGLString(kGlVendor));
    const char* renderer = OrEmpty(Wgl().GetGLString(kGlRenderer));
    GLConfigLog("Got vendor (%s) renderer(%s)\n", vendor, renderer);
    const orlend_ustring folder = utils::GetProgramFolder();
    bool result = false;
    if (!folder.empty())
    {
        result = MatchGLCardsFile(folder + u"/glcards.dat", vendor, renderer);
    }
    GLConfigLog("Returning %d\n", result ? 1 : 0);
    return result;
}

orlend_ustring FormatPixelFormatDescription(const PIXELFORMATDESCRIPTOR& pfd)
{
    static const char* const kDriverNames[] = {"GEN", "ICD", "MCD"};
    char colour[64];
    std::snprintf(colour, sizeof(colour), "%d (%d-%d-%d-%d)", pfd.cColorBits, pfd.cRedBits,
                  pfd.cGreenBits, pfd.cBlueBits, pfd.cAlphaBits);
    char accumulation[64];
    std::snprintf(accumulation, sizeof(accumulation), "%d (%d-%d-%d-%d)", pfd.cAccumBits,
                  pfd.cAccumRedBits, pfd.cAccumGreenBits, pfd.cAccumBlueBits, pfd.cAccumAlphaBits);
    char line[256];
    // The driver type indexes the name table directly, so it must stay within 0 to 2 and follow
    // the table's order. A colour column reads, for example, "32 (8-8-8-8)": the total, then red,
    // green, blue and alpha bits.
    std::snprintf(line, sizeof(line), "%s\t%s\t%s\t%s\t%d\t%d\t%s",
                  kDriverNames[GetPixelFormatDriverType(pfd)],
                  (pfd.dwFlags & PFD_DOUBLEBUFFER) != 0 ? "DBL" : "SGL",
                  pfd.iPixelType != PFD_TYPE_RGBA ? "CI" : "RGBA", colour, pfd.cDepthBits,
                  pfd.cStencilBits, accumulation);
    return orlend_ustring(line);
}

void GLConfigLog(const char* format, ...)
{
    if (format == nullptr)
    {
        return;
    }
    if (gLogNotStarted)
    {
        gLogNotStarted = false;
        HandOn("======== Starting GL ========\n");
    }
    char line[kLogLineSize];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    if (written < 0)
    {
        return;
    }
    // vsnprintf returns the length the whole text would have had, so a value of 1000 or more means
    // it was cut. A text of 1200 bytes keeps its first 999, and the cut may fall inside a UTF-8
    // character.
    if (static_cast<size_t>(written) >= sizeof(line))
    {
        DropSplitSequence(line);
    }
    HandOn(line);
}

GLConfigLogObserver SetGLConfigLogObserver(GLConfigLogObserver observer)
{
    return gLogObserver.Set(observer);
}

} // namespace orlend::render::GLConfigUtils
