#pragma once

namespace orlend::scenes::detail
{

// GL_MAX_TEXTURE_SIZE of the current context clamped to 1024..4096; 1024 when the query
// fails (no context, a GL error, no positive answer).
int QueryCardMaxTextureSize();

} // namespace orlend::scenes::detail
