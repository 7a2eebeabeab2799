#pragma once

// The XML namespace URIs of the program's documents, the one place they are written.
// Writers always use the current URIs (host kCurrentHost); documents written earlier may
// use two older hosts, which the conversion maps translate (OrlendNamespaceConversionMap,
// TarvioNamespaceConversionMap). The hosts are placeholders under the reserved ".example"
// domain: nothing is ever fetched from them.

namespace orlend::xmlns
{

inline constexpr char kCurrentHost[] = "http://schemas.tarvio.example";
inline constexpr char kOlderHost[] = "http://www.tarvio-viewer.example";
inline constexpr char kOldestHost[] = "http://www.orlend.example";

// Document packages: references, document properties, preferences and typed values.
inline constexpr char kReferences[] = "http://schemas.tarvio.example/schemas/1.0/references";
inline constexpr char kDocumentProperties[] =
    "http://schemas.tarvio.example/schemas/1.0/documentproperties";
inline constexpr char kPreferences[] = "http://schemas.tarvio.example/schemas/1.0/preferences";
inline constexpr char kTypes[] = "http://schemas.tarvio.example/schemas/1.0/types";

// Model documents.
inline constexpr char kMaterial[] = "http://schemas.tarvio.example/schemas/tarvio/1.0/material";
inline constexpr char kNpr[] = "http://schemas.tarvio.example/schemas/tarvio/1.0/npr";
inline constexpr char kStyle[] = "http://schemas.tarvio.example/schemas/tarvio/1.0/style";
inline constexpr char kStyleDocumentProperties[] =
    "http://schemas.tarvio.example/schemas/tarvio/1.0/style_document_properties";
inline constexpr char kWatermarkList[] = "http://schemas.tarvio.example/schemas/tarvio/1.0/wmlist";
inline constexpr char kMetadata[] = "http://schemas.tarvio.example/schemas/tarvio/1.0/metadata";
inline constexpr char kClassification[] =
    "http://schemas.tarvio.example/schemas/tarvio/1.0/classification";
// The classification packages' namespace, under the name their code uses.
inline constexpr const char* kClassificationNamespace = kClassification;

// The W3C's namespace of the xsi attributes.
inline constexpr char kXmlSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";

} // namespace orlend::xmlns
