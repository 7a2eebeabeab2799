/*
 * Gathers the settings of one file choice and hands them to whichever chooser is current when
 * DoModal runs. The constructor fills the setup, SetTitle may still change it, and the chosen path
 * is kept until the next DoModal. The chooser is looked up at each run, so a replacement also
 * affects dialogs that already exist.
 */
#include "dialogs/CFileDialogEx.h"

#include "dialogs/ComboBoxFill.h"
#include "foundation/HookSlot.h"

#include <wx/filedlg.h>

namespace
{

class WxFileChooser : public IFileChooser
{
public:
    bool Choose(const FileChooserSetup& setup, wxString& path) override
    {
        // The | binds tighter than ?:, so the overwrite prompt belongs to saving alone.
        long style = setup.open ? wxFD_OPEN : wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
        if (setup.open && (setup.flags & OFN_FILEMUSTEXIST) != 0)
        {
            style |= wxFD_FILE_MUST_EXIST;
        }
        wxFileDialog dialog(
            setup.parent, setup.title.empty() ? wxString(wxFileSelectorPromptStr) : setup.title,
            setup.initialFolder, setup.fileName,
            setup.filter.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : setup.filter,
            style);
        if (dialog.ShowModal() != wxID_OK)
        {
            return false;
        }
        // The path is written on success only; a cancelled dialog leaves the caller's string as it
        // was.
        path = dialog.GetPath();
        return true;
    }
};

orlend::utils::HookSlot<IFileChooser*> g_chooser;

} // namespace

IFileChooser* SetFileChooser(IFileChooser* chooser)
{
    return g_chooser.Set(chooser);
}

IFileChooser& GetFileChooser()
{
    // Being static, it outlives the call, so the returned reference stays valid.
    static WxFileChooser fileDialog;
    IFileChooser* chooser = g_chooser.Get();
    return chooser != nullptr ? *chooser : fileDialog;
}

wxString ToWxFilter(const wxString& filter)
{
    wxString result = filter;
    // "Models (*.tvo)|*.tvo||" loses two bars and ends as "Models (*.tvo)|*.tvo"; a filter of bars
    // alone becomes empty, which WxFileChooser replaces with wx's default wildcard.
    while (result.EndsWith("|"))
    {
        result.RemoveLast();
    }
    return result;
}

CFileDialogEx::CFileDialogEx(bool open, const wxString& defaultExtension,
                             const wxString& initialFileName, unsigned long flags,
                             const wxString& filter, wxWindow* parent, unsigned long /*structSize*/,
                             bool /*vistaStyle*/)
{
    wxString name = initialFileName;
    const size_t slash = name.rfind('/');
    if (slash != wxString::npos)
    {
        // The folder keeps its slash: "/a/b.tvo" gives "/a/" and "b.tvo", and a file in the root
        // gives "/" rather than an empty folder.
        m_initialFolder = name.substr(0, slash + 1);
        name = name.substr(slash + 1);
    }
    // Cut after the split, so the limit counts the file name without its folder.
    if (name.length() > kMaxFileName)
    {
        name.Truncate(kMaxFileName);
    }
    m_initialFileName = name;
    m_filter = filter;

    m_setup.open = open;
    m_setup.defaultExtension = defaultExtension;
    m_setup.initialFolder = m_initialFolder;
    m_setup.fileName = m_initialFileName;
    m_setup.filter = ToWxFilter(filter);
    m_setup.flags = flags;
    m_setup.parent = parent;
}

void CFileDialogEx::SetTitle(const orlend::utils::orlend_ustring& title)
{
    m_setup.title = ToWxString(title);
}

int CFileDialogEx::DoModal()
{
    m_path.clear();
    if (!GetFileChooser().Choose(m_setup, m_path))
    {
        // A chooser may have written to the path before it reported failure.
        m_path.clear();
        return wxID_CANCEL;
    }
    return wxID_OK;
}

CFileOpenDialog::CFileOpenDialog(const wxString& defaultExtension, const wxString& initialFileName,
                                 const char16_t* title, const wxString& filter, wxWindow* parent)
    : CFileDialogEx(true, defaultExtension, initialFileName,
                    OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, parent, 0, true)
{
    SetTitle(orlend::utils::orlend_ustring(title));
}
