// The model-file form of the rendering options: class version 36, with a reading ladder for
// every older version and a writer for every save format.

#include "appearance/CRenderingOptions.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"

#include <algorithm>

namespace orlend::appearance
{

namespace
{
using mfc::ArchiveReadBool;
using mfc::ArchiveReadDouble;
using mfc::ArchiveReadInt32;
using mfc::ArchiveWriteBool;
using mfc::ArchiveWriteDouble;
using mfc::ArchiveWriteInt32;

// Returns the colour by value, so a caller can test it before storing it, as the version 13 branch
// does, or use it as one arm of a conditional. Each call moves the archive on, so it must run
// exactly where the file holds a colour.
utils::CColor ReadColor(mfc::CArchive& archive)
{
    utils::CColor color;
    mfc::ArchiveReadColor(archive, color);
    return color;
}
} // namespace

// The base class part goes first in both directions, so the options start at the same place for
// writer and reader. A field added to WriteFields must be added at the same place in ReadFields.
void CRenderingOptions::Serialize(mfc::CArchive& archive)
{
    model::CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        WriteFields(archive);
    }
    else
    {
        ReadFields(archive);
    }
}

// Values go out without names or tags, so the reader knows each one only by its position. The save
// version decides which groups are written, and a group left out must be one that ReadFields skips
// for the class version of that format.
void CRenderingOptions::WriteFields(mfc::CArchive& archive) const
{
    const int32_t s = model::GetSaveVersion();
    const auto writeColor = [&archive](const utils::CColor& color)
    { mfc::ArchiveWriteColor(archive, color); };

    ArchiveWriteInt32(archive, m_nRenderMode);
    ArchiveWriteBool(archive, m_bModelTransparency);
    ArchiveWriteBool(archive, m_bMaterialTransparency);
    ArchiveWriteBool(archive, m_bJitterEdges);
    ArchiveWriteInt32(archive, m_nEdgeDisplayMode);
    // Unset colours are stored as zero.
    writeColor(m_backgroundColor);
    writeColor(m_foregroundColor);
    writeColor(m_highlightColor);
    writeColor(m_constructionColor);
    ArchiveWriteBool(archive, m_bExtraDisplayFlag);
    ArchiveWriteBool(archive, m_bDisplayInstanceAxes);
    ArchiveWriteBool(archive, m_bDisplayColorByLayer);
    ArchiveWriteBool(archive, m_bTexture);
    ArchiveWriteInt32(archive, m_nEdgeColorMode);
    ArchiveWriteBool(archive, m_bExtendLines);
    ArchiveWriteInt32(archive, m_nLineExtension);
    ArchiveWriteBool(archive, m_bDrawSilhouettes);
    ArchiveWriteInt32(archive, m_nSilhouetteWidth);
    // ReadFields takes up the first four of these at version 26 and m_bDrawProfilesOnly at 28, in
    // this same place before m_bDrawHidden.
    if (model::IsSaveVersion5000OrLater(s))
    {
        ArchiveWriteBool(archive, m_bDrawDepthQue);
        ArchiveWriteInt32(archive, m_nDepthQueWidth);
        ArchiveWriteBool(archive, m_bDrawLineEnds);
        ArchiveWriteInt32(archive, m_nLineEndWidth);
        ArchiveWriteBool(archive, m_bDrawProfilesOnly);
    }
    ArchiveWriteBool(archive, m_bDrawHidden);
    ArchiveWriteInt32(archive, m_nFaceColorMode);
    writeColor(m_faceFrontColor);
    writeColor(m_faceBackColor);
    ArchiveWriteDouble(archive, m_inactiveFade);
    ArchiveWriteDouble(archive, m_instanceFade);
    ArchiveWriteBool(archive, m_bInactiveHidden);
    ArchiveWriteBool(archive, m_bInstanceHidden);
    // One test here covers what the reader takes up in three steps: the fog at version 29, the
    // quality mode at 30, and the edge type with the four switches after it at 31.
    if (model::IsSaveVersion6000OrLater(s))
    {
        ArchiveWriteBool(archive, m_bDisplayFog);
        writeColor(m_fogColor);
        ArchiveWriteBool(archive, m_bFogUseBkColor);
        ArchiveWriteDouble(archive, m_fogStartDist);
        ArchiveWriteDouble(archive, m_fogEndDist);
        ArchiveWriteInt32(archive, m_nQualityMode);
        ArchiveWriteInt32(archive, m_nEdgeType);
        ArchiveWriteBool(archive, m_bDisplayMorrelAxes);
        ArchiveWriteBool(archive, m_bDisplayText);
        ArchiveWriteBool(archive, m_bDisplayDims);
        ArchiveWriteBool(archive, m_bHideConstructionGeometry);
    }
    writeColor(m_skyColor);
    if (model::IsSaveVersion4000OrLater(s))
    {
        writeColor(m_horizonColor);
    }
    writeColor(m_groundColor);
    ArchiveWriteBool(archive, m_bDrawHorizon);
    ArchiveWriteBool(archive, m_bDrawGround);
    ArchiveWriteBool(archive, m_bDrawUnderground);
    ArchiveWriteInt32(archive, m_nGroundTransparency);
    writeColor(m_sectionActiveColor);
    writeColor(m_sectionInactiveColor);
    writeColor(m_sectionDefaultCutColor);
    ArchiveWriteInt32(archive, m_nSectionCutWidth);
    ArchiveWriteInt32(archive, m_nSectionDisplayBits);
    ArchiveWriteInt32(archive, m_nTransparencySort);
    ArchiveWriteBool(archive, m_bHideSoftEdges);
    ArchiveWriteDouble(archive, m_softEdgeLimit);
    ArchiveWriteBool(archive, m_bAverageNormals);
    // From here on each newer format only adds values at the end. The groups match the reader's
    // tests for versions 27, 32, 35 and 36.
    if (model::IsSaveVersion5000OrLater(s))
    {
        writeColor(m_lockedColor);
    }
    if (model::IsSaveVersion6000OrLater(s))
    {
        ArchiveWriteBool(archive, m_bDisplayWatermarks);
    }
    if (model::IsSaveVersion7000OrLater(s))
    {
        ArchiveWriteDouble(archive, m_modelTransparencyOpacity);
    }
    if (model::IsSaveVersion8000OrLater(s))
    {
        ArchiveWriteBool(archive, m_bDrawBackEdges);
        ArchiveWriteBool(archive, m_bPictureBehindShown);
        ArchiveWriteDouble(archive, m_pictureBehindOpacity);
        ArchiveWriteBool(archive, m_bPictureInFrontShown);
        ArchiveWriteDouble(archive, m_pictureInFrontOpacity);
    }
}

