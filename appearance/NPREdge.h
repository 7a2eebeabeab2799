#pragma once

// Hand-drawn edge strokes of a style: stroke pictures in several variants for each of several
// pixel lengths, and the stroke parameters. Two parameters are relative to a reference length
// of 2200 pixels: the dropout length is a fraction of it, the fade factor a multiple of the
// dropout length. In memory each stroke picture is an alpha mask (white, alpha 255 minus the
// grey of the stored picture); files hold opaque grey pictures.
//
// The strokes are held by reference (CDib::AddRef); a picture someone else holds already is
// copied first, so converting or resizing a stroke never touches another holder's picture.

#include "xml/XMLSerializableObjectBase.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDib;

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend
{

class NPREdge : public XMLSerializableObjectBase
{
public:
    // The reference length the relative parameters are measured in.
    static constexpr double kReferenceLength = 2200.0;

    NPREdge();
    // Parameters, lengths and deep copies of the stroke pictures; no preview, no textures.
    NPREdge(const NPREdge& other);
    NPREdge& operator=(const NPREdge&) = delete;
    ~NPREdge() override;

    static const XMLClassRegistration& ClassRegistration();
    const XMLClassRegistration* GetXMLClassRegistration() const override;
    bool WriteXML(IXMLOutput* output) override;
    bool ReadXML(IXMLInput* input) override;

    int32_t GetWidth() const { return m_width; }
    void SetWidth(int32_t width) { m_width = width; }
    int32_t GetNumProtos() const { return m_numProtos; }
    void SetNumProtos(int32_t numProtos) { m_numProtos = numProtos; }
    bool GetUseHalo() const { return m_useHalo; }
    void SetUseHalo(bool useHalo) { m_useHalo = useHalo; }
    int32_t GetHaloLength() const { return m_haloLength; }
    void SetHaloLength(int32_t haloLength) { m_haloLength = haloLength; }
    double GetDropoutLength() const { return m_dropoutLength; }
    double GetFadeFactor() const { return m_fadeFactor; }
    const std::vector<int32_t>& GetLengths() const { return m_lengths; }
    const std::vector<CDib*>& GetStrokeImages() const { return m_strokes; }

    // Accepted when 0 <= value <= 1.
    bool SetDropoutLength(double value);
    bool SetDropoutLengthPixels(int32_t pixels);
    // Accepted when >= 1.
    bool SetFadeFactor(double value);
    // The fade factor of a fade length (a fraction of the reference length); accepted when
    // the dropout length is not 0 and the factor comes out >= 1.
    bool SetFadeLength(double fraction);
    bool SetFadeLengthPixels(int32_t pixels);

    void SetLengths(const std::vector<int32_t>& lengths) { m_lengths = lengths; }
    // Drops the strokes held, then holds the given pictures.
    void SetStrokeImages(const std::vector<CDib*>& images);
    // Null outside the list.
    CDib* GetStrokeImage(int32_t index) const;
    // Whether there is one picture per length and variant.
    bool HasCompleteStrokes() const;
    // Releases the pictures, the textures (through the current drawing helper) and the
    // preview.
    void ClearStrokes();

    // One texture per stroke picture, made once; a picture that does not decode gives 0.
    void UploadTextures(render::IDrawingHelper* helper);
    // Through the given helper, the current one when null.
    void ReleaseTextures(render::IDrawingHelper* helper);
    bool HasTextures() const { return m_textures != nullptr; }
    // The texture of the variant (modulo the variants) of the length nearest the wanted one,
    // the earlier length on a tie; 0 without lengths, variants or textures.
    uint32_t FindStrokeIndex(double wantedLength, uint32_t variant) const;

    // A grey copy of variant 0 of the length nearest 256 pixels, made once; null without it.
    CDib* GetPreviewImage();

    // Parameters and lengths; the doubles within 0.001; pictures are not compared.
    bool IsEqual(const NPREdge& other) const;

private:
    void ReleasePreview();

    int32_t m_width = 16;
    std::vector<int32_t> m_lengths;
    int32_t m_numProtos = 0;
    std::vector<CDib*> m_strokes;
    CDib* m_preview = nullptr;
    bool m_useHalo = true;
    int32_t m_haloLength = 6;
    double m_dropoutLength = 0.01;
    double m_fadeFactor = 1.5;
    std::unique_ptr<uint32_t[]> m_textures;
};

// Whether the two differ by at most 0.001.
bool NearlyEqual(double a, double b);
double AbsoluteValue(double value);

// A stroke picture to hold: the picture itself when nobody holds it, else a copy; with one
// reference taken. Null for null.
CDib* HoldStrokePicture(CDib* picture);
// Turns the alpha mask into an opaque grey picture and encodes that, so that writers store
// the grey form; false without pixels.
bool MakeStoredGrey(CDib* picture);

} // namespace orlend
