#pragma once

// The file dialogs of the File Open command. CFileDialogEx keeps the setup of one file
// choice (open or save, default extension, initial folder and file name, filter, title) and
// runs it through the process-wide file chooser (IFileChooser): a wxFileDialog in the
// program, a fake in tests. CFileOpenDialog is the open dialog: only existing files can be
// chosen.
//
// Paths are POSIX paths: an initial file name with a "/" is split after its last "/" into
// the initial folder and the proposed file name. Filters are written as pairs of a
// description and a pattern separated by "|" ("Models (*.tvo)|*.tvo||"); the trailing empty
// pair is dropped for wx. Interface thread only.

#include "foundation/orlend_ustring.h"

#include <wx/string.h>

class wxWindow;

// Flags of a file choice (the Windows values).
inline constexpr unsigned long OFN_HIDEREADONLY = 0x4;
inline constexpr unsigned long OFN_FILEMUSTEXIST = 0x1000;
inline constexpr unsigned long OFN_EXPLORER = 0x80000;

struct FileChooserSetup
{
    bool open = true;
    wxString defaultExtension;
    wxString initialFolder;
    wxString fileName;
    wxString filter; // in wx's form
    wxString title;
    unsigned long flags = 0;
    wxWindow* parent = nullptr;
};

class IFileChooser
{
public:
    virtual ~IFileChooser() = default;
    // Runs the choice; true with the chosen path, false when cancelled.
    virtual bool Choose(const FileChooserSetup& setup, wxString& path) = 0;
};

// Replaces the process's chooser (not owned); null restores the wxFileDialog one. Returns
// the one before.
IFileChooser* SetFileChooser(IFileChooser* chooser);
IFileChooser& GetFileChooser();

class CFileDialogEx
{
public:
    // The longest proposed file name, in characters.
    static constexpr size_t kMaxFileName = 259;

    CFileDialogEx(bool open, const wxString& defaultExtension, const wxString& initialFileName,
                  unsigned long flags, const wxString& filter, wxWindow* parent = nullptr,
                  unsigned long structSize = 0, bool vistaStyle = true);
    virtual ~CFileDialogEx() = default;

    void SetTitle(const orlend::utils::orlend_ustring& title);

    // Runs the choice: wxID_OK with the chosen path, wxID_CANCEL otherwise.
    int DoModal();
    const wxString& GetPathName() const { return m_path; }

    const wxString& GetInitialFolder() const { return m_initialFolder; }
    const wxString& GetInitialFileName() const { return m_initialFileName; }
    const wxString& GetFilter() const { return m_filter; }
    const FileChooserSetup& GetSetup() const { return m_setup; }

private:
    wxString m_initialFolder;
    wxString m_initialFileName;
    wxString m_filter;
    FileChooserSetup m_setup;
    wxString m_path;
};

class CFileOpenDialog : public CFileDialogEx
{
public:
    CFileOpenDialog(const wxString& defaultExtension, const wxString& initialFileName,
                    const char16_t* title, const wxString& filter, wxWindow* parent = nullptr);
};

// The filter in wx's form: the trailing empty pairs ("||") dropped.
wxString ToWxFilter(const wxString& filter);
