#pragma once

// Every engine class of the rendering library.

#include "gfx/vlCapabilityManager.h"
#include "gfx/vlContextExtensions.h"
#include "gfx/vlCustomState.h"
#include "gfx/vlGfxShaderConstant.h"
#include "gfx/vlImage.h"
#include "gfx/vlImageUtils.h"
#include "gfx/vlIndexArray.h"
#include "gfx/vlOglContextExtensions.h"
#include "gfx/vlOglImage.h"
#include "gfx/vlOglVertexArray.h"
#include "gfx/vlOglVisualContext.h"
#include "gfx/vlParticleArray.h"
#include "gfx/vlPingPongArrays.h"
#include "gfx/vlPointSpriteExt.h"
#include "gfx/vlTexturePool.h"
#include "gfx/vlTrackedElement.h"
#include "gfx/vlVertexArray.h"
#include "gfx/vlVertexData.h"
#include "gfx/vlVisualContext.h"
#include "gfx/vlWideLinesDrawer.h"
