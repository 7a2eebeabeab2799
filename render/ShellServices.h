#pragma once

// What the document base and the views ask of the application shell, which installs the
// answers when its main window exists: the view that commands act on, and the redraw of
// every view of the active document. Without the shell there is no current view and the
// redraw does nothing.

namespace orlend::render
{

class IMorrelView;

struct ShellServices
{
    IMorrelView* (*currentView)() = nullptr;
    void (*updateActiveDocumentViews)() = nullptr;
};

// Installs the services; returns the previous ones.
ShellServices SetShellServices(const ShellServices& services);
IMorrelView* GetCurrentMorrelView();
void UpdateActiveDocumentViews();

} // namespace orlend::render
