// The viewer's engine scene graph: the builders of the view's scene and their shaders. The
// folder's library exists before its classes, so the view's targets can already link it.
