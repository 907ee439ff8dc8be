#pragma once
class QWidget;
class System;
class QTextBrowser;

// Opens Velmora's help page, "contents.htm" in the Help directory (beside the
// executable, or in the shared folder of an installed Velmora), in the desktop's browser. When no
// browser opens it and `fallbackOwner` is given, the page is shown in Velmora's own help window
// instead, a window of `fallbackOwner`'s window; without an owner a failure
// is not reported.
void ShowHelpContents(System& system, QWidget* fallbackOwner = nullptr);
// The browser part alone: true when the desktop took the page.
bool OpenHelpInBrowser(System& system);

// Velmora's own help window (object name "HelpWindow"), one per owner window,
// showing the help page; links between the help files work inside it. Returns
// its browser (object name "HelpBrowser").
QTextBrowser* ShowHelpWindow(System& system, QWidget* owner);