// Follows the order of WriteFields and tests the loaded class version before each group that some
// version lacks. Values go straight into the fields without the setters. A field that the version
// lacks keeps what the object held before the call, unless a branch below sets it.
void CRenderingOptions::ReadFields(mfc::CArchive& archive)
{
    const uint32_t v = model::GetLoadedSchema(GetThisClass());

    m_nRenderMode = ArchiveReadInt32(archive);
    // Versions 17 to 21 hold one integer here, and a number other than 0, 1 or 2 leaves both
    // switches as they were. Other versions hold a bool for model transparency, followed by the
    // material one from 22 on; version 16 keeps its material switch near the end.
    if (v >= 17 && v <= 21)
    {
        // One transparency mode in place of the two switches.
        switch (ArchiveReadInt32(archive))
        {
        case 0:
            m_bModelTransparency = false;
            m_bMaterialTransparency = false;
            break;
        case 1:
            m_bModelTransparency = true;
            m_bMaterialTransparency = false;
            break;
        case 2:
            m_bModelTransparency = false;
            m_bMaterialTransparency = true;
            break;
        default:
            break;
        }
    }
    else
    {
        m_bModelTransparency = ArchiveReadBool(archive);
    }
    if (v >= 22)
    {
        m_bMaterialTransparency = ArchiveReadBool(archive);
    }
    m_bJitterEdges = ArchiveReadBool(archive);
    if (v >= 9)
    {
        m_nEdgeDisplayMode = ArchiveReadInt32(archive);
    }
    else
    {
        // Before version 9 the edge mode is stored as a bool: true becomes mode 1 and false mode
        // 0.
        m_nEdgeDisplayMode = ArchiveReadBool(archive) ? 1 : 0;
    }
    m_backgroundColor = ReadColor(archive);
    m_foregroundColor = ReadColor(archive);
    m_highlightColor = ReadColor(archive);
    if (v >= 11)
    {
        m_constructionColor = ReadColor(archive);
    }
    if (v >= 1)
    {
        m_bExtraDisplayFlag = ArchiveReadBool(archive);
    }
    // Only version 2 has the texture switch at this place; from version 6 on it follows
    // m_bDisplayColorByLayer. The versions without it depend on the render mode test below.
    if (v == 2)
    {
        m_bTexture = ArchiveReadBool(archive);
    }
    if (v >= 4)
    {
        m_bDisplayInstanceAxes = ArchiveReadBool(archive);
    }
    if (v >= 5)
    {
        m_bDisplayColorByLayer = ArchiveReadBool(archive);
    }
    // A file below version 6 in the old textured mode ends with textures on, even if version 2 has
    // just read the switch as false. From version 6 on the render mode stays as read.
    if (v >= 6)
    {
        m_bTexture = ArchiveReadBool(archive);
        m_nEdgeColorMode = ArchiveReadInt32(archive);
    }
    else if (m_nRenderMode == kRenderOldTextured)
    {
        // The old textured render mode became shaded with textures.
        m_nRenderMode = kRenderShaded;
        m_bTexture = true;
    }
    if (v >= 7)
    {
        m_bExtendLines = ArchiveReadBool(archive);
        m_nLineExtension = ArchiveReadInt32(archive);
        m_bDrawSilhouettes = ArchiveReadBool(archive);
        m_nSilhouetteWidth = ArchiveReadInt32(archive);
        // Nested because these values lie between the silhouette width and m_bDrawHidden. Version
        // 25 goes straight on to m_bDrawHidden, version 27 reads four values first and version 28
        // reads five.
        if (v >= 26)
        {
            m_bDrawDepthQue = ArchiveReadBool(archive);
            m_nDepthQueWidth = ArchiveReadInt32(archive);
            m_bDrawLineEnds = ArchiveReadBool(archive);
            m_nLineEndWidth = ArchiveReadInt32(archive);
        }
        if (v >= 28)
        {
            m_bDrawProfilesOnly = ArchiveReadBool(archive);
        }
        m_bDrawHidden = ArchiveReadBool(archive);
    }
    if (v >= 8)
    {
        m_nFaceColorMode = ArchiveReadInt32(archive);
    }
    if (v >= 10)
    {
        m_faceFrontColor = ReadColor(archive);
        m_faceBackColor = ReadColor(archive);
    }
    if (v >= 12)
    {
        m_inactiveFade = ArchiveReadDouble(archive);
        m_instanceFade = ArchiveReadDouble(archive);
        m_bInactiveHidden = ArchiveReadBool(archive);
        m_bInstanceHidden = ArchiveReadBool(archive);
    }
    if (v >= 29)
    {
        m_bDisplayFog = ArchiveReadBool(archive);
        m_fogColor = ReadColor(archive);
        m_bFogUseBkColor = ArchiveReadBool(archive);
        m_fogStartDist = ArchiveReadDouble(archive);
        m_fogEndDist = ArchiveReadDouble(archive);
    }
    if (v >= 30)
    {
        m_nQualityMode = ArchiveReadInt32(archive);
    }
    if (v >= 31)
    {
        m_nEdgeType = ArchiveReadInt32(archive);
        m_bDisplayMorrelAxes = ArchiveReadBool(archive);
        m_bDisplayText = ArchiveReadBool(archive);
        m_bDisplayDims = ArchiveReadBool(archive);
        m_bHideConstructionGeometry = ArchiveReadBool(archive);
    }
    if (v == 13)
    {
        // Zero colours and -1 switches meant "keep the default".
        const utils::CColor sky = ReadColor(archive);
        if (sky.GetPacked() != 0)
        {
            m_skyColor = sky;
        }
        const utils::CColor ground = ReadColor(archive);
        if (ground.GetPacked() != 0)
        {
            m_groundColor = ground;
        }
        for (bool* target : {&m_bDrawHorizon, &m_bDrawGround, &m_bDrawUnderground})
        {
            // The integer is read even when it turns out to be -1, so that the next switch starts
            // at the right place. Stored values -1, 0 and 1 leave the horizon as it was, turn the
            // ground off and turn the underground on.
            const int32_t value = ArchiveReadInt32(archive);
            if (value != -1)
            {
                *target = value != 0;
            }
        }
    }
    else if (v >= 14)
    {
        m_skyColor = ReadColor(archive);
        // Versions 14 to 23 have no horizon colour, so the field is reset and does not keep the
        // object's earlier value. The line must stay between sky and ground, because that is where
        // later versions store the colour.
        m_horizonColor = v >= 24 ? ReadColor(archive) : utils::CColor();
        m_groundColor = ReadColor(archive);
        m_bDrawHorizon = ArchiveReadBool(archive);
        m_bDrawGround = ArchiveReadBool(archive);
        m_bDrawUnderground = ArchiveReadBool(archive);
    }
    // Both layouts above, that of version 13 and that of 14 and later, are followed by this value.
    if (v >= 13)
    {
        m_nGroundTransparency = ArchiveReadInt32(archive);
    }
    if (v >= 15)
    {
        m_sectionActiveColor = ReadColor(archive);
        m_sectionInactiveColor = ReadColor(archive);
        m_sectionDefaultCutColor = ReadColor(archive);
        // Keeps the width within 1 to 20 whatever the file holds: 0 becomes 1 and 50 becomes 20.
        m_nSectionCutWidth = std::clamp(ArchiveReadInt32(archive), 1, 20);
        m_nSectionDisplayBits = ArchiveReadInt32(archive);
    }
    // Versions 16 and 18 each hold a single bool here and nothing from the last branch. Version 17
    // reaches the last branch and reads nothing; 19 reads the sort mode, 20 adds the soft edge
    // pair and 21 the normals switch.
    if (v == 16)
    {
        m_bMaterialTransparency = ArchiveReadBool(archive);
    }
    else if (v == 18)
    {
        m_nTransparencySort = ArchiveReadBool(archive) ? 1 : 0;
    }
    else
    {
        if (v >= 19)
        {
            m_nTransparencySort = ArchiveReadInt32(archive);
        }
        if (v >= 20)
        {
            m_bHideSoftEdges = ArchiveReadBool(archive);
            m_softEdgeLimit = ArchiveReadDouble(archive);
        }
        if (v >= 21)
        {
            m_bAverageNormals = ArchiveReadBool(archive);
        }
    }
    // For versions 20 to 22 this overwrites switches that were just read; those reads were still
    // needed to move past the stored values. m_softEdgeLimit keeps what the file gave.
    if (v <= 22)
    {
        // Files before these switches were reliable show every soft and smooth edge as such.
        m_bHideSoftEdges = true;
        m_bAverageNormals = true;
    }
    // These two versions hold a bool that no field takes. Without the read, whatever follows the
    // options in the archive would be read from the wrong place.
    if (v == 23 || v == 24)
    {
        ArchiveReadBool(archive);
    }
    if (v >= 27)
    {
        m_lockedColor = ReadColor(archive);
    }
    if (v >= 32)
    {
        m_bDisplayWatermarks = ArchiveReadBool(archive);
    }
    if (v == 33)
    {
        // This version kept the model's mipmapping switch here, and nothing after it.
        const bool mipmapping = ArchiveReadBool(archive);
        // The switch is read before the model is looked up, so the archive moves on even when
        // there is no model; the value is then dropped.
        if (model::CTarvioModel* model = GetModel())
        {
            model->SetMipmapping(mipmapping);
        }
        // A field added below this point is never read for version 33, even if it has no version
        // test of its own.
        return;
    }
    if (v >= 35)
    {
        m_modelTransparencyOpacity = ArchiveReadDouble(archive);
    }
    if (v >= 36)
    {
        m_bDrawBackEdges = ArchiveReadBool(archive);
        m_bPictureBehindShown = ArchiveReadBool(archive);
        m_pictureBehindOpacity = ArchiveReadDouble(archive);
        m_bPictureInFrontShown = ArchiveReadBool(archive);
        m_pictureInFrontOpacity = ArchiveReadDouble(archive);
    }
}

} // namespace orlend::appearance
