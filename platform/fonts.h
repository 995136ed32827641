// Maps the face names the window and the legend ask for onto fonts a Debian desktop has, and
// readies Qt's shared text state before any thread draws text.
#pragma once

// Call once, on the main thread, after the QGuiApplication exists and before any font is made or
// any other thread draws text.
void SetUpFonts();
