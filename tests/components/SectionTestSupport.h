#pragma once

// What the section-plane, guide, polyline and image tests share: the bytes of stored
// values, the drawing-element part as the current format writes it, and reading an element
// as a file of a save format with one class's version replaced.

#include "components/CDrawingElement.h"
#include "kernel/CArchive.h"
#include "model/CVersionMap.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

namespace sectiontest
{

using kerneltest::Bytes;

inline Bytes DoubleBytes(std::initializer_list<double> values)
{
    Bytes bytes;
    for (double value : values)
    {
        uint8_t raw[8];
        std::memcpy(raw, &value, sizeof raw);
        bytes.insert(bytes.end(), raw, raw + 8);
    }
    return bytes;
}

inline Bytes Int32Bytes(int32_t value)
{
    Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// The entity and drawing-element parts of a plain element (no material, default layer).
inline Bytes ElementPart()
{
    return kerneltest::Store(
        [](orlend::mfc::CArchive& archive)
        {
            orlend::model::CDrawingElement element;
            element.Serialize(archive);
        });
}

// Reads the element from the bytes as a current file whose class has that version; expects
// every byte to be read.
inline void ReadAs(orlend::model::CEntity& entity, const Bytes& bytes, const std::string& className,
                   uint32_t classVersion,
                   const std::function<void(orlend::mfc::CArchive&)>& afterRead = {})
{
    componenttest::ActivateMapOf(orlend::model::kCurrentSaveVersion, className, classVersion);
    kerneltest::Load(bytes,
                     [&](orlend::mfc::CArchive& archive)
                     {
                         entity.Serialize(archive);
                         EXPECT_EQ(archive.GetBytesRemaining(), 0u);
                         if (afterRead)
                         {
                             afterRead(archive);
                         }
                     });
    orlend::model::SetActiveVersionMap(nullptr);
}

// The bytes written for the save format.
inline Bytes WrittenFor(orlend::model::CEntity& entity, int32_t saveVersion)
{
    orlend::model::SetSaveVersion(saveVersion);
    const Bytes bytes =
        kerneltest::Store([&](orlend::mfc::CArchive& archive) { entity.Serialize(archive); });
    orlend::model::SetSaveVersion(orlend::model::kCurrentSaveVersion);
    return bytes;
}

} // namespace sectiontest
