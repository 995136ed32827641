// Maps the face names the window and the legend ask for onto fonts a Debian desktop has.
#pragma once

// Call once after the QGuiApplication exists and before any font is made.
void InstallFontSubstitutes();
