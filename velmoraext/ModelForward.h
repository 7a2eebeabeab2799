#pragma once

// The viewer's model classes that the scene-graph nodes point to. The library never links
// the model kernel: it only stores these pointers (not owned, not reference-counted) for the
// viewer's shaders, which know the classes.

namespace orlend::model
{
class CComponent;
class CComponentDefinition;
class CComponentInstance;
class CConstructionLine;
class CConstructionPoint;
class CEdge;
class CEntity;
class CFace;
class CLayer;
class CMaterial;
class CSectionPlane;
} // namespace orlend::model
