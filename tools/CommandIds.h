#pragma once

// The program's command ids, each named once: the ids the menus, accelerators and toolbars
// send and the handlers, update rules and tables of the view, the frame and the application
// answer, plus the window ids of the frame's bars, which live in the same id space. Every
// table and handler names an id from here, so that a menu item, its toolbar button and its
// handler cannot come to disagree. Ids from 49152 up are carried shifted on wx menus (see
// viewer/CTarvioMenuWin.h). The header holds plain numbers only, so any layer from the view
// folders up may include it.

namespace orlend::commands
{

// Standard views.
inline constexpr int kViewTopCommand = 10501;
inline constexpr int kViewFrontCommand = 10502;
inline constexpr int kViewRightCommand = 10503;
inline constexpr int kViewLeftCommand = 10504;
inline constexpr int kViewBackCommand = 10505;
inline constexpr int kViewBottomCommand = 10506;
inline constexpr int kViewIsoCommand = 10507;

// Camera tools (each starts its tool) and camera commands.
inline constexpr int kOrbitToolCommand = 10508;
inline constexpr int kZoomToolCommand = 10509;
inline constexpr int kWalkToolCommand = 10520;
inline constexpr int kPanToolCommand = 10523;
inline constexpr int kLookAroundToolCommand = 10525;
inline constexpr int kZoomWindowToolCommand = 10526;
inline constexpr int kFieldOfViewToolCommand = 21494;
inline constexpr int kZoomExtentsCommand = 10527;
inline constexpr int kExitCameraToolCommand = 10530;
inline constexpr int kPreviousCameraCommand = 10529;
inline constexpr int kNextCameraCommand = 10629;
inline constexpr int kPerspectiveCommand = 10519;
inline constexpr int kParallelProjectionCommand = 10630;
inline constexpr int kTwoPointPerspectiveCommand = 10627;
inline constexpr int kZoomToPhotoCommand = 10625;
// The tool that offers its bounds for zooming.
inline constexpr int kBoundsToolCommand = 10631;
// The tool that colour-by-layer ends.
inline constexpr int kColorByLayerToolCommand = 21255;

// Face styles: the menu commands and their toolbar twins.
inline constexpr int kXRayCommand = 10596;
inline constexpr int kWireframeCommand = 10597;
inline constexpr int kHiddenLineCommand = 10598;
inline constexpr int kShadedCommand = 10599;
inline constexpr int kShadedWithTexturesCommand = 10600;
inline constexpr int kMonochromeCommand = 10601;
inline constexpr int kWireframeButton = 10510;
inline constexpr int kHiddenLineButton = 10511;
inline constexpr int kShadedButton = 10512;
inline constexpr int kXRayButton = 10513;
inline constexpr int kShadedWithTexturesButton = 10539;
inline constexpr int kMonochromeButton = 10593;

// Edge and display buttons.
inline constexpr int kProfileEdgesButton = 10603;
inline constexpr int kExtendedEdgesButton = 10604;
inline constexpr int kJitterEdgesButton = 10605;
inline constexpr int kEdgesButton = 10614;
inline constexpr int kDepthCueButton = 10615;
inline constexpr int kEndpointsButton = 10616;
inline constexpr int kFogButton = 10618;
inline constexpr int kBackEdgesButton = 10619;
inline constexpr int kTransparentMaterialsButton = 59394;

// Display options, shadows, scenes and the scene animation.
inline constexpr int kHiddenGeometryCommand = 21154;
inline constexpr int kGuidesCommand = 21980;
inline constexpr int kSectionPlanesCommand = 21347;
inline constexpr int kSectionCutsCommand = 21348;
inline constexpr int kAxesCommand = 10522;
inline constexpr int kShadowsCommand = 10602;
inline constexpr int kShadowsButton = 10545;
// The shadow toggle of the Shadows toolbar and its two slider place holders.
inline constexpr int kToggleShadowsCommand = 1213;
inline constexpr int kShadowDatePlaceholder = 10632;
inline constexpr int kShadowTimePlaceholder = 10633;
inline constexpr int kNextSceneCommand = 10535;
inline constexpr int kPreviousSceneCommand = 10536;
inline constexpr int kPlayCommand = 10552;

// The frame's commands: toolbar toggles, Large Buttons, the scene tabs, the trays (the
// per-tray commands take kTrayCommandsPerKind ids from their first), Customize... and Exit.
inline constexpr int kStandardToolbarCommand = 10531;
inline constexpr int kCameraToolbarCommand = 10532;
inline constexpr int kSceneTabsCommand = 10534;
inline constexpr int kViewsToolbarCommand = 10537;
inline constexpr int kShadowsToolbarCommand = 10546;
inline constexpr int kLargeButtonsCommand = 10551;
inline constexpr int kStylesToolbarCommand = 10576;
inline constexpr int kNewTrayCommand = 10634;
inline constexpr int kTrayPlaceholderCommand = 10635;
inline constexpr int kFirstToggleTrayCommand = 10640;
inline constexpr int kFirstDeleteTrayCommand = 10650;
inline constexpr int kFirstDisplaySettingsCommand = 10660;
inline constexpr int kFirstShadowSettingsCommand = 10670;
inline constexpr int kFirstRenameTrayCommand = 10680;
inline constexpr int kTrayCommandsPerKind = 10;
inline constexpr int kCustomizeCommand = 21982;
inline constexpr int kExitCommand = 57665;
// The toolbar list entry of the context menus.
inline constexpr int ID_VIEW_TOOLBAR = 59392;

// The Model Info window: toggled, and activated on its page "Display".
inline constexpr int kModelInfoCommand = 10579;
inline constexpr int kActivateModelInfoCommand = 10538;

// The application's commands.
inline constexpr int kFileNewCommand = 57600;
inline constexpr int kFileOpenCommand = 57601;
inline constexpr int kPrintSetupCommand = 57606;
inline constexpr int kFirstRecentFileCommand = 57616;
inline constexpr int kLastRecentFileCommand = 57631;
inline constexpr int kEditUndoCommand = 57643;
inline constexpr int kAboutCommand = 57664;
inline constexpr int kHelpFinderCommand = 57667;
inline constexpr int kPreferencesCommand = 10521;

// The print commands the view routes to its framework view, and the print preview's pages
// button.
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int kPagesButtonCommand = 58113;

// The outcome of the start-up usage report, sent to its target on the interface thread.
inline constexpr int kActivationPingSucceededCommand = 28000;
inline constexpr int kActivationPingFailedCommand = 28001;

// The ids the command registry hands out to commands made at run time, from the first; the
// application routes the ids up to the last to the registry.
inline constexpr int kFirstRegistryCommandId = 50000;
inline constexpr int kLastRoutedCommandId = 53000;

// Window ids of the frame's bars (the same id space as the commands): the built-in toolbars
// (each also the resource of its table), the status bar, the scene tabs and the user-defined
// toolbars.
inline constexpr int kShadowsToolbarId = 103;
inline constexpr int kStandardToolbarId = 303;
inline constexpr int kStylesToolbarId = 355;
inline constexpr int kCameraToolbarId = 360;
inline constexpr int kViewsToolbarId = 362;
inline constexpr int kStatusBarId = 59393;
inline constexpr int kTabsId = 59402;
inline constexpr int kFirstUserToolbarId = 59432;
inline constexpr int kLastUserToolbarId = 59441;

} // namespace orlend::commands
