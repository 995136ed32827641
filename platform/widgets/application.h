// The application object's share of the program: its title, the error box, and the guard through
// which every event reaches a handler so that no exception ever crosses Qt's event loop.
#pragma once

#include <QString>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "engine/error.h"

// The title made from the program file's path: directory cut off, everything from the first "."
// on cut off, every character after the first lower-cased.
QString ApplicationTitle(const QString& programPath);

// Set once by the main block. Until then the title is made from the running program's path.
void SetApplicationTitle(const QString& title);
QString CurrentApplicationTitle();

// The error message as the box shows it: "." appended unless the message is empty or its last
// byte sorts at or below ".".
std::string ErrorBoxText(const std::string& message);

// Shows the application-modal error box (stop icon, one OK button, caption = application title)
// and returns when it is closed; the window that was active before is active again.
void ShowErrorBox(const std::string& message);

// Runs a handler. An error it raises is shown in the error box and the caller goes on as though
// the handler had returned. Returns whether the handler ran to its end.
template <class F>
bool Guarded(F&& f) {
  try {
    std::forward<F>(f)();
    return true;
  } catch (const GyrelError& e) {
    ShowErrorBox(e.what());
  } catch (const std::bad_alloc&) {
    // Said in the same words as the program's other platform errors.
    ShowErrorBox("メモリが不足しています");
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  } catch (...) {
    ShowErrorBox("Unknown error");
  }
  return false;
}
