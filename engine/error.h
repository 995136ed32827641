// The program's one error type. Handlers let it propagate; the event guard shows its message in
// the application's error box.
#pragma once

#include <stdexcept>
#include <string>

class GyrelError : public std::runtime_error {
 public:
  explicit GyrelError(const std::string& message) : std::runtime_error(message) {}
};

// Raised in place of an integer division whose divisor is zero.
inline constexpr const char* kDivByZeroMessage = "ゼロによる除算";

// Raised when the pixels or bytes of a picture cannot be had.
inline constexpr const char* kOutOfResourcesMessage = "システム リソースが足りません";
