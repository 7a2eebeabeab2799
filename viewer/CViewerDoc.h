#pragma once

// The one document of the viewer: the model being viewed and its tool stack (CBaseDoc), on
// wx's document. It reads a model file when asked to open one, tells the user why a file
// is no model it can show, and keeps the interface in step with the model. The viewer
// never writes a model: the document never asks to save. Interface thread only.
//
// A failed open always leaves the document with an empty model, resynchronised, except
// when the file cannot be opened at all: then the document is left as it was.

#include "render/CBaseDoc.h"

#include <wx/docview.h>

class CViewerDoc : public wxDocument, public orlend::render::CBaseDoc
{
    wxDECLARE_DYNAMIC_CLASS(CViewerDoc);

public:
    // The model becomes current.
    CViewerDoc();
    ~CViewerDoc() override;

    bool OnOpenDocument(const wxString& path) override;
    bool OnNewDocument() override;
    bool OnCloseDocument() override;
    bool DeleteContents() override;
    // Never asks: there is nothing to save.
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }

    // CBaseDoc: the views redraw.
    void UpdateViews() override { UpdateAllViews(); }

    // The scene tabs and the observers follow the model.
    void ResynchUI();
    // Each view of the document lets go of its engine scene state.
    void NotifyViewsClosing();

    // The message of a file from a newer version, with this program's and the file's
    // versions.
    static orlend::utils::orlend_ustring
    NewerVersionMessage(const orlend::utils::orlend_ustring& ours,
                        const orlend::utils::orlend_ustring& file);

private:
    // Empties the model after a failed read, so no view draws a half-read model.
    void DiscardFailedRead();
};
