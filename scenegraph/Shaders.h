#pragma once

// Every shader of the viewer's scene graph (see ShaderBase.h).

#include "scenegraph/ComponentShaders.h"
#include "scenegraph/EdgeShaders.h"
#include "scenegraph/GeometryShaders.h"
#include "scenegraph/ImageOverlayShader.h"
#include "scenegraph/SectionShaders.h"
#include "scenegraph/ShaderBase.h"
#include "scenegraph/ShaderTests.h"
