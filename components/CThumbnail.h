#pragma once

// The small picture of a component definition with the camera it is (to be) taken from.
// The thumbnail owns its camera and, optionally, its picture; a copy never shares or copies
// the picture. Clearing the picture posts "Thumbnail Cleared" with the thumbnail, so that a
// view of thumbnails can refresh.

#include "kernel/CEntity.h"
#include "scenes/CCamera.h"

class CDib;

namespace orlend::model
{

class CThumbnail : public CEntity
{
    ORLEND_DECLARE_SERIAL(CThumbnail)

public:
    // A default camera placed by ResetCamera, no picture.
    CThumbnail();
    // The camera copied, the picture taken over.
    CThumbnail(const scenes::CCamera& camera, CDib* bitmap);
    // The entity part and the camera; no picture.
    CThumbnail(const CThumbnail& other);
    CThumbnail& operator=(const CThumbnail&) = delete;
    ~CThumbnail() override;

    // After the entity part. Storing by the save format: from 4000 the camera as an object,
    // then the picture's reference (null when it holds no image data); 3000 the camera
    // inline, then the reference; other formats nothing. Loading by class version: 0 the
    // camera inline, 1 a camera object; then the picture's reference. A picture read
    // without image data is dropped (the archive deletes it once the load is over, so later
    // references to it stay valid); a picture that another owner already holds fails the
    // load with a bad-index archive exception instead of being owned twice.
    void Serialize(mfc::CArchive& archive) override;
    CEntity* Clone() const override { return new CThumbnail(*this); }
    // The entity swap and the cameras exchanged; then this thumbnail's own picture is
    // dropped and "Thumbnail Cleared" posted (the other's picture is not touched).
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etThumbnail; }

    const scenes::CCamera& GetCamera() const { return m_camera; }
    CDib* GetBitmap() const { return m_bitmap; }
    // Marks the thumbnail changed, then copies the camera in.
    void SetCamera(const scenes::CCamera& camera);
    // Eye (0, 0, 1) looking along (0, 0, 1) with up (0, 1, 0), no clip distances,
    // perspective with a 30 degree field of view, orthographic height 1.
    void ResetCamera();
    // Deletes the current picture and keeps the new one; a null one posts "Thumbnail
    // Cleared". Does not mark the thumbnail changed.
    void SetBitmap(CDib* bitmap);
    // The picture, now the caller's; the thumbnail forgets it.
    CDib* TakeBitmap();

private:
    scenes::CCamera m_camera;
    CDib* m_bitmap = nullptr;
};

} // namespace orlend::model
