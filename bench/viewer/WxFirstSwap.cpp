// The anchor of the start-up benchmark: the least a wx program with a GL view does before
// its first frame. One frame with a double-buffered wxGLCanvas filling it; the first paint
// clears the canvas and swaps, then the program prints "first-frame MILLISECONDS" (from its
// exec, as the viewer does) and ends.

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/wx.h>

namespace
{

// Milliseconds from the exec of this process to now (its start time in /proc).
double MillisecondsSinceExec()
{
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
    {
        return -1.0;
    }
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index)
    {
        if (index == 22)
        {
            timespec now{};
            clock_gettime(CLOCK_BOOTTIME, &now);
            const double nowMs =
                static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
            return nowMs - std::strtod(field.c_str(), nullptr) * 1000.0 /
                               static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    return -1.0;
}

class Canvas : public wxGLCanvas
{
public:
    explicit Canvas(wxWindow* parent) : wxGLCanvas(parent, Attributes()), m_context(this)
    {
        Bind(wxEVT_PAINT, &Canvas::OnPaint, this);
    }

private:
    static const wxGLAttributes& Attributes()
    {
        static wxGLAttributes attributes = []
        {
            wxGLAttributes made;
            made.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).Stencil(8).EndList();
            return made;
        }();
        return attributes;
    }
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        SetCurrent(m_context);
        glClearColor(0.9f, 0.9f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SwapBuffers();
        glFinish();
        std::printf("first-frame %.1f\n", MillisecondsSinceExec());
        std::fflush(stdout);
        std::_Exit(0);
    }

    wxGLContext m_context;
};

class App : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "first swap", wxDefaultPosition, wxSize(1180, 924));
        new Canvas(frame);
        frame->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(App);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
