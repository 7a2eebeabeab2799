#pragma once

// A scope for printing a model view: pixel lengths and line widths grow by the ratio of the
// page to the part of the viewport it shows, so that the page shows what the screen shows; on
// exit the viewport size is put back and both scales return to 1.

namespace orlend::render
{

class CMorrelView;

class PrintScaling
{
public:
    // Page size in device pixels; a line scale of 0 takes the print scale itself. The page
    // shows the whole picture of the viewport, or, when it prints a part of the view (the
    // model's extents, one sheet of several), that part: its width and height as fractions
    // of the view's (each in (0, 1]; anything else counts as the whole).
    PrintScaling(CMorrelView& view, int pageWidth, int pageHeight, double lineScale,
                 double shownWidth = 1.0, double shownHeight = 1.0);
    PrintScaling(const PrintScaling&) = delete;
    PrintScaling& operator=(const PrintScaling&) = delete;
    ~PrintScaling();

    // The page's pixels per viewport pixel (1 for an empty page or viewport).
    double GetScale() const { return m_scale; }

private:
    CMorrelView& m_view;
    int m_viewportWidth;
    int m_viewportHeight;
    double m_scale = 1.0;
};

} // namespace orlend::render
