#pragma once

// Every notification name of the program, the one place these texts are written. Post and
// observe through these constants, never through repeated literals. What each one's data
// pointer carries is said beside it; a record lives only during the post.

namespace orlend::notifications
{

inline constexpr char kActivatePage[] = "Activate Page"; // the scene being activated
inline constexpr char kAnimationNotification[] = "Animation Notification"; // event record
inline constexpr char kAPINotification[] = "API Notification";             // an int holding 0
inline constexpr char kBeginEditingTextNotification[] = "BeginEditingTextNotification";
inline constexpr char kChangedTo3D[] = "Changed To 3D"; // the model
inline constexpr char kClassificationChanged[] = "Classification Changed";
inline constexpr char kComponentNotification[] = "Component Notification";
inline constexpr char kContributorNotification[] = "ContributorNotification";
inline constexpr char kDebugNotification[] = "Debug Notification";            // null
inline constexpr char kDeleteModelNotification[] = "DeleteModelNotification"; // the model
inline constexpr char kDimensionTextChanged[] = "Dimension Text Changed";     // the dimension
inline constexpr char kDisplayOverrideRestoreNotification[] = "DisplayOverrideRestoreNotification";
inline constexpr char kEntityChanged[] = "EntityChanged";        // the entity
inline constexpr char kEntityDeleted[] = "EntityDeleted";        // the entity
inline constexpr char kExitNotification[] = "Exit Notification"; // null
inline constexpr char kLayerChanged[] = "Layer Changed";
inline constexpr char kLoadedComponentsChanged[] = "Loaded Components Changed";
inline constexpr char kMaterialNotification[] = "Material Notification";
inline constexpr char kMaxTextureSizeChanged[] = "Max texture size changed";        // null
inline constexpr char kModelActivatedNotification[] = "ModelActivatedNotification"; // the model
inline constexpr char kModelMipmapChangedNotification[] = "ModelMipmapChangedNotification";
inline constexpr char kModelSwitchedNotification[] = "ModelSwitchedNotification"; // old, new
inline constexpr char kNPRNotification[] = "NPR Notification";
inline constexpr char kOnFileNew[] = "On File New";   // the current model
inline constexpr char kOnFileOpen[] = "On File Open"; // the current model
inline constexpr char kOptionProviderChanged[] = "Option Provider Changed";
inline constexpr char kPageActivationNotification[] = "Page Activation Notification"; // 0 or 1
inline constexpr char kPageNotification[] = "Page Notification";
inline constexpr char kPageFrameNotification[] = "PageFrameNotification";
inline constexpr char kRenderingOptionsChange[] = "Rendering Options Change";
inline constexpr char kResetOpenGLNotification[] = "ResetOpenGLNotification"; // the view
inline constexpr char kResynchUINotification[] = "Resynch UI Notification";   // model or null
inline constexpr char kSchemaChanged[] = "Schema Changed";
inline constexpr char kSectionPlaneActivated[] = "Section Plane Activated"; // the component
inline constexpr char kSectionTransition[] = "Section Transition";          // the section plane
inline constexpr char kShadowNotification[] = "ShadowNotification";
inline constexpr char kShowPageTabsNotification[] = "ShowPageTabs Notification"; // an int 1
inline constexpr char kStyleNotification[] = "Style Notification";
inline constexpr char kThumbnailCleared[] = "Thumbnail Cleared";
inline constexpr char kToolNotification[] = "Tool Notification";
inline constexpr char kUndoNotification[] = "Undo Notification";
inline constexpr char kViewRefreshNotification[] = "ViewRefreshNotification"; // the view
inline constexpr char kWarnHiddenMerged[] = "Warn Hidden Merged";             // two flag bytes
inline constexpr char kWatermarkNotification[] = "Watermark Notification";
// The three posts of a units-settings object; the data is that object.
inline constexpr char kUnitsInfoFormatChanged[] = "orlend::utils::UnitsInfo::kFormatChanged";
inline constexpr char kUnitsInfoUnitsChanged[] = "orlend::utils::UnitsInfo::kUnitsChanged";
inline constexpr char kUnitsInfoPrecisionChanged[] = "orlend::utils::UnitsInfo::kPrecisionChanged";

// Names that observers register for but that nothing posts.
inline constexpr char kTerminateUINotification[] = "Terminate UI Notification";
inline constexpr char kModelNameChanged[] = "Model Name Changed";
inline constexpr char kCancelEditingTextNotification[] = "CancelEditingTextNotification";
// Spelt as the program has always spelt it.
inline constexpr char kEndEditingTextNotification[] = "EndEditingTextNotificaiton";
inline constexpr char kActivationPingRequestReturned[] = "ActivationPingRequestReturned";
inline constexpr char kActivationPingRequestFailed[] = "ActivationPingRequestFailed";

} // namespace orlend::notifications
