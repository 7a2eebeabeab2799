#pragma once

// A viewer application started inside the test program, beside the test's own wx
// application: the licence prompt answers from the test, message boxes are recorded, the
// registry is private, and the program folder is a temporary one that holds "eula.html"
// unless the test removes it. Event pumping runs wx's queue until a condition holds.

#include "render/MessageBoxHook.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/TestFiles.h"
#include "viewer/CViewerApp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace viewertest
{

class RecordingMessageBoxes : public orlend::render::IMessageBoxHook
{
public:
    orlend::render::MessageBoxAnswer Show(const orlend::utils::orlend_ustring& text,
                                          orlend::render::MessageBoxKind) override
    {
        texts.push_back(text.ToUtf8());
        return orlend::render::MessageBoxAnswer::kOk;
    }
    std::vector<std::string> texts;
};

class TestViewerApp : public CViewerApp
{
public:
    bool PromptToAcceptEula(const std::string& utf8PagePath) override
    {
        prompts.push_back(utf8PagePath);
        return accept;
    }
    bool accept = true;
    std::vector<std::string> prompts;
};

class ViewerAppHarness
{
public:
    ViewerAppHarness();
    ~ViewerAppHarness();
    ViewerAppHarness(const ViewerAppHarness&) = delete;
    ViewerAppHarness& operator=(const ViewerAppHarness&) = delete;

    // Runs the start-up with the arguments; its answer.
    bool Start(const std::vector<std::string>& arguments);
    // Runs the shutdown (once) and answers its status.
    int Stop();
    void RemoveEula();

    TestViewerApp& App() { return *m_app; }
    std::string ProgramFolder() const { return m_folder.Path(); }
    std::string File(const std::string& name) const { return m_folder.File(name); }

    RecordingMessageBoxes messages;
    std::vector<std::string> steps;

private:
    tarvio::testing::ScopedTempHome m_home;
    tarvio::testing::TempFolder m_folder;
    std::unique_ptr<TestViewerApp> m_app;
    orlend::render::IMessageBoxHook* m_previousHook = nullptr;
    bool m_started = false;
    bool m_stopped = false;
};

// Dispatches wx's events until the condition holds or the time is up; whether it held.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000);
// Dispatches what is queued now, for a short while.
void PumpFor(int milliseconds);

} // namespace viewertest
