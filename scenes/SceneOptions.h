#pragma once

// The program's settings for scenes: "PageOptions" (whether scene changes are animated and
// how long a transition lasts) and "SlideshowOptions" (whether a slideshow loops and how long
// it stays on each scene). The accessors answer from the current model's provider when there
// is one, else from the program-wide defaults.

#include "scenes/FlagAndTimeOptions.h"

namespace orlend::scenes
{

class CPageOptions : public CFlagAndTimeOptions
{
public:
    CPageOptions();
    CPageOptions(const CPageOptions& other) = default;
    model::COptionsProvider* Clone() const override { return new CPageOptions(*this); }
};

class CSlideshowOptions : public CFlagAndTimeOptions
{
public:
    CSlideshowOptions();
    CSlideshowOptions(const CSlideshowOptions& other) = default;
    model::COptionsProvider* Clone() const override { return new CSlideshowOptions(*this); }
};

bool GetDefaultShowTransition();
void SetDefaultShowTransition(bool show);
double GetDefaultTransitionTime();
// A negative time is stored as 0.
void SetDefaultTransitionTime(double seconds);
bool GetDefaultLoopSlideshow();
void SetDefaultLoopSlideshow(bool loop);
double GetDefaultSlideTime();
// Stored unchanged.
void SetDefaultSlideTime(double seconds);

void SavePageOptionsAsDefaults();
void SaveSlideshowOptionsAsDefaults();

// Registers one provider of each kind with the default options manager unless one of that
// name is there already.
void RegisterSceneOptionsProviders();

} // namespace orlend::scenes
