// The face's file form.

#include "appearance/CMaterial.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "model/CVersionInfo.h"
#include "model/CVersionMap.h"

namespace orlend::model
{

namespace
{

constexpr uint32_t kMaxStoredLoops = 99999;

CMaterial* ReadMaterial(mfc::CArchive& archive)
{
    return static_cast<CMaterial*>(mfc::ReadObject(archive, CMaterial::GetThisClass()));
}

// True for 6.9 and 7.0, false for 7.1 and later.
bool WrittenBefore71()
{
    const CVersionInfo& record = GetFileVersionInfo();
    return record.m_major < 7 || (record.m_major == 7 && record.m_minor < 1);
}

} // namespace

// Stores the base part, the plane, the loop count, the loops and the back material; loading must
// read them in that same order. Only what follows the loops depends on the stored schema.
void CFace::Serialize(mfc::CArchive& archive)
{
    CDrawingElement::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWritePlane(archive, m_plane);
        mfc::ArchiveWriteInt32(archive, m_loops.GetCount());
        for (const CLoop* loop : m_loops)
        {
            mfc::WriteObject(archive, loop);
        }
        mfc::WriteObject(archive, GetBackMaterial());
        return;
    }
    auto fail = [&archive]() {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName());
    };
    mfc::ArchiveReadPlane(archive, m_plane);
    InvalidateBounds();
    // The cast turns a negative count into a very large one, so a single comparison refuses both:
    // -1 becomes 4294967295, far above the limit.
    const auto count = static_cast<uint32_t>(mfc::ArchiveReadInt32(archive));
    if (count > kMaxStoredLoops)
    {
        fail();
    }
    m_loops.SetCapacity(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* loop = static_cast<CLoop*>(mfc::ReadObject(archive, CLoop::GetThisClass()));
        if (loop == nullptr)
        {
            // The lines below use the loop without another test, so they rely on fail leaving by
            // an exception.
            fail();
        }
        m_loops.Append(loop);
        loop->SetFace(this);
        // Needs the normal of the plane, which is why the plane is read before the loops.
        loop->UpdateConvexity(m_plane.GetNormal(), false);
    }
    const uint32_t version = GetLoadedSchema(GetThisClass());
    // Schema 1 holds a flag and, if it is not zero, a front material, which then serves both
    // sides. Schema 2 holds nothing here, and the back takes the front's material. From schema 3
    // on the back material is stored by itself.
    if (version == 1)
    {
        if (mfc::ArchiveReadInt32(archive) != 0)
        {
            CMaterial* front = ReadMaterial(archive);
            if (front != nullptr)
            {
                front->AddUse(false);
            }
            // The replaced material gives back the use its reference took.
            if (m_material != nullptr)
            {
                m_material->RemoveUse(false);
            }
            m_material = front;
        }
        StoreBackMaterialLink(m_material);
    }
    else if (version >= 3)
    {
        StoreBackMaterialLink(ReadMaterial(archive));
    }
    else
    {
        StoreBackMaterialLink(m_material);
    }
    if (GetBackMaterial() != nullptr)
    {
        // The branches above only set the link, so the use of the back material is counted once
        // here for all of them.
        GetBackMaterial()->AddUse(false);
    }
    if (WrittenBefore71())
    {
        // Older programs drew a transparent material on both sides.
        if (GetBackMaterial() == nullptr && m_material != nullptr && m_material->HasTransparency())
        {
            StoreBackMaterialLink(m_material);
            // The count above was skipped because the back was still empty, so the new link counts
            // its own use.
            GetBackMaterial()->AddUse(false);
        }
        else if (m_material == nullptr && GetBackMaterial() != nullptr &&
                 GetBackMaterial()->HasTransparency())
        {
            m_material = GetBackMaterial();
            m_material->AddUse(false);
        }
    }
}

CFace* ArchiveReadFace(mfc::CArchive& archive)
{
    return static_cast<CFace*>(mfc::ReadObject(archive, CFace::GetThisClass()));
}

} // namespace orlend::model
