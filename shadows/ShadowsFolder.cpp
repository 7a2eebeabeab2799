// Shadows, picking and off-screen rendering. The folder's library exists before its
// classes, so the view's targets can already link it.
