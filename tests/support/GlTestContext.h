#pragma once

// A small GLX pbuffer context on the test display, current while the object lives. The X11
// and GLX headers stay in the .cpp file (their macros clash with GoogleTest's names).

class GlTestContext
{
public:
    GlTestContext();
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    // False when there is no display or no GLX context could be made current.
    bool isCurrent() const { return current_; }

private:
    void* display_ = nullptr;
    unsigned long pbuffer_ = 0;
    void* context_ = nullptr;
    bool current_ = false;
};
