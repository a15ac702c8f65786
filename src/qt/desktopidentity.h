#pragma once

// Tells the desktop whose windows these are: the desktop file they belong to
// (org.quor.Quor.desktop, which is also the Wayland app id) and the icon the window carries for
// the title bar, the window list and the task switcher. Call once, after the application object
// exists and before the first window is created.
void identifyToDesktop();
